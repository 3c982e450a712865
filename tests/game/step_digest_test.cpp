// The water comes out bit for bit as recorded: real plays of the game's layouts and a crowded
// board, digested along the way and compared with constants.
//
// The constants were recorded on the simulation with its own trigonometry, before the contact
// pass was made fast, and the fast pass reproduces them. Any change that makes the step faster
// must leave every one of them as it is; a change meant to alter the water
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
#include "game/small_ranges.h"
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
std::vector<std::uint64_t> PlayDigests(int level, std::uint64_t seed,
                                       engine::ParallelFor* parallel_for = nullptr) {
  tools::RunOptions options;
  options.parallel_for = parallel_for;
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

const PlayCase kStepPlays[] = {
    PlayCase{"level 1 onwards",
             1,
             1,
             {0x8caf37b092f75ad7ull, 0x9db56b015a0b3748ull, 0xedefbf1c3cfa52a9ull,
              0x888209e3235bc355ull, 0xf1a809f04d16c1feull, 0xea1114fb38885558ull}},
    PlayCase{"level 9 onwards: two kinds mixing",
             9,
             3,
             {0x94dfffb3248ee626ull, 0x20828ac904023095ull, 0x2d6cfe30b8c53bd3ull,
              0xfdbd2d028a268b4cull, 0x679b211e2f30baa5ull, 0xa4ef042124b4008cull}},
    PlayCase{"level 40 onwards",
             40,
             7,
             {0x44d7401a3d95cd9full, 0xf0332b104e2b767full, 0xc416126ac4c6f71dull,
              0xe7b88deda1d5c2efull, 0xe9b2ea290cb5ad97ull, 0x46044557f7caabe8ull}},
    PlayCase{"level 69 onwards: the slowest layout",
             69,
             11,
             {0x12811aae385e4618ull, 0x937db14466598e1aull, 0xf0b4ff7ff1d43674ull,
              0x8ae3f43d1c05ea40ull, 0xc9da60cf16b9f2a0ull, 0x343048be26039748ull}},
    PlayCase{"level 96 onwards: three streams on a large board",
             96,
             5,
             {0xd5beead049b0010eull, 0x39f0ff4bb48d73a5ull, 0x0ddf74bf24430a5aull,
              0x7c8c9eb6a41ca376ull, 0xf61bbb7bab0d3d47ull, 0x79b8fe3d5c735604ull}}};

void ExpectRecorded(const PlayCase& c, const std::vector<std::uint64_t>& got) {
  ASSERT_EQ(got.size(), c.digests.size()) << Hex(got);
  for (std::size_t k = 0; k < got.size(); ++k) {
    ASSERT_EQ(got[k], c.digests[k]) << c.what << ": the water first differs before step "
                                    << (k + 1) * 1000 << "; now " << Hex(got);
  }
}

class StepDigestPlayTest : public ::testing::TestWithParam<PlayCase> {};

TEST_P(StepDigestPlayTest, WaterIsBitForBitAsRecorded) {
  const PlayCase& c = GetParam();
  ExpectRecorded(c, PlayDigests(c.level, c.seed));
}

INSTANTIATE_TEST_SUITE_P(Plays, StepDigestPlayTest, ::testing::ValuesIn(kStepPlays),
                         [](const ::testing::TestParamInfo<PlayCase>& info) {
                           return "Level" + std::to_string(info.param.level);
                         });

// The same plays with the step's loops on four threads in ranges of at most 8 particles.
class StepDigestPlayThreadsTest : public ::testing::TestWithParam<PlayCase> {};

TEST_P(StepDigestPlayThreadsTest, WaterIsBitForBitAsRecorded) {
  const PlayCase& c = GetParam();
  SmallRanges threads(4, 8);
  ExpectRecorded(c, PlayDigests(c.level, c.seed, &threads));
  EXPECT_GT(threads.split_loops(), 0);
}

INSTANTIATE_TEST_SUITE_P(Plays, StepDigestPlayThreadsTest, ::testing::ValuesIn(kStepPlays),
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

class StepDigestCrowdTest : public BoardTest {
 protected:
  // The crowded board's digest every 25 steps for 300 steps.
  std::vector<std::uint64_t> CrowdDigests(engine::ParallelFor* parallel_for) {
    GameData data = FixtureData({CrowdedBoard()});
    data.tuning.ADD_BALLS_DELAY_SECONDS = 1e9f;
    data.tuning._pipe_type_ball_count[1] = 120;  // bowls that never fill: the level stays in play
    StartGame(std::move(data), 1, parallel_for);
    engine::Random::InitState(7);
    if (!FillPoolOnTheBoard(7, [](int i) { return 1 + i % 2; })) {
      ADD_FAILURE() << "the pool refused a particle";
      return {};
    }
    std::vector<std::uint64_t> got;
    for (int k = 0; k < 12; ++k) {
      for (int s = 0; s < 25; ++s) board().PhysicsUpdate(0.02f);
      got.push_back(WaterStateDigest(board()));
    }
    return got;
  }
  const std::vector<std::uint64_t> recorded_ = {
      0x6fa418f27c9cd9efull, 0xe8c3d4f16b2df743ull, 0x4f7f634c755e9de9ull, 0x99ed142897e657a2ull,
      0x3477ec317caea6c1ull, 0x7897e68fc8303a55ull, 0xf719efa01a6427c2ull, 0xc64c2b8d6be8bdcbull,
      0xbb028b8374bddb6dull, 0x5cfeaa31cd9f7292ull, 0x90091dc584e499b4ull, 0xd5a369a533a5e2f8ull};
};

TEST_F(StepDigestCrowdTest, CrowdedBoardIsBitForBitAsRecorded) {
  const std::vector<std::uint64_t> got = CrowdDigests(nullptr);
  ASSERT_EQ(got, recorded_) << "now " << Hex(got);
}

// The crowded board's loops on several threads, in the board's own ranges and in small ones.
TEST_F(StepDigestCrowdTest, CrowdedBoardIsBitForBitOnSeveralThreads) {
  struct Case {
    int threads;
    int grain;
  } cases[] = {{2, 1 << 20}, {3, 7}, {4, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.threads) + " threads, ranges of at most " +
                 std::to_string(c.grain));
    SmallRanges threads(c.threads, c.grain);
    const std::vector<std::uint64_t> got = CrowdDigests(&threads);
    EXPECT_EQ(got, recorded_) << "now " << Hex(got);
    EXPECT_GT(threads.split_loops(), 0);
  }
}

}  // namespace
}  // namespace aquaturn::testing
