// One JSON line of the game's state, as `aquaturn run` prints it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/headless/headless_game.h"

namespace aquaturn::tools {

struct StateLineOptions {
  bool particles = false;  // every particle in play
};

// Collects the events (log, sounds, vibrations, pages, analytics) since the previous line and
// describes the board now. It empties the game's recorders as it reads them.
class StateLineWriter {
 public:
  StateLineWriter(HeadlessGame& game, StateLineOptions options) : game_(game), options_(options) {}
  nlohmann::ordered_json Line();

 private:
  HeadlessGame& game_;
  StateLineOptions options_;
  std::size_t pages_seen_ = 0;
};

}  // namespace aquaturn::tools
