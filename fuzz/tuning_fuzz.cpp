// Fuzzes the tuning reader: any text is refused with a message or gives values in range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/tuning.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  aquaturn::TuningReadResult r = aquaturn::ParseTuning(text, "fuzz.json");
  if (!r.tuning) {
    if (r.error.empty()) std::abort();
    return 0;
  }
  const aquaturn::Tuning& t = *r.tuning;
  if (!(t.fixed_step_seconds >= 0.001f && t.fixed_step_seconds <= 0.1f)) std::abort();
  if (!(t.BALL_FRICTION >= 0 && t.BALL_FRICTION <= 1)) std::abort();
  for (float v : {t.BALLS_FLOW_FORCE, t.BALL_TO_BALL_COLLISION_FORCE, t.ADD_BALLS_DELAY_SECONDS,
                  t.BALL_MAX_VELOCITY, t.BALL_TO_PIPE_POWER_SOUND_THREASHOLD, t.BALLS_HIT_MIN_TIME,
                  t.FILL_BOWL_MIN_TIME}) {
    if (!std::isfinite(v) || v < 0) std::abort();
  }
  for (int n : {t.BALLS_SOURCE_MAX_BALLS, t.DESTINATION_WIN_BALLS_COUNT,
                t.DESTINATION_WIN_BALLS_COUNT_MAX, t.DESTINATION_PIPE_BOWL_BALLS}) {
    if (n < 0 || n > 120) std::abort();
  }
  for (int n : t._pipe_type_ball_count) {
    if (n < 0 || n > 120) std::abort();
  }
  return 0;
}
