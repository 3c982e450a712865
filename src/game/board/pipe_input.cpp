// Taps and the eased turning of pieces, and the fading front covers.
#include <cmath>

#include "engine/camera.h"
#include "engine/input.h"
#include "engine/time.h"
#include "framework/vibrations_control.h"
#include "game/board/board_host.h"
#include "game/board/rotating_pipes.h"
#include "game/board/sound.h"
#include "game/levels/level_layout.h"

namespace aquaturn {

void BoardPieces::HandleInput(int frame) {
  const BoardHost* host = BoardHost::_board_host;
  if (host && host->BoardCovered()) {
    // A panel covers the board: no touch may turn a piece, and none may be left pending for
    // when it closes. A tap registered just before the panel opened is spent (otherwise it
    // would count again in every step), and fingers that go down on the panel are counted as
    // already seen, so lifting or holding them after it closes is not a tap either.
    _prev_clicking = _clicking;
    _last_touch_count = engine::Input::touchCount();
    return;
  }
  _prev_clicking = _clicking;
  int n = engine::Input::touchCount();
  if (n > _last_touch_count) {
    _clicking = true;
    _last_click_frame = frame;
  }
  if (n < _last_touch_count) _clicking = false;
  if (n > 0) {
    if (engine::Camera* camera = BoardCamera()) {
      engine::Vec2 screen = engine::Input::GetTouch(n - 1).position;
      float depth = -camera->game_object()->WorldPosition().z;
      engine::Vec3 world = camera->ScreenToWorldPoint({screen.x, screen.y, depth});
      _click_position = {world.x, world.y};
    }
  } else {
    _clicking = false;
  }
  _last_touch_count = n;
}

void BoardPieces::HandleObjectRotation(RotatingPipes& board, bool taps_turn) {
  const float now = BoardClock();  // the game clock, less what undos took back
  const int pieces = board._number_of_rotating_objects;
  // A key's turn (the keyboard's focus) is a tap at its piece's centre in this step.
  const bool key_tap = _key_tap;
  _key_tap = false;
  if (((_clicking && !_prev_clicking) || key_tap) && taps_turn && pieces > 0) {
    const engine::Vec2 at = key_tap ? _key_tap_position : _click_position;
    int chosen = -1;
    float best = 0;
    for (int k = 0; k < pieces; ++k) {
      float d =
          engine::Distance(at, board.GridCenterPosition(board._rotating_object_grid_index[k]));
      if (d < MIN_CLICK_DISTANCE && (chosen < 0 || d < best)) {
        chosen = k;
        best = d;
      }
    }
    if (chosen >= 0) {
      Grid g = board._rotating_object_grid_index[chosen];
      if (RotatingPipe* p = board.PipeAt(g.x, g.y)) {
        RotatingPipeData& d = p->_data;
        d._is_rotating = true;
        d._rotating_direction_destination += 1;
        d._lerp_time_start = now;
        d._rotating_lerp.Init(OBJECT_ROTATION_START_VELOCITY, 0, d._rotating_direction,
                              static_cast<float>(d._rotating_direction_destination),
                              OBJECT_ROTATION_TIME);
        VibrationsControl::MediumVibration();
        Sound::RotatePipe();
      }
    }
  }

  _is_pipe_rotating = false;
  for (int k = 0; k < pieces; ++k) {
    Grid g = board._rotating_object_grid_index[k];
    RotatingPipe* p = board.PipeAt(g.x, g.y);
    if (!p) continue;
    RotatingPipeData& d = p->_data;
    int old = d._direction;
    if (d._is_rotating) {
      _is_pipe_rotating = true;
      float t = now - d._lerp_time_start;
      if (t >= OBJECT_ROTATION_TIME) {
        d._is_rotating = false;
        d._rotating_direction = static_cast<float>(d._rotating_direction_destination);
      } else {
        d._rotating_direction = d._rotating_lerp.Position(t);
      }
      int r = static_cast<int>(std::nearbyint(d._rotating_direction));
      d._direction = (r + 400) % 4;
    }
    if (d._direction != old) board.SetGridConnection(g);
  }
}

void BoardPieces::UpdateRotatingObjectsAlpha(RotatingPipes& board, float delta_time) const {
  auto fade_out = [&](float& alpha) {
    alpha = std::max(alpha - PIPE_ALPHA_DECREASE_SPEED * delta_time, 0.0f);
  };
  auto fade_in = [&](float& alpha) {
    alpha = std::min(alpha + PIPE_ALPHA_INCREASE_SPEED * delta_time, 1.0f);
  };
  for (int k = 0; k < board._number_of_rotating_objects; ++k) {
    Grid g = board._rotating_object_grid_index[k];
    RotatingPipe* p = board.PipeAt(g.x, g.y);
    if (!p) continue;
    RotatingPipeData& d = p->_data;
    const auto& count = board._grid_balls_count[g.x][g.y];
    const auto& visited = board._bfs_visited[g.x][g.y];
    switch (p->_type) {
      case kWaterSource:
        d._alpha1 = 0;
        break;
      case kDestination:
        if (p->_number_of_bowl_balls != count[0] && visited[0]) {
          fade_out(d._alpha1);
        } else {
          fade_in(d._alpha1);
        }
        break;
      case kBend:
      case kStraight:
      case kCrossing:
      case kJunction:
        if (count[0] > 0 && visited[0]) {
          fade_out(d._alpha1);
        } else {
          fade_in(d._alpha1);
        }
        if (count[1] > 0 && visited[1]) {
          fade_out(d._alpha2);
        } else {
          fade_in(d._alpha2);
        }
        break;
      case kStraightSecond:
        d._alpha1 = count[0] > 0 ? 1.0f : 0.0f;
        break;
      default:
        break;
    }
    p->UpdateObject1Alpha();
    if (p->_mesh_renderer2) p->UpdateObject2Alpha();
  }
}

}  // namespace aquaturn
