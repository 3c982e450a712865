// Fuzzes the recorded-play reader: any text is refused with a message naming the record, or
// gives a record within the play's bounds whose own text reads back to the same record.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/play_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  aquaturn::PlayRecord record;
  std::string error;
  if (!aquaturn::ParsePlayRecord(text, "fuzz.rec", &record, &error)) {
    if (error.rfind("fuzz.rec", 0) != 0) std::abort();  // a refusal names the record
    return 0;
  }
  // Within the bounds: no longer than a run may last, touches finite.
  if (!(record.step_seconds > 0) ||
      record.end_step > std::ceil(aquaturn::kMaxPlaySeconds / record.step_seconds)) {
    std::abort();
  }
  long long last = 0;
  for (const engine::StepInput& step : record.steps) {
    if (step.step <= last || step.step > record.end_step || step.events.empty()) std::abort();
    last = step.step;
    for (const engine::InputEvent& e : step.events) {
      if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y)) std::abort();
    }
  }
  // Every record the game writes it reads again, to the same record and the same text.
  const std::string written = aquaturn::PlayRecordText(record);
  aquaturn::PlayRecord back;
  if (!aquaturn::ParsePlayRecord(written, "fuzz.rec", &back, &error)) std::abort();
  if (back.steps != record.steps || back.level != record.level || back.seed != record.seed ||
      back.end_step != record.end_step || back.frames != record.frames ||
      aquaturn::PlayRecordText(back) != written) {
    std::abort();
  }
  return 0;
}
