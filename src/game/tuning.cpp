// Reading and checking the tuning file.
#include "game/tuning.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace aquaturn {

TuningReadResult ParseTuning(const std::string& text, const std::string& source_name) {
  using nlohmann::json;
  json root;
  try {
    root = json::parse(text);
  } catch (const json::parse_error& e) {
    return {std::nullopt, source_name + ": bad JSON at byte " + std::to_string(e.byte)};
  }
  if (!root.is_object()) return {std::nullopt, source_name + ": must be a JSON object"};

  Tuning t;
  std::string error;
  auto number = [&](const char* key, double min, double max, const std::function<void(double)>& set) {
    if (!error.empty()) return;
    auto it = root.find(key);
    if (it == root.end()) {
      error = std::string(key) + ": missing field";
      return;
    }
    const json* value = &*it;
    if (it->is_object()) {
      auto v = it->find("value");
      if (v == it->end()) {
        error = std::string(key) + ".value: missing field";
        return;
      }
      value = &*v;
    }
    if (!value->is_number() || !std::isfinite(value->get<double>())) {
      error = std::string(key) + ": must be a number";
      return;
    }
    double v = value->get<double>();
    if (v < min || v > max) {
      error = std::string(key) + ": " + std::to_string(v) + " is outside " + std::to_string(min) +
              " .. " + std::to_string(max);
      return;
    }
    set(v);
  };
  auto f = [](float& field) { return [&field](double v) { field = static_cast<float>(v); }; };
  auto i = [](int& field) { return [&field](double v) { field = static_cast<int>(v); }; };

  number("fixed_step_seconds", 0.001, 0.1, f(t.fixed_step_seconds));
  number("BALLS_FLOW_FORCE", 0, 1e6, f(t.BALLS_FLOW_FORCE));
  number("BALL_TO_BALL_COLLISION_FORCE", 0, 1e6, f(t.BALL_TO_BALL_COLLISION_FORCE));
  number("ADD_BALLS_DELAY_SECONDS", 0, 60, f(t.ADD_BALLS_DELAY_SECONDS));
  number("BALLS_SOURCE_MAX_BALLS", 0, 120, i(t.BALLS_SOURCE_MAX_BALLS));
  number("BALL_MAX_VELOCITY", 0, 1e4, f(t.BALL_MAX_VELOCITY));
  number("BALL_FRICTION", 0, 1, f(t.BALL_FRICTION));
  number("DESTINATION_WIN_BALLS_COUNT", 0, 120, i(t.DESTINATION_WIN_BALLS_COUNT));
  number("DESTINATION_WIN_BALLS_COUNT_MAX", 0, 120, i(t.DESTINATION_WIN_BALLS_COUNT_MAX));
  number("DESTINATION_PIPE_BOWL_BALLS", 0, 120, i(t.DESTINATION_PIPE_BOWL_BALLS));
  number("BALL_TO_PIPE_POWER_SOUND_THREASHOLD", 0, 1e4, f(t.BALL_TO_PIPE_POWER_SOUND_THREASHOLD));
  number("BALLS_HIT_MIN_TIME", 0, 60, f(t.BALLS_HIT_MIN_TIME));
  number("FILL_BOWL_MIN_TIME", 0, 60, f(t.FILL_BOWL_MIN_TIME));
  if (error.empty()) {
    auto it = root.find("_pipe_type_ball_count");
    const json* value = it == root.end() ? nullptr : &*it;
    if (value && value->is_object() && value->contains("value")) value = &(*value)["value"];
    if (!value) {
      error = "_pipe_type_ball_count: missing field";
    } else if (!value->is_array() || value->size() != 9) {
      error = "_pipe_type_ball_count: must be an array of 9 integers (one per pipe type)";
    } else {
      for (std::size_t k = 0; k < 9 && error.empty(); ++k) {
        const json& n = (*value)[k];
        if (!n.is_number_integer() || n.get<int>() < 0 || n.get<int>() > 120) {
          error = "_pipe_type_ball_count[" + std::to_string(k) + "]: must be an integer 0 .. 120";
        } else {
          t._pipe_type_ball_count[k] = n.get<int>();
        }
      }
    }
  }
  if (error.empty()) {
    static const char* const kKnown[] = {
        "fixed_step_seconds", "BALLS_FLOW_FORCE", "BALL_TO_BALL_COLLISION_FORCE",
        "ADD_BALLS_DELAY_SECONDS", "BALLS_SOURCE_MAX_BALLS", "BALL_MAX_VELOCITY", "BALL_FRICTION",
        "DESTINATION_WIN_BALLS_COUNT", "DESTINATION_WIN_BALLS_COUNT_MAX",
        "DESTINATION_PIPE_BOWL_BALLS", "BALL_TO_PIPE_POWER_SOUND_THREASHOLD", "BALLS_HIT_MIN_TIME",
        "FILL_BOWL_MIN_TIME", "_pipe_type_ball_count"};
    for (auto it = root.begin(); it != root.end() && error.empty(); ++it) {
      bool known = it.key().rfind("_comment", 0) == 0;
      for (const char* k : kKnown) known = known || it.key() == k;
      if (!known) error = it.key() + ": unknown key";
    }
  }
  if (!error.empty()) return {std::nullopt, source_name + ": " + error};
  return {t, ""};
}

TuningReadResult ReadTuning(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {std::nullopt, path + ": cannot open the file"};
  std::ostringstream text;
  text << in.rdbuf();
  return ParseTuning(text.str(), path);
}

}  // namespace aquaturn
