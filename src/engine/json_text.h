// JSON text from files people edit by hand, parsed without ever throwing.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace engine {

// The parsed value, or nothing and `error` saying why: "bad JSON at byte N" for broken text,
// "number out of range ..." for a number no double can hold (1e400).
std::optional<nlohmann::json> ParseJsonText(const std::string& text, std::string* error);

// An integer field that must fit the 32-bit range [min, max]: false when the value is not an
// integer (a fraction, a text) or lies outside, whatever its size in the file.
bool JsonToInt(const nlohmann::json& value, long long min, long long max, int* out);

}  // namespace engine
