// Reading and checking the tuning file.
#include "game/tuning.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <variant>

#include "engine/json_text.h"

namespace aquaturn {
namespace {

using nlohmann::json;

// One tuning value: its key, the unit its text must begin with, its range, and where it goes.
// A whole-number value takes only whole numbers; a unit names what the number means, so a file
// that gives a speed in other units than the game's is refused instead of read wrong.
struct Entry {
  const char* key;
  const char* unit;
  double min;
  double max;
  std::variant<float Tuning::*, int Tuning::*> field;
};

constexpr const char* kPipeCountKey = "_pipe_type_ball_count";
constexpr const char* kPipeCountUnit = "particles";
constexpr int kMaxParticlesPerPipe = 120;  // the membership list of one pipe holds no more

const Entry kEntries[] = {
    {"fixed_step_seconds", "s", 0.001, 0.1, &Tuning::fixed_step_seconds},
    {"BALLS_FLOW_FORCE", "world units / s^2", 0, 1e6, &Tuning::BALLS_FLOW_FORCE},
    {"BALL_TO_BALL_COLLISION_FORCE", "fraction", 0, 1e6, &Tuning::BALL_TO_BALL_COLLISION_FORCE},
    {"ADD_BALLS_DELAY_SECONDS", "s", 0, 60, &Tuning::ADD_BALLS_DELAY_SECONDS},
    {"BALLS_SOURCE_MAX_BALLS", "particles", 0, kMaxParticlesPerPipe,
     &Tuning::BALLS_SOURCE_MAX_BALLS},
    {"BALL_MAX_VELOCITY", "world units / s", 0, 1e4, &Tuning::BALL_MAX_VELOCITY},
    {"BALL_FRICTION", "velocity factor", 0, 1, &Tuning::BALL_FRICTION},
    {"DESTINATION_WIN_BALLS_COUNT", "particles", 0, kMaxParticlesPerPipe,
     &Tuning::DESTINATION_WIN_BALLS_COUNT},
    {"DESTINATION_WIN_BALLS_COUNT_MAX", "particles", 0, kMaxParticlesPerPipe,
     &Tuning::DESTINATION_WIN_BALLS_COUNT_MAX},
    {"DESTINATION_PIPE_BOWL_BALLS", "particles", 0, kMaxParticlesPerPipe,
     &Tuning::DESTINATION_PIPE_BOWL_BALLS},
    {"BALL_TO_PIPE_POWER_SOUND_THREASHOLD", "world units / s", 0, 1e4,
     &Tuning::BALL_TO_PIPE_POWER_SOUND_THREASHOLD},
    {"BALLS_HIT_MIN_TIME", "s", 0, 60, &Tuning::BALLS_HIT_MIN_TIME},
    {"FILL_BOWL_MIN_TIME", "s", 0, 60, &Tuning::FILL_BOWL_MIN_TIME},
};

std::string Number(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}

// The unit text may explain itself after the unit ("s between two emissions"), but must begin
// with the unit as a whole word: "world units / s^2" is not "world units / s".
bool UnitMatches(const std::string& text, const std::string& unit) {
  if (text.compare(0, unit.size(), unit) != 0) return false;
  return text.size() == unit.size() || text[unit.size()] == ' ';
}

// The value of `key`, written either bare or as {"value": ..., "unit": "..."}; nullptr and
// `error` when it is missing or its unit is not `unit`.
const json* ValueOf(const json& root, const std::string& key, const char* unit,
                    std::string* error) {
  auto it = root.find(key);
  if (it == root.end()) {
    *error = key + ": missing field";
    return nullptr;
  }
  if (!it->is_object()) return &*it;
  auto value = it->find("value");
  if (value == it->end()) {
    *error = key + ".value: missing field";
    return nullptr;
  }
  if (auto u = it->find("unit"); u != it->end()) {
    if (!u->is_string()) {
      *error = key + ".unit: must be a text";
      return nullptr;
    }
    if (!UnitMatches(u->get<std::string>(), unit)) {
      *error = key + ".unit: \"" + u->get<std::string>() + "\" is not " + unit;
      return nullptr;
    }
  }
  return &*value;
}

// A whole number in [min, max]: an integer, or a number written with a point that is whole
// (12.0); never a fraction, never a value that only fits after wrapping.
bool WholeNumber(const json& value, double min, double max, int* out) {
  if (value.is_number_integer()) {
    return engine::JsonToInt(value, static_cast<long long>(min), static_cast<long long>(max), out);
  }
  double v = value.get<double>();
  if (v != std::floor(v) || v < min || v > max) return false;
  *out = static_cast<int>(v);
  return true;
}

std::string ReadEntry(const json& root, const Entry& e, Tuning* t) {
  std::string error;
  const json* value = ValueOf(root, e.key, e.unit, &error);
  if (!value) return error;
  const std::string key = e.key;
  if (!value->is_number() || !std::isfinite(value->get<double>()))
    return key + ": must be a number";
  const double v = value->get<double>();
  const std::string range = " is outside " + Number(e.min) + " .. " + Number(e.max);
  if (auto* f = std::get_if<float Tuning::*>(&e.field)) {
    if (v < e.min || v > e.max) return key + ": " + value->dump() + range;
    t->** f = static_cast<float>(v);
    return "";
  }
  int n = 0;
  if (!value->is_number_integer() && v != std::floor(v))
    return key + ": " + value->dump() + " is not a whole number";
  if (!WholeNumber(*value, e.min, e.max, &n)) return key + ": " + value->dump() + range;
  t->*std::get<int Tuning::*>(e.field) = n;
  return "";
}

std::string ReadPipeCounts(const json& root, Tuning* t) {
  std::string error;
  const json* value = ValueOf(root, kPipeCountKey, kPipeCountUnit, &error);
  if (!value) return error;
  if (!value->is_array() || value->size() != t->_pipe_type_ball_count.size()) {
    return std::string(kPipeCountKey) + ": must be an array of 9 integers (one per pipe type)";
  }
  for (std::size_t k = 0; k < t->_pipe_type_ball_count.size(); ++k) {
    const json& n = (*value)[k];
    if (!n.is_number() || !WholeNumber(n, 0, kMaxParticlesPerPipe, &t->_pipe_type_ball_count[k])) {
      return std::string(kPipeCountKey) + "[" + std::to_string(k) + "]: must be an integer 0 .. " +
             std::to_string(kMaxParticlesPerPipe);
    }
  }
  return "";
}

std::string UnknownKey(const json& root) {
  for (auto it = root.begin(); it != root.end(); ++it) {
    const std::string& key = it.key();
    bool known = key.rfind("_comment", 0) == 0 || key == kPipeCountKey;
    for (const Entry& e : kEntries) known = known || key == e.key;
    if (!known) return key + ": unknown key";
  }
  return "";
}

}  // namespace

TuningReadResult ParseTuning(const std::string& text, const std::string& source_name) {
  std::string error;
  std::optional<json> root = engine::ParseJsonText(text, &error);
  if (!root) return {std::nullopt, source_name + ": " + error};
  if (!root->is_object()) return {std::nullopt, source_name + ": must be a JSON object"};
  Tuning t;
  for (const Entry& e : kEntries) {
    if (error.empty()) error = ReadEntry(*root, e, &t);
  }
  if (error.empty()) error = ReadPipeCounts(*root, &t);
  if (error.empty()) error = UnknownKey(*root);
  if (!error.empty()) return {std::nullopt, source_name + ": " + error};
  return {t, ""};
}

TuningReadResult ReadTuning(const engine::DataSource& source, const std::string& name) {
  std::string text, error;
  if (!source.Read(name, &text, &error)) return {std::nullopt, error};
  return ParseTuning(text, source.Where(name));
}

}  // namespace aquaturn
