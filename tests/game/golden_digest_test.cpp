// Recorded plays of real layouts give the same water, to the last bit, on every build.
//
// The digests below are constants: g++ and clang, optimised or not, and the browser build must
// all reproduce them. A change that moves one bit of one particle fails here; if the change
// means to alter the water, the new values are printed and go into the table with a note why.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "game/particle_digest.h"
#include "game/rotating_pipes.h"
#include "run/run_command.h"

namespace aquaturn::testing {
namespace {

constexpr int kEvery = 50;  // fixed steps between digests (one second of game time)

struct GoldenPlay {
  const char* what;
  int level;
  double seconds;  // game time played, solution tapped in from 0.5 s after each layout loads
  std::uint64_t seed;
  std::vector<std::uint64_t> digests;  // after steps 50, 100, ...
  const char* record = nullptr;  // instead: replay this recorded play (in tests/data/plays)
};

void PrintTo(const GoldenPlay& play, std::ostream* os) { *os << play.what; }

// The digests of the board after every `kEvery` steps of a play of `level` with --solve.
std::vector<std::uint64_t> PlayDigests(const GoldenPlay& play) {
  tools::RunOptions options;
  options.data_dir = std::string(AQUATURN_SOURCE_DIR) + "/data";
  options.levels_dir = options.data_dir + "/levels";
  options.masks_dir = AQUATURN_MASKS_DIR;
  options.interval = 0;
  if (play.record) {
    options.replay_file = std::string(AQUATURN_TEST_DATA) + "/plays/" + play.record;
  } else {
    options.level = play.level;
    options.seed = play.seed;
    options.time = play.seconds;
    options.solve = true;
  }
  std::vector<std::uint64_t> digests;
  int last = 0;
  std::ostringstream out, err;
  int status = tools::Run(options, out, err, [&](HeadlessGame&) {
    const RotatingPipes* board = RotatingPipes::_rotating_pipes;
    if (board && board->_frame != last && board->_frame % kEvery == 0) {
      last = board->_frame;
      digests.push_back(ParticleDigest(*board));
    }
    return true;
  });
  EXPECT_EQ(status, 0) << err.str();
  return digests;
}

std::string Table(const std::vector<std::uint64_t>& digests) {
  std::string s;
  char hex[32];
  for (std::size_t i = 0; i < digests.size(); ++i) {
    std::snprintf(hex, sizeof hex, "0x%016llxull", static_cast<unsigned long long>(digests[i]));
    s += (i % 3 == 0 ? "\n    " : " ") + std::string(hex) + ",";
  }
  return s;
}

class GoldenDigestTest : public ::testing::TestWithParam<GoldenPlay> {};

TEST_P(GoldenDigestTest, ReproducesTheRecordedWater) {
  const GoldenPlay& play = GetParam();
  std::vector<std::uint64_t> digests = PlayDigests(play);
  ASSERT_EQ(digests.size(), play.digests.size()) << "digests now:" << Table(digests);
  for (std::size_t i = 0; i < digests.size(); ++i) {
    ASSERT_EQ(digests[i], play.digests[i])
        << play.what << ": the water first differs after step " << (i + 1) * kEvery
        << "; digests now:" << Table(digests);
  }
}

const GoldenPlay kPlays[] = {
    {"layout 99, two long networks", 99, 12, 1,
     {0xf7f18e9a0aeb7228ull, 0xe27a77ca0abf3387ull, 0x9f92ef79c6daafe3ull,
      0xe0e04542370f7750ull, 0x94f60b6c0cd70189ull, 0xf274dd6a2a380393ull,
      0x51f0be20821a43a9ull, 0x6ee6d5a1023fb573ull, 0x5608c39aaf2cc4d1ull,
      0x9d81569745c0642dull, 0xbcc58f3ca27c074bull, 0xccc74ff87637f671ull}},
    {"layout 9, two kinds mixing on the way to one bowl", 9, 8, 1,
     {0x161ce8d315aae407ull, 0x70bb70bcc050d000ull, 0x2b4ba22d37a764f7ull,
      0x7d457804ef334df7ull, 0xc380bb5dac46f1d0ull, 0xddfb4464a5f02ef3ull,
      0x27c6eea55f823f3bull, 0xc4168f2a5d4e3dd0ull}},
    {"layout 96, three streams on a large board", 96, 10, 7,
     {0xaab11021228bd7b5ull, 0xea8a5ac46b859e01ull, 0x040eb91c9552452bull,
      0xff59cf3f3120f1c9ull, 0x1835ae73a2e6c133ull, 0x40910b8b70cd2fe2ull,
      0x514737aec54cbb73ull, 0x84c1148f3958c5a4ull, 0x4e21b37d0fd0cf9dull,
      0x4377b8cdcf00cd10ull}},
    {"layout 69, the slowest to win, played through into layout 70", 69, 24, 3,
     {0xd49f26b1e65a3e84ull, 0x9746d52b79b6bf4bull, 0x0913293a1bae342bull,
      0xe54a97bb35e303cfull, 0xdf579472919d3e05ull, 0xf61fb542c8a2aacfull,
      0x3ca40cb84544e4a3ull, 0x17f4be833c05e2efull, 0x5bfaeecc89c2992aull,
      0xf60eaa5176eb2ab2ull, 0x6d1bc4ab7f04ab9eull, 0xf6938925c7be7fafull,
      0x463d5323a825b2b6ull, 0x98cbf56092d466a8ull, 0xb4cb1b5ac90f6072ull,
      0x987fce1e9033d4dfull, 0xc71a3983a5d0b951ull, 0xbba20df9bf792ea1ull,
      0xea66b6bc83f852c6ull, 0xa335f9bcc810b0c6ull, 0xa519cf41e469dd73ull,
      0x0320f72d9be040dfull, 0x67360947af46743aull, 0xd18711454d4b745dull}},
    // A player's play kept as a record: the solution with two wrong taps in it, the settings
    // panel opened and closed, vibration off, then a retry of the unsolved layout and a tap.
    {"recorded play of layout 42 with a retry", 42, 0, 0,
     {0xedee8eefcde8c75dull, 0x42b795fb9496edb3ull, 0xfbc0d4acd5374841ull,
      0x08d58b1d66210942ull, 0xab5b6a33b5ae67c4ull, 0xc2a009f8e98aeee7ull,
      0xa69139a14842f5d4ull, 0x8c0ab3824c2fdca0ull, 0xb4f213862d1e6543ull,
      0x38b1d8a5d2d47203ull, 0xec168e93c5a23ec8ull, 0xc0933374bc6daa92ull,
      0x715771cfaebbb05eull},
     "level042_retry.rec"},
};

INSTANTIATE_TEST_SUITE_P(Plays, GoldenDigestTest, ::testing::ValuesIn(kPlays), [](const auto& info) {
  return (info.param.record ? "Recorded" : "Level") + std::to_string(info.param.level);
});

}  // namespace
}  // namespace aquaturn::testing
