// The game's sound triggers; particle hits and bowl filling are rate-limited.
#pragma once

#include "engine/component.h"
#include "engine/context.h"

namespace aquaturn {

class Sound final : public engine::ComponentBase<Sound> {
 public:
  static inline engine::PerGame<Sound*> _sound{nullptr};
  static inline engine::PerGame<float> _last_ball_hit_time{0};  // game time, seconds
  static inline engine::PerGame<float> _last_fill_bowl_time{0};

  float BALLS_HIT_MIN_TIME = 0.1f;  // least seconds between two particle-hit sounds
  float FILL_BOWL_MIN_TIME = 0.1f;  // least seconds between two bowl-filling sounds

  void Awake() override;

  static void BallsHit();
  static void FillBowl();
  static void LevelWin();
  static void RotatePipe();
};

}  // namespace aquaturn
