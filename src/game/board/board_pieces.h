// The pieces and their turning: taps become eased quarter turns, and the front covers follow
// the water.
#pragma once

#include "engine/vec.h"

namespace aquaturn {

class RotatingPipes;

// One part of the board (RotatingPipes owns one): the state of the taps and of the turning. It
// reads the board's registers and grid and rewrites a cell's connections when the whole-number
// rotation of its piece changes. The pieces' own rotation records live on their `RotatingPipe`
// components; nothing here writes a piece's transform: the drawing places the turning part
// from the record itself.
class BoardPieces {
 public:
  static constexpr float MIN_CLICK_DISTANCE = 2.0f;               // world units
  static constexpr float OBJECT_ROTATION_START_VELOCITY = 10.0f;  // quarter turns per second
  static constexpr float OBJECT_ROTATION_TIME = 0.4f;             // seconds per turn
  static constexpr float PIPE_ALPHA_INCREASE_SPEED = 4.0f;        // alpha per second
  static constexpr float PIPE_ALPHA_DECREASE_SPEED = 4.0f;

  bool _is_pipe_rotating = false;  // some piece turned in the last step
  bool _clicking = false;
  bool _prev_clicking = false;
  engine::Vec2 _click_position;  // world point of the last touch, on the board plane
  int _last_touch_count = 0;
  int _last_click_frame = 0;  // fixed step of the last finger down
  // A turn asked for from the keyboard (a "Key" control call): taken as a tap at this world
  // point by the next HandleObjectRotation, then cleared.
  bool _key_tap = false;
  engine::Vec2 _key_tap_position;

  // The touches of this step: a rise in the count is a tap, at the last finger's world point.
  void HandleInput(int frame);
  // A new tap turns the nearest piece within reach while `taps_turn`; every turning piece
  // moves along its curve.
  void HandleObjectRotation(RotatingPipes& board, bool taps_turn);
  // The front covers fade out over pipes the flow reached that hold water, and back in.
  void UpdateRotatingObjectsAlpha(RotatingPipes& board, float delta_time) const;
  void Reset() { _clicking = _prev_clicking = false; }
};

}  // namespace aquaturn
