// Settings store values, their JSON form, and the policy of a store kept by a back end.
#include "engine/settings_store.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/json_text.h"
#include "engine/log.h"

namespace engine {
namespace {

const char* TypeName(const SettingsStore::Value& v) {
  if (std::holds_alternative<int>(v)) return "an integer";
  if (std::holds_alternative<float>(v)) return "a float";
  return "a text";
}

// A JSON value as the store holds it; nothing when it has no place in the store.
std::optional<SettingsStore::Value> StoreValue(const nlohmann::json& v) {
  if (v.is_number_integer()) {
    int n = 0;
    if (!JsonToInt(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), &n))
      return std::nullopt;
    return n;
  }
  if (v.is_number_float()) {
    // Beyond single precision the float would be infinite, which JSON cannot write back.
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(d);
  }
  if (v.is_string()) return v.get<std::string>();
  return std::nullopt;
}

}  // namespace

void SettingsStore::ReportWrongType(const std::string& key, const Value& held,
                                    const char* wanted) const {
  // Once per key: the first copy kept aside holds the stored value, and a key read again and
  // again must not add a copy at every write.
  if (!wrong_type_reported_.insert(key).second) return;
  wrong_type_seen_ = true;
  Log::Error("Settings value \"" + key + "\" is " + TypeName(held) + ", not " + wanted +
             "; the game uses its default and the stored value is kept");
}

int SettingsStore::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const int* v = std::get_if<int>(&it->second)) return *v;
  ReportWrongType(key, it->second, "an integer");
  return fallback;
}

float SettingsStore::GetFloat(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const float* v = std::get_if<float>(&it->second)) return *v;
  ReportWrongType(key, it->second, "a float");
  return fallback;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
  ReportWrongType(key, it->second, "a text");
  return fallback;
}

void SettingsStore::Set(const std::string& key, Value value) {
  if (const float* f = std::get_if<float>(&value); f && !std::isfinite(*f)) {
    // JSON has no infinity or NaN: written, it would be null and the file unreadable.
    Log::Error("Settings value \"" + key + "\" not stored: " + std::to_string(*f) +
               " is no finite number; the value stays as it was");
    return;
  }
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;
  if (it != values_.end() && it->second.index() != value.index()) {
    ReportWrongType(key, it->second, TypeName(value));
  }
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
  nlohmann::json out = nlohmann::json::object();  // keys sorted, as the map holds them
  for (const auto& entry : values_) {
    const std::string& key = entry.first;
    std::visit([&out, &key](const auto& v) { out[key] = v; }, entry.second);
  }
  return JsonDump(out);
}

bool SettingsStore::ParseValues(const std::string& text, std::map<std::string, Value>* values,
                                std::vector<std::string>* bad, std::string* error) {
  std::optional<nlohmann::json> in = ParseJsonText(text, error);
  if (!in) return false;
  if (!in->is_object()) {
    if (error) *error = "not a JSON object";
    return false;
  }
  for (auto it = in->begin(); it != in->end(); ++it) {
    if (std::optional<Value> v = StoreValue(it.value())) {
      (*values)[it.key()] = std::move(*v);
    } else {
      bad->push_back(it.key());
    }
  }
  return true;
}

bool SettingsStore::FromJson(const std::string& text, std::string* error) {
  std::map<std::string, Value> values;
  std::vector<std::string> bad;
  std::string why;
  if (!ParseValues(text, &values, &bad, &why)) {
    if (error) *error = why;
    return false;
  }
  if (!bad.empty()) {
    if (error)
      *error = "value of \"" + bad.front() + "\" is not a 32-bit integer, a float or a text";
    return false;
  }
  ReplaceAll(std::move(values));
  return true;
}

PersistentSettingsStore::PersistentSettingsStore(std::unique_ptr<SettingsBackend> backend)
    : backend_(std::move(backend)) {
  std::optional<std::string> text;
  std::string error;
  if (!backend_->Load(&text, &error)) {
    KeepAside(true, error);
    return;
  }
  if (!text) return;  // a first run
  std::map<std::string, Value> values;
  std::vector<std::string> bad;
  if (!ParseValues(*text, &values, &bad, &error)) {
    KeepAside(true, error);
    return;
  }
  ReplaceAll(std::move(values));
  if (!bad.empty()) {
    std::string keys;
    for (const std::string& k : bad) keys += (keys.empty() ? "\"" : ", \"") + k + "\"";
    KeepAside(false, "holds values that are no 32-bit integer, float or text (" + keys +
                         "); the others are used");
  }
}

void PersistentSettingsStore::KeepAside(bool move, const std::string& why) {
  std::string where, error;
  const bool kept = backend_->KeepAside(move, &where, &error);
  if (!kept) {
    // The stored text is the player's only copy: it is not written over until it is kept.
    keep_pending_ = true;
    keep_move_ = keep_move_ || move;
  }
  if (kept && where.empty()) return;  // nothing was stored yet, so nothing could be lost
  Log::Error("Settings " + backend_->Name() + " " + why + "; " + (move ? "moved" : "copied") +
             " aside to " + (kept ? where : "(nowhere: " + error + ")") +
             (move ? "; starting with defaults" : ""));
}

bool PersistentSettingsStore::StoredCopyKept() {
  if (!keep_pending_) return true;
  std::string where, error;
  if (backend_->KeepAside(keep_move_, &where, &error)) {
    keep_pending_ = false;
    keep_move_ = false;
    if (!where.empty()) Log::Info("Settings " + backend_->Name() + " kept aside to " + where);
    return true;
  }
  if (!keep_refusal_said_) {
    Log::Error("Settings " + backend_->Name() + " not written: what it holds could not be kept " +
               "aside (" + error + "); the values stay in memory and keeping it is retried");
  }
  keep_refusal_said_ = true;
  return false;
}

bool PersistentSettingsStore::Write() {
  // A value of the wrong type was read or replaced: the stored text still holds it as it was,
  // so keep that text before it is overwritten.
  if (TakeWrongTypeSeen()) KeepAside(false, "had a value of another type than the game reads");
  if (!StoredCopyKept()) return false;
  std::string error;
  if (!backend_->Save(ToJson() + "\n", &error)) {
    if (!write_failing_) {
      Log::Error("Settings " + backend_->Name() + " could not be written (" + error +
                 "); the values stay in memory and the write is retried");
    }
    write_failing_ = true;
    return false;
  }
  if (write_failing_) Log::Info("Settings " + backend_->Name() + " written again");
  write_failing_ = false;
  return true;
}

}  // namespace engine
