// Writing and reading recorded plays, and the recorder the front ends run.
#include "game/play_record.h"

#include <cmath>
#include <limits>
#include <new>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/device.h"
#include "engine/json_text.h"
#include "engine/time.h"
#include "game/gameplay.h"

namespace aquaturn {
namespace {

using nlohmann::json;
using Kind = engine::InputEvent::Kind;

// One line's object with its keys in the order the record's format gives them (the header's
// "aquaturn_record" first, a call's name before its argument): plain json would sort them.
class ObjectText {
 public:
  ObjectText& Add(const char* key, const json& value) {
    text_ += text_.empty() ? "{\"" : ",\"";
    text_ += key;
    text_ += "\":";
    text_ += engine::JsonDump(value);
    return *this;
  }
  // A value already written as JSON text.
  ObjectText& AddText(const char* key, const std::string& value) {
    text_ += text_.empty() ? "{\"" : ",\"";
    text_ += key;
    text_ += "\":";
    text_ += value;
    return *this;
  }
  std::string Text() const { return text_.empty() ? "{}" : text_ + "}"; }

 private:
  std::string text_;
};

std::string EventText(const engine::InputEvent& e) {
  ObjectText j;
  switch (e.kind) {
    case Kind::kDown:
    case Kind::kMove:
      j.Add(e.kind == Kind::kDown ? "down" : "move", e.finger);
      j.Add("x", e.position.x);  // a float printed as its double: read back to the same bits
      j.Add("y", e.position.y);
      break;
    case Kind::kUp:
      j.Add("up", e.finger);
      break;
    case Kind::kCall:
      j.Add("call", e.name);
      j.Add("argument", e.argument);
      break;
  }
  return j.Text();
}

constexpr float kMaxCoordinate = 3.0e38f;  // screen pixels

// Reading: each check names the line and the field.
class LineReader {
 public:
  LineReader(const std::string& where, int line, std::string* error)
      : where_(where), line_(line), error_(error) {}

  bool Fail(const std::string& what) {
    *error_ = where_ + " line " + std::to_string(line_) + ": " + what;
    return false;
  }
  bool Int(const json& j, const char* key, long long min, long long max, long long* out) {
    auto it = j.find(key);
    if (it == j.end()) return Fail(std::string("no \"") + key + "\"");
    if (!it->is_number_integer() || it->get<long long>() < min || it->get<long long>() > max) {
      return Fail(std::string("\"") + key + "\" must be a whole number from " +
                  std::to_string(min) + " to " + std::to_string(max));
    }
    *out = it->get<long long>();
    return true;
  }
  bool Float(const json& j, const char* key, float* out) {
    auto it = j.find(key);
    if (it == j.end()) return Fail(std::string("no \"") + key + "\"");
    if (!it->is_number()) return Fail(std::string("\"") + key + "\" must be a number");
    // The bound holds for the float the game keeps, so what a replay records it reads again.
    const double v = it->get<double>();
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max() ||
        std::fabs(static_cast<float>(v)) > kMaxCoordinate) {
      return Fail(std::string("\"") + key + "\" is out of range");
    }
    *out = static_cast<float>(v);
    return true;
  }
  bool Text(const json& j, const char* key, std::string* out) {
    auto it = j.find(key);
    if (it == j.end()) return Fail(std::string("no \"") + key + "\"");
    if (!it->is_string()) return Fail(std::string("\"") + key + "\" must be a text");
    *out = it->get<std::string>();
    return true;
  }

 private:
  const std::string& where_;
  int line_;
  std::string* error_;
};

constexpr long long kMaxFinger = 1 << 30;
// No display shows more than 1000 frames a second.
constexpr long long kMaxFrames = static_cast<long long>(kMaxPlaySeconds) * 1000;

// Fixed steps of `step_seconds` in kMaxPlaySeconds (the partial last one included).
long long MaxSteps(float step_seconds) {
  if (!(step_seconds > 0)) return 0;  // no header read yet
  return static_cast<long long>(std::ceil(kMaxPlaySeconds / step_seconds));
}

// The level a store's text starts the game at, read as the game reads it ("Level", default 1).
int StartLevel(const json& settings) {
  auto it = settings.find("Level");
  int level = 1;
  if (it == settings.end() || !engine::JsonToInt(*it, INT32_MIN, INT32_MAX, &level)) return 1;
  return level;
}

bool ReadEvent(const json& j, LineReader& r, engine::InputEvent* e) {
  if (!j.is_object()) return r.Fail("an input event must be an object");
  long long finger = 0;
  if (j.contains("down") || j.contains("move")) {
    const char* key = j.contains("down") ? "down" : "move";
    e->kind = j.contains("down") ? Kind::kDown : Kind::kMove;
    if (!r.Int(j, key, 0, kMaxFinger, &finger)) return false;
    if (!r.Float(j, "x", &e->position.x) || !r.Float(j, "y", &e->position.y)) return false;
  } else if (j.contains("up")) {
    e->kind = Kind::kUp;
    if (!r.Int(j, "up", 0, kMaxFinger, &finger)) return false;
  } else if (j.contains("call")) {
    e->kind = Kind::kCall;
    if (!r.Text(j, "call", &e->name) || !r.Text(j, "argument", &e->argument)) return false;
  } else {
    return r.Fail("an input event is one of \"down\", \"move\", \"up\" or \"call\"");
  }
  e->finger = static_cast<int>(finger);
  return true;
}

bool ReadHeader(const json& j, LineReader& r, PlayRecord* record) {
  long long version = 0, level = 0, layout = 0;
  if (!j.is_object() || !j.contains("aquaturn_record")) {
    return r.Fail("not a recorded play (no \"aquaturn_record\" header)");
  }
  if (!r.Int(j, "aquaturn_record", 1, 1, &version)) return false;
  if (!r.Int(j, "level", 1, 2147483647, &level) || !r.Int(j, "layout", 1, 2147483647, &layout)) {
    return false;
  }
  record->level = static_cast<int>(level);
  record->layout = static_cast<int>(layout);
  if (!r.Text(j, "layout_name", &record->layout_name)) return false;
  auto seed = j.find("seed");
  if (seed == j.end() || !seed->is_number_unsigned()) {
    return r.Fail("\"seed\" must be a whole number from 0 to 18446744073709551615");
  }
  record->seed = seed->get<std::uint64_t>();
  auto screen = j.find("screen");
  if (screen == j.end() || !screen->is_array() || screen->size() != 2 ||
      !(*screen)[0].is_number_integer() || !(*screen)[1].is_number_integer() ||
      (*screen)[0].get<long long>() < 1 || (*screen)[1].get<long long>() < 1 ||
      (*screen)[0].get<long long>() > 100000 || (*screen)[1].get<long long>() > 100000) {
    return r.Fail("\"screen\" must be [width, height] in pixels");
  }
  record->screen_width = (*screen)[0].get<int>();
  record->screen_height = (*screen)[1].get<int>();
  if (!r.Float(j, "step_seconds", &record->step_seconds)) return false;
  if (!(record->step_seconds > 0)) return r.Fail("\"step_seconds\" must be above 0");
  auto settings = j.find("settings");
  if (settings == j.end() || !settings->is_object())
    return r.Fail("\"settings\" must be an object");
  // The game plays the level its settings start at: the header must name that one.
  const int start = StartLevel(*settings);
  if (start != record->level) {
    return r.Fail("\"settings\" start the game at level " + std::to_string(start) +
                  " (\"Level\"), the header's \"level\" is " + std::to_string(record->level));
  }
  if (record->layout != Gameplay::GetRealLevel(record->level)) {
    return r.Fail("\"layout\" is " + std::to_string(record->layout) + ", level " +
                  std::to_string(record->level) + " plays layout " +
                  std::to_string(Gameplay::GetRealLevel(record->level)));
  }
  record->settings = engine::JsonDump(*settings);
  return true;
}

}  // namespace

std::string PlayRecordText(const PlayRecord& record) {
  std::string out;
  json settings = json::parse(record.settings, nullptr, false);
  out += ObjectText()
             .Add("aquaturn_record", 1)
             .Add("level", record.level)
             .Add("layout", record.layout)
             .Add("layout_name", record.layout_name)
             .Add("seed", record.seed)
             .Add("screen", {record.screen_width, record.screen_height})
             .Add("step_seconds", record.step_seconds)
             .Add("settings", settings.is_object() ? settings : json::object())
             .Text() +
         "\n";
  for (const engine::StepInput& step : record.steps) {
    std::string input = "[";
    for (const engine::InputEvent& e : step.events) {
      if (input.size() > 1) input += ",";
      input += EventText(e);
    }
    out += ObjectText().Add("step", step.step).AddText("input", input + "]").Text() + "\n";
  }
  out += ObjectText().Add("end_step", record.end_step).Add("frames", record.frames).Text() + "\n";
  return out;
}

static bool ParseRecordText(const std::string& text, const std::string& where, PlayRecord* out,
                            std::string* error) {
  PlayRecord record;
  int number = 0;
  bool header = false;  // the first line that is not blank
  bool ended = false;
  // Line by line, as a stream's getline would read them (a last line needs no line break).
  for (std::size_t at = 0; at < text.size();) {
    std::size_t next = text.find('\n', at);
    if (next == std::string::npos) next = text.size();
    const std::string line = text.substr(at, next - at);
    at = next + 1;
    ++number;
    LineReader r(where, number, error);
    if (line.empty()) continue;
    if (ended) return r.Fail("text after the end line");
    json j = json::parse(line, nullptr, false);
    if (j.is_discarded()) return r.Fail("not a line of JSON");
    if (!header) {
      if (!ReadHeader(j, r, &record)) return false;
      header = true;
      continue;
    }
    if (!j.is_object()) return r.Fail("not a JSON object");
    const long long max_steps = MaxSteps(record.step_seconds);
    if (j.contains("end_step")) {
      if (!r.Int(j, "end_step", 0, max_steps, &record.end_step) ||
          !r.Int(j, "frames", 0, kMaxFrames, &record.frames)) {
        *error += " (a play lasts at most " +
                  std::to_string(static_cast<long long>(kMaxPlaySeconds)) + " s)";
        return false;
      }
      if (!record.steps.empty() && record.steps.back().step > record.end_step) {
        return r.Fail("\"end_step\" comes before the last step with input");
      }
      ended = true;
      continue;
    }
    engine::StepInput step;
    const long long after = record.steps.empty() ? 0 : record.steps.back().step;
    if (!r.Int(j, "step", after + 1, max_steps, &step.step)) {
      return r.Fail("\"step\" must be a whole number above the previous step's (" +
                    std::to_string(after) + ") and at most " + std::to_string(max_steps) + " (" +
                    std::to_string(static_cast<long long>(kMaxPlaySeconds)) + " s)");
    }
    auto input = j.find("input");
    if (input == j.end() || !input->is_array() || input->empty()) {
      return r.Fail("\"input\" must be a list of input events");
    }
    for (const json& e : *input) {
      step.events.emplace_back();
      if (!ReadEvent(e, r, &step.events.back())) return false;
    }
    record.steps.push_back(std::move(step));
  }
  if (!header) {
    *error = where + ": empty, not a recorded play";
    return false;
  }
  if (!ended) {
    *error = where + ": no end line (\"end_step\", \"frames\"): the record was cut off";
    return false;
  }
  *out = std::move(record);
  return true;
}

bool ParsePlayRecord(const std::string& text, const std::string& where, PlayRecord* out,
                     std::string* error) {
  try {
    return ParseRecordText(text, where, out, error);
  } catch (const std::bad_alloc&) {
    *error = where + ": too large to read into memory";
    return false;
  }
}

PlayRecorder::~PlayRecorder() {
  if (watching_) engine::InputRecords::SetObserver(nullptr);
}

void PlayRecorder::Begin(const GameData& data, std::uint64_t seed) {
  record_ = PlayRecord();
  record_.level = engine::Engine::settings().GetInt("Level", 1);
  record_.layout = Gameplay::GetRealLevel(record_.level);
  auto it = data.layouts.find(record_.layout);
  record_.layout_name = it == data.layouts.end() ? "" : it->second.name;
  record_.seed = seed;
  record_.screen_width = engine::Device::info().screen_width;
  record_.screen_height = engine::Device::info().screen_height;
  record_.step_seconds = data.tuning.fixed_step_seconds;
  record_.settings = engine::Engine::settings().ToJson();
  engine::InputRecords::SetObserver(
      [this](const engine::StepInput& step) { record_.steps.push_back(step); });
  watching_ = true;
}

void PlayRecorder::Finish(const engine::Engine& engine) {
  record_.end_step = engine.fixed_steps();
  record_.frames = engine::Time::frameCount();
}

}  // namespace aquaturn
