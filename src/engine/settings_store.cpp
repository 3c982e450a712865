// Settings store values, JSON form, and the file back end.
#include "engine/settings_store.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/log.h"

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

namespace engine {

int SettingsStore::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const int* v = std::get_if<int>(&it->second)) return *v;
  return fallback;
}

float SettingsStore::GetFloat(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const float* v = std::get_if<float>(&it->second)) return *v;
  return fallback;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
  return fallback;
}

void SettingsStore::Set(const std::string& key, Value value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;
  values_[key] = std::move(value);
  dirty_ = true;
}

void SettingsStore::DeleteKey(const std::string& key) {
  if (values_.erase(key)) dirty_ = true;
}

void SettingsStore::DeleteAll() {
  if (!values_.empty()) dirty_ = true;
  values_.clear();
}

bool SettingsStore::Flush() {
  if (!dirty_) return true;
  if (!Write()) return false;
  dirty_ = false;
  return true;
}

std::string SettingsStore::ToJson() const {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto& entry : values_) {  // clang 14 cannot capture a structured binding
    std::visit([&](const auto& v) { out[entry.first] = v; }, entry.second);
  }
  return out.dump();
}

bool SettingsStore::FromJson(const std::string& text, std::string* error) {
  nlohmann::json in;
  try {
    in = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    if (error) *error = "bad JSON at byte " + std::to_string(e.byte);
    return false;
  }
  if (!in.is_object()) {
    if (error) *error = "not a JSON object";
    return false;
  }
  std::map<std::string, Value> values;
  for (auto it = in.begin(); it != in.end(); ++it) {
    const auto& v = it.value();
    if (v.is_number_integer()) {
      long long n = v.get<long long>();
      if (n < INT32_MIN || n > INT32_MAX) {
        if (error) *error = "value of \"" + it.key() + "\" is out of range";
        return false;
      }
      values[it.key()] = static_cast<int>(n);
    } else if (v.is_number_float()) {
      values[it.key()] = v.get<float>();
    } else if (v.is_string()) {
      values[it.key()] = v.get<std::string>();
    } else {
      if (error) *error = "value of \"" + it.key() + "\" is not a number or a text";
      return false;
    }
  }
  ReplaceAll(std::move(values));
  return true;
}

FileSettingsStore::FileSettingsStore(std::string path) : path_(std::move(path)) {
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec)) return;
  std::ifstream in(path_, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  std::string error;
  if (in && FromJson(text.str(), &error)) return;
  if (!in) error = "cannot be read";
  // Never overwrite an earlier corrupt copy: the player's data may be recoverable from it.
  std::string aside = path_ + ".corrupt";
  for (int i = 1; std::filesystem::exists(aside, ec); ++i) {
    aside = path_ + ".corrupt." + std::to_string(i);
  }
  std::filesystem::rename(path_, aside, ec);
  Log::Error("Settings file " + path_ + " " + error + "; moved aside to " + aside +
             (ec ? " (move failed: " + ec.message() + ")" : "") + "; starting with defaults");
}

bool FileSettingsStore::Write() {
  std::string temp = path_ + ".tmp";
  std::string text = ToJson() + "\n";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    Log::Error("Settings file " + temp + " cannot be opened for writing");
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = (std::fflush(f) == 0) && ok;
#if defined(__unix__) || defined(__APPLE__)
  ok = (fsync(fileno(f)) == 0) && ok;
#endif
  ok = (std::fclose(f) == 0) && ok;
  std::error_code ec;
  if (ok) std::filesystem::rename(temp, path_, ec);
  if (!ok || ec) {
    Log::Error("Settings file " + path_ + " could not be written" +
               (ec ? ": " + ec.message() : ""));
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace engine
