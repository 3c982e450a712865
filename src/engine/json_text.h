// JSON text from files people edit by hand, parsed without ever throwing.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/utf8.h"

namespace engine {

// The parsed value, or nothing and `error` saying why: "bad JSON at byte N" for broken text,
// "number out of range ..." for a number no double can hold (1e400), "too large to read into
// memory" when an allocation fails.
std::optional<nlohmann::json> ParseJsonText(const std::string& text, std::string* error);

// An integer field that must fit the 32-bit range [min, max]: false when the value is not an
// integer (a fraction, a text) or lies outside, whatever its size in the file.
bool JsonToInt(const nlohmann::json& value, long long min, long long max, int* out);

namespace json_detail {

template <class Json>
bool TextsValid(const Json& j) {
  if (j.is_string()) return IsValidUtf8(j.template get_ref<const typename Json::string_t&>());
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (!IsValidUtf8(it.key()) || !TextsValid(it.value())) return false;
    }
  } else if (j.is_array()) {
    for (const Json& e : j) {
      if (!TextsValid(e)) return false;
    }
  }
  return true;
}

template <class Json>
Json WithValidTexts(const Json& j) {
  if (j.is_string()) return ValidUtf8(j.template get_ref<const typename Json::string_t&>());
  if (j.is_object()) {
    Json out = Json::object();
    for (auto it = j.begin(); it != j.end(); ++it) {
      out[ValidUtf8(it.key())] = WithValidTexts(it.value());
    }
    return out;
  }
  if (j.is_array()) {
    Json out = Json::array();
    for (const Json& e : j) out.push_back(WithValidTexts(e));
    return out;
  }
  return j;
}

}  // namespace json_detail

// The JSON text of `j` (as j.dump(indent)) for any texts it holds: a text or key that is not
// valid UTF-8 (a file name, a log line, a service's answer) is written with each bad byte
// replaced by U+FFFD (engine::ValidUtf8) instead of throwing. Every JSON the game writes goes
// through here. Valid values give exactly what dump gives.
template <class Json>
std::string JsonDump(const Json& j, int indent = -1) {
  if (json_detail::TextsValid(j)) return j.dump(indent);
  return json_detail::WithValidTexts(j).dump(indent);
}

}  // namespace engine
