// The tuning values the scene gives the board and the sound triggers, read from data.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/data_source.h"

namespace aquaturn {

struct Tuning {
  float fixed_step_seconds = 0.02f;
  float BALLS_FLOW_FORCE = 0;
  float BALL_TO_BALL_COLLISION_FORCE = 0;
  float ADD_BALLS_DELAY_SECONDS = 0;
  int BALLS_SOURCE_MAX_BALLS = 0;
  float BALL_MAX_VELOCITY = 0;
  float BALL_FRICTION = 1;
  int DESTINATION_WIN_BALLS_COUNT = 0;
  int DESTINATION_WIN_BALLS_COUNT_MAX = 0;
  int DESTINATION_PIPE_BOWL_BALLS = 0;
  float BALL_TO_PIPE_POWER_SOUND_THREASHOLD = 0;
  std::array<int, 9> _pipe_type_ball_count{};
  float BALLS_HIT_MIN_TIME = 0.1f;
  float FILL_BOWL_MIN_TIME = 0.1f;
};

struct TuningReadResult {
  std::optional<Tuning> tuning;
  std::string error;  // names the file, the key and the reason
};

// Every key must be present as {"value": ..., "unit": "..."}; unknown keys are refused too, so
// a misspelt key cannot silently leave a value at its default.
TuningReadResult ParseTuning(const std::string& text, const std::string& source_name);
TuningReadResult ReadTuning(const engine::DataSource& source, const std::string& name);

}  // namespace aquaturn
