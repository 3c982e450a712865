// The recorded plays whose water every build must reproduce, and their constant digests.
//
// One table for every build that checks them: the native tests, and the WebAssembly program
// that plays them under node. g++ and clang, optimised or not, and the browser build must all
// give these digests. A change that moves one bit of one particle fails; if the change means to
// alter the water, the new values are printed and go into the table with a note why.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "game/board/rotating_pipes.h"
#include "game/water/particle_digest.h"
#include "run/run_command.h"

namespace aquaturn::golden {

constexpr int kEvery = 50;  // fixed steps between digests (one second of game time)

struct GoldenPlay {
  const char* what;
  int level;
  double seconds;  // game time played, solution tapped in from 0.5 s after each layout loads
  std::uint64_t seed;
  std::vector<std::uint64_t> digests;  // after steps 50, 100, ...
  const char* record = nullptr;        // instead: replay this recorded play (in tests/data/plays)
};

// Where a play finds its data: the game's data folder, the masks, the recorded plays.
struct PlayFolders {
  std::string data_dir;
  std::string masks_dir;
  std::string plays_dir;
};

struct PlayResult {
  std::vector<std::uint64_t> digests;  // after every `kEvery` board steps
  long long fixed_steps = 0;           // the engine's fixed steps, over every layout played
  // Wall time from the end of the first frame to the end of the last, and the fixed steps run
  // in it: the play's cost per step without loading the data and building the game.
  double timed_seconds = 0;
  long long timed_steps = 0;
  int status = 0;     // the run's exit status
  std::string error;  // what the run reported on failure
};

// Plays `play` headless (its level with --solve, or its record) and takes the board's digest
// after every `kEvery` steps; with `parallel_for`, the step's loops run through it.
inline PlayResult PlayDigests(const GoldenPlay& play, const PlayFolders& folders,
                              engine::ParallelFor* parallel_for = nullptr) {
  tools::RunOptions options;
  options.parallel_for = parallel_for;
  options.data_dir = folders.data_dir;
  options.levels_dir = options.data_dir + "/levels";
  options.masks_dir = folders.masks_dir;
  options.interval = 0;
  if (play.record) {
    options.replay_file = folders.plays_dir + "/" + play.record;
  } else {
    options.level = play.level;
    options.seed = play.seed;
    options.time = play.seconds;
    options.solve = true;
  }
  PlayResult result;
  int last = 0;
  long long first_steps = -1;
  std::chrono::steady_clock::time_point first;
  std::ostringstream out, err;
  result.status = tools::Run(options, out, err, [&](HeadlessGame& game) {
    const auto now = std::chrono::steady_clock::now();
    const RotatingPipes* board = RotatingPipes::_rotating_pipes;
    if (board && board->_frame != last && board->_frame % kEvery == 0) {
      last = board->_frame;
      result.digests.push_back(ParticleDigest(*board));
    }
    result.fixed_steps = game.engine().fixed_steps();
    if (first_steps < 0) {
      first = now;
      first_steps = result.fixed_steps;
    }
    result.timed_seconds = std::chrono::duration<double>(now - first).count();
    result.timed_steps = result.fixed_steps - first_steps;
    return true;
  });
  result.error = err.str();
  return result;
}

// The digests as table rows, to paste in when the water is meant to change.
inline std::string Table(const std::vector<std::uint64_t>& digests) {
  std::string s;
  char hex[32];
  for (std::size_t i = 0; i < digests.size(); ++i) {
    std::snprintf(hex, sizeof hex, "0x%016llxull", static_cast<unsigned long long>(digests[i]));
    s += (i % 3 == 0 ? "\n    " : " ") + std::string(hex) + ",";
  }
  return s;
}

// Where `got` first parts from `play`'s digests: "" when they agree, else the play, the step
// after which they first differ (or how many digests were taken) and the digests now.
inline std::string FirstDifference(const GoldenPlay& play, const std::vector<std::uint64_t>& got) {
  for (std::size_t i = 0; i < got.size() && i < play.digests.size(); ++i) {
    if (got[i] != play.digests[i]) {
      return std::string(play.what) + ": the water first differs after step " +
             std::to_string((i + 1) * kEvery) + "; digests now:" + Table(got);
    }
  }
  if (got.size() != play.digests.size()) {
    return std::string(play.what) + ": " + std::to_string(got.size()) + " digests taken, " +
           std::to_string(play.digests.size()) + " expected; digests now:" + Table(got);
  }
  return "";
}

inline const GoldenPlay kPlays[] = {
    {"layout 99, two long networks",
     99,
     12,
     1,
     {0xf7f18e9a0aeb7228ull, 0xe27a77ca0abf3387ull, 0x9f92ef79c6daafe3ull, 0xe0e04542370f7750ull,
      0x94f60b6c0cd70189ull, 0xf274dd6a2a380393ull, 0x51f0be20821a43a9ull, 0x6ee6d5a1023fb573ull,
      0x5608c39aaf2cc4d1ull, 0x9d81569745c0642dull, 0xbcc58f3ca27c074bull, 0xccc74ff87637f671ull}},
    {"layout 9, two kinds mixing on the way to one bowl",
     9,
     8,
     1,
     {0x161ce8d315aae407ull, 0x70bb70bcc050d000ull, 0x2b4ba22d37a764f7ull, 0x7d457804ef334df7ull,
      0xc380bb5dac46f1d0ull, 0xddfb4464a5f02ef3ull, 0x27c6eea55f823f3bull, 0xc4168f2a5d4e3dd0ull}},
    {"layout 96, three streams on a large board",
     96,
     10,
     7,
     {0xaab11021228bd7b5ull, 0xea8a5ac46b859e01ull, 0x040eb91c9552452bull, 0xff59cf3f3120f1c9ull,
      0x1835ae73a2e6c133ull, 0x40910b8b70cd2fe2ull, 0x514737aec54cbb73ull, 0x84c1148f3958c5a4ull,
      0x4e21b37d0fd0cf9dull, 0x4377b8cdcf00cd10ull}},
    {"layout 69, the slowest to win, played through into layout 70",
     69,
     24,
     3,
     {0xd49f26b1e65a3e84ull, 0x9746d52b79b6bf4bull, 0x0913293a1bae342bull, 0xe54a97bb35e303cfull,
      0xdf579472919d3e05ull, 0xf61fb542c8a2aacfull, 0x3ca40cb84544e4a3ull, 0x17f4be833c05e2efull,
      0x5bfaeecc89c2992aull, 0xf60eaa5176eb2ab2ull, 0x6d1bc4ab7f04ab9eull, 0xf6938925c7be7fafull,
      0x463d5323a825b2b6ull, 0x98cbf56092d466a8ull, 0xb4cb1b5ac90f6072ull, 0x987fce1e9033d4dfull,
      0xc71a3983a5d0b951ull, 0xbba20df9bf792ea1ull, 0xea66b6bc83f852c6ull, 0xa335f9bcc810b0c6ull,
      0xa519cf41e469dd73ull, 0x0320f72d9be040dfull, 0x67360947af46743aull, 0xd18711454d4b745dull}},
    // A player's play kept as a record: the solution with two wrong taps in it, the settings
    // panel opened and closed, vibration off, then a retry of the unsolved layout and a tap.
    {"recorded play of layout 42 with a retry",
     42,
     0,
     0,
     {0xedee8eefcde8c75dull, 0x42b795fb9496edb3ull, 0xfbc0d4acd5374841ull, 0x08d58b1d66210942ull,
      0xab5b6a33b5ae67c4ull, 0xc2a009f8e98aeee7ull, 0xa69139a14842f5d4ull, 0x8c0ab3824c2fdca0ull,
      0xb4f213862d1e6543ull, 0x38b1d8a5d2d47203ull, 0xec168e93c5a23ec8ull, 0xc0933374bc6daa92ull,
      0x715771cfaebbb05eull},
     "level042_retry.rec"},
};

}  // namespace aquaturn::golden
