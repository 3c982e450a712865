// The water comes out bit for bit as recorded: real plays of the game's layouts and a crowded
// board, digested along the way and compared with constants.
//
// The constants were recorded on the simulation as first written. Any change that makes the
// step faster must leave every one of them as it is; a change meant to alter the water
// (tuning, a rule of the game) records them again (the failure message prints the new ones).
#include "game/step_digest.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/random.h"
#include "game/board_fixture.h"
#include "run/run_command.h"

namespace aquaturn::testing {
namespace {

std::string Hex(const std::vector<std::uint64_t>& digests) {
  std::string s;
  char buffer[32];
  for (std::uint64_t d : digests) {
    std::snprintf(buffer, sizeof buffer, "0x%016" PRIx64 "ull, ", d);
    s += buffer;
  }
  return s;
}

// Folds the state after every `sample` steps into a chain and keeps the chain's value every
// `checkpoint` steps, so a list of a few numbers covers every sampled state and a mismatch says
// roughly when the water first went another way.
class DigestChain {
 public:
  DigestChain(int sample, int checkpoint)
      : sample_(sample), checkpoint_(checkpoint), next_sample_(sample) {}
  // Called after each frame; a frame makes zero, one or several fixed steps.
  void After(const RotatingPipes& board) {
    while (board._frame >= next_sample_) {
      Digest d;
      d.Mix(chain_);
      d.Mix(WaterStateDigest(board));
      chain_ = d.value();
      if (next_sample_ % checkpoint_ == 0) checkpoints_.push_back(chain_);
      next_sample_ += sample_;
    }
  }
  const std::vector<std::uint64_t>& checkpoints() const { return checkpoints_; }

 private:
  int sample_;
  int checkpoint_;
  int next_sample_;
  std::uint64_t chain_ = 0;
  std::vector<std::uint64_t> checkpoints_;
};

struct PlayCase {
  const char* what;
  int level;
  std::uint64_t seed;
  std::vector<std::uint64_t> digests;  // every 1000 steps of 20 ms
};

// Two minutes of play from a starting level with each layout's solution tapped in: several
// levels are won and loaded, and the pool's high-water mark reaches its 1500 slots, so slots
// are reused out of order.
std::vector<std::uint64_t> PlayDigests(int level, std::uint64_t seed) {
  tools::RunOptions options;
  options.data_dir = tools::DefaultDataDir();
  options.levels_dir = options.data_dir + "/levels";
  options.masks_dir = tools::DefaultMasksDir();
  options.level = level;
  options.seed = seed;
  options.time = 120;
  options.interval = 0;
  options.solve = true;
  DigestChain chain(10, 1000);
  std::ostringstream out, err;
  const int status = tools::Run(options, out, err, [&chain](HeadlessGame&) {
    chain.After(*RotatingPipes::_rotating_pipes);
    return true;
  });
  EXPECT_EQ(status, 0) << err.str();
  return chain.checkpoints();
}

void PrintTo(const PlayCase& c, std::ostream* os) { *os << c.what; }

class StepDigestPlayTest : public ::testing::TestWithParam<PlayCase> {};

TEST_P(StepDigestPlayTest, WaterIsBitForBitAsRecorded) {
  const PlayCase& c = GetParam();
  const std::vector<std::uint64_t> got = PlayDigests(c.level, c.seed);
  ASSERT_EQ(got.size(), c.digests.size()) << Hex(got);
  for (std::size_t k = 0; k < got.size(); ++k) {
    ASSERT_EQ(got[k], c.digests[k]) << c.what << ": the water first differs before step "
                                    << (k + 1) * 1000 << "; now " << Hex(got);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Plays, StepDigestPlayTest,
    ::testing::Values(
        PlayCase{"level 1 onwards",
                 1,
                 1,
                 {0x511f15f7e24a6005ull, 0x6ff8ab566b51a0d6ull, 0x666be6fde2c78df5ull,
                  0x55662f114d24f366ull, 0x015c203cec3ab495ull, 0x589c249d36a7e88dull}},
        PlayCase{"level 9 onwards: two kinds mixing",
                 9,
                 3,
                 {0x41822eb8a1606ef3ull, 0x51268fa95a124917ull, 0xecc98abbfd36e337ull,
                  0x90ba8ccd2330229aull, 0x1ce88367ed31be04ull, 0x6fff2e3c9ef2a429ull}},
        PlayCase{"level 40 onwards",
                 40,
                 7,
                 {0x6b43e83a9adef108ull, 0xc2fca20eae7e0f94ull, 0x2e24d48d319316fdull,
                  0x1684259416063991ull, 0x7d08a158887227e1ull, 0x877f2b05c1227b75ull}},
        PlayCase{"level 69 onwards: the slowest layout",
                 69,
                 11,
                 {0x5e8f8e8649c0e326ull, 0x7e78f35b68a9f974ull, 0xb9630f654fa6cca7ull,
                  0xef7be69fcb663a95ull, 0x73c004a0715db777ull, 0xd106781c786e79d8ull}},
        PlayCase{"level 96 onwards: three streams on a large board",
                 96,
                 5,
                 {0x44df40a8e7759db0ull, 0xde8b79279edf45daull, 0x7e98c57e41a3b821ull,
                  0xf2834a06c109889full, 0xd1fea5436f9767a3ull, 0x5e641c83bec4d620ull}}),
    [](const ::testing::TestParamInfo<PlayCase>& info) {
      return "Level" + std::to_string(info.param.level);
    });

// A full 6 x 7 board of three-way junctions between five sources of two kinds and nine bowls
// that never fill, crowded with 1500 particles: squares and pipes overflow, streams of two
// kinds meet everywhere, and every particle has several partners.
std::string CrowdedBoard() {
  std::vector<std::string> pieces;
  auto at = [](int column, int row) {
    return std::pair{-6.25f + 2.5f * static_cast<float>(column),
                     -7.5f + 2.5f * static_cast<float>(row)};
  };
  for (int row = 0; row < 7; ++row) {
    const auto [x0, y] = at(0, row);
    if (row != 1 && row != 5) {
      pieces.push_back(Piece(0, x0, y, 180, 1 + row % 2));
    } else {
      pieces.push_back(Piece(1, x0, y, 180));
    }
    for (int column = 1; column <= 4; ++column) {
      pieces.push_back(Piece(7, at(column, row).first, y, row % 2 == 0 ? 270 : 90));
    }
    pieces.push_back(Piece(1, at(5, row).first, y, 0));
  }
  return Layout(pieces);
}

class StepDigestCrowdTest : public BoardTest {};

TEST_F(StepDigestCrowdTest, CrowdedBoardIsBitForBitAsRecorded) {
  GameData data = FixtureData({CrowdedBoard()});
  data.tuning.ADD_BALLS_DELAY_SECONDS = 1e9f;
  data.tuning._pipe_type_ball_count[1] = 120;  // bowls that never fill: the level stays in play
  StartGame(std::move(data));
  engine::Random::InitState(7);
  for (int i = 0; i < board().MAX_BALLS; ++i) {
    const Grid g{i % 6, (i / 6) % 7, 0};
    const engine::Vec2 p =
        board().GridCenterPosition(g) +
        engine::Vec2{engine::Random::Range(-1.2f, 1.2f), engine::Random::Range(-0.25f, 0.25f)};
    const int slot =
        board().AddBall({p.x, p.y, 0}, {engine::Random::Range(-1.0f, 1.0f), 0}, 1 + i % 2);
    ASSERT_GE(slot, 0);
    board()._balls[static_cast<std::size_t>(slot)]._grid = g;
  }
  std::vector<std::uint64_t> got;
  for (int k = 0; k < 12; ++k) {
    for (int s = 0; s < 25; ++s) board().PhysicsUpdate(0.02f);
    got.push_back(WaterStateDigest(board()));
  }
  const std::vector<std::uint64_t> recorded = {
      0x2462fa74809ea357ull, 0x52248313a1b89af8ull, 0xd55bfe987e1bd71eull, 0xcb14d2e04dc47493ull,
      0xfbb35f3dbd5274bdull, 0x4e5ff50d23f4dd1full, 0xe35cd5198518ac2cull, 0x61bda612857fde08ull,
      0x63dc5d8a12991324ull, 0xd8c41605e5a0bb84ull, 0xc49cc30a7b8d264dull, 0xf6f6de63dfbb9ef6ull};
  ASSERT_EQ(got, recorded) << "now " << Hex(got);
}

}  // namespace
}  // namespace aquaturn::testing
