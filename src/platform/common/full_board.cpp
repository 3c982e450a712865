// The full board for measuring: its data, its particles and the water kept aside.
#include "platform/common/full_board.h"

#include "engine/random.h"
#include "game/levels/full_board_layout.h"

namespace aquaturn::platform {

bool UseFullBoard(GameData* data, std::string* error) {
  LayoutReadResult layout = ParseLevelLayout(FullBoardLayout(), "full board");
  if (!layout.layout) {
    *error = layout.error;
    return false;
  }
  data->layouts.clear();
  data->layouts[1] = *layout.layout;
  data->tuning.ADD_BALLS_DELAY_SECONDS = 1e9f;  // no emission: the count stays as placed
  data->tuning._pipe_type_ball_count[1] = 120;  // bowls that never fill: the level stays in play
  return true;
}

void FillFullBoard(RotatingPipes& board, int particles, int spread) {
  engine::Random::InitState(7);
  for (int i = 0; i < particles * spread; ++i) {
    const Grid g{i % 6, (i / 6) % 7, 0};
    const engine::Vec2 p =
        board.GridCenterPosition(g) +
        engine::Vec2{engine::Random::Range(-1.2f, 1.2f), engine::Random::Range(-0.25f, 0.25f)};
    const int slot =
        board.AddBall({p.x, p.y, 0}, {engine::Random::Range(-1.0f, 1.0f), 0}, 1 + i % 2);
    if (slot < 0) break;
    Ball& ball = board._water._balls[static_cast<std::size_t>(slot)];
    ball._grid = g;
    if (slot % spread != 0) ball.DisableBall();
  }
  for (int i = 0; i < 20; ++i) board.PhysicsUpdate(0.02f);
}

WaterSnapshot::WaterSnapshot(const RotatingPipes& board)
    : balls_(board._water._balls),
      squares_(board._water._squares),
      slots_(board._water._slots_in_play),
      filled_(board._water._filled_squares) {}

void WaterSnapshot::Restore(RotatingPipes& board) const {
  board._water._balls = balls_;
  board._water._squares = squares_;
  board._water._slots_in_play = slots_;
  board._water._filled_squares = filled_;
}

}  // namespace aquaturn::platform
