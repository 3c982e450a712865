// Parsing JSON text without exceptions escaping, and range-checked integers.
#include "engine/json_text.h"

#include <new>

namespace engine {

std::optional<nlohmann::json> ParseJsonText(const std::string& text, std::string* error) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    if (error) *error = "bad JSON at byte " + std::to_string(e.byte);
  } catch (const nlohmann::json::out_of_range& e) {
    // The only range error of the parser: a number beyond the double range.
    std::string what = e.what();
    std::size_t at = what.find("] ");
    if (error)
      *error =
          "number out of range (" + (at == std::string::npos ? what : what.substr(at + 2)) + ")";
  } catch (const nlohmann::json::exception& e) {
    if (error) *error = std::string("bad JSON (") + e.what() + ")";
  } catch (const std::bad_alloc&) {
    // Deeply nested or huge text can exhaust memory: refused like any other bad text.
    if (error) *error = "too large to read into memory";
  }
  return std::nullopt;
}

bool JsonToInt(const nlohmann::json& value, long long min, long long max, int* out) {
  long long v = 0;
  if (value.is_number_unsigned()) {
    auto u = value.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(max < 0 ? 0 : max)) return false;
    v = static_cast<long long>(u);
  } else if (value.is_number_integer()) {
    v = value.get<std::int64_t>();
  } else {
    return false;
  }
  if (v < min || v > max || v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<int>(v);
  return true;
}

}  // namespace engine
