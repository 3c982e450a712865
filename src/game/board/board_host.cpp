// A board's questions to its host, answered without one too.
#include "game/board/board_host.h"

#include "engine/time.h"

namespace aquaturn {

// Each function looks up the registered host on every call and forwards to it, so a change of host
// takes effect at the next question. With none registered, the level and the camera come back
// null, and callers test for that before using them.
engine::GameObject* LevelOnBoard() {
  const BoardHost* host = BoardHost::_board_host;
  return host ? host->LevelOnBoard() : nullptr;
}

int LevelNumberOnBoard() {
  const BoardHost* host = BoardHost::_board_host;
  return host ? host->LevelNumberOnBoard() : 1;
}

std::string BoardLabel(int level_number) {
  const BoardHost* host = BoardHost::_board_host;
  return host ? host->BoardLabel(level_number) : "Level " + std::to_string(level_number);
}

engine::Camera* BoardCamera() {
  const BoardHost* host = BoardHost::_board_host;
  return host ? host->BoardCamera() : nullptr;
}

float BoardClock() {
  const BoardHost* host = BoardHost::_board_host;
  return host ? host->BoardClock() : engine::Time::time();
}

// Zero leaves a time it is subtracted from unchanged.
float BoardUndoneSeconds() {
  const BoardHost* host = BoardHost::_board_host;
  return host ? host->BoardUndoneSeconds() : 0.0f;
}

}  // namespace aquaturn
