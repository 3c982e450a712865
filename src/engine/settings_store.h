// The device's key-value settings store: integers, floats and texts under text keys.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// One store per run. Reads come from memory; a change marks the store dirty and the back end
// writes it at the end of the frame (Flush), so a frame's changes land together.
class SettingsStore {
 public:
  using Value = std::variant<int, float, std::string>;

  virtual ~SettingsStore() = default;

  // A key that holds a value of another type gives the fallback, and is reported once: the
  // stored value is kept (a back end keeps its stored copy aside before it is replaced).
  int GetInt(const std::string& key, int fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  bool HasKey(const std::string& key) const { return values_.count(key) != 0; }

  void SetInt(const std::string& key, int value) { Set(key, value); }
  void SetFloat(const std::string& key, float value) { Set(key, value); }
  void SetString(const std::string& key, const std::string& value) { Set(key, value); }
  void DeleteKey(const std::string& key);
  void DeleteAll();

  const std::map<std::string, Value>& values() const { return values_; }
  bool dirty() const { return dirty_; }

  // Writes the store if it changed since the last write. Returns false when writing failed
  // (the back end has logged why); the values stay in memory and the store stays dirty.
  bool Flush();

  // JSON text of all values: {"key": 1, "f": 1.5, "s": "text"}; floats always carry a point.
  std::string ToJson() const;
  // Replaces all values from such text; false (and nothing changed) when the text is not a
  // JSON object of numbers and texts. `error` receives the reason.
  bool FromJson(const std::string& text, std::string* error);

 protected:
  virtual bool Write() = 0;
  void ReplaceAll(std::map<std::string, Value> values) { values_ = std::move(values); }
  // Reads a JSON object's entries: the usable ones into `values`, each unusable one (a value
  // that is no 32-bit integer, single-precision float or text) named in `bad`. False and
  // `error` when the text is no JSON object at all.
  static bool ParseValues(const std::string& text, std::map<std::string, Value>* values,
                          std::vector<std::string>* bad, std::string* error);
  // Whether a value of the wrong type was met since the last call (and forgets it).
  bool TakeWrongTypeSeen() { return std::exchange(wrong_type_seen_, false); }

 private:
  void Set(const std::string& key, Value value);
  void ReportWrongType(const std::string& key, const Value& held, const char* wanted) const;

  std::map<std::string, Value> values_;
  bool dirty_ = false;
  mutable std::set<std::string> wrong_type_reported_;
  mutable bool wrong_type_seen_ = false;
};

// Keeps everything in memory; what tests use.
class MemorySettingsStore final : public SettingsStore {
 public:
  int writes() const { return writes_; }

 protected:
  bool Write() override {
    ++writes_;
    return true;
  }

 private:
  int writes_ = 0;
};

// Where a store lives between runs. The platform provides it: a file on the desktop and in
// headless runs, localStorage in the browser.
class SettingsBackend {
 public:
  virtual ~SettingsBackend() = default;
  // Names the place in messages (a file's path).
  virtual std::string Name() const = 0;
  // The stored text, or nothing when nothing is stored yet. False and `error` when something
  // is stored but cannot be read.
  virtual bool Load(std::optional<std::string>* text, std::string* error) = 0;
  // Replaces what is stored by `text` as a whole: after a failure or a crash the old text
  // or the new one is stored, never a mixture.
  virtual bool Save(const std::string& text, std::string* error) = 0;
  // Keeps what is stored now under a new name of its own, never over an earlier one (the
  // player's data may be recoverable from either); with `move` the original goes. `where`
  // receives the new name.
  virtual bool KeepAside(bool move, std::string* where, std::string* error) = 0;
};

// A store kept by a back end. Loaded when made: what cannot be read as a store is reported
// and moved aside, and the game starts with defaults; values that cannot be used are
// reported, left out, and the stored text is kept aside as it was. Nothing the player had is
// silently lost: while a copy cannot be kept aside the store refuses to write over what is
// stored (said once) and keeps its values in memory. A failed write is said once, until a
// write succeeds again.
class PersistentSettingsStore : public SettingsStore {
 public:
  explicit PersistentSettingsStore(std::unique_ptr<SettingsBackend> backend);
  SettingsBackend& backend() { return *backend_; }

 protected:
  bool Write() override;

 private:
  void KeepAside(bool move, const std::string& why);
  // Whether what is stored may be written over: false while a copy that had to be kept aside
  // could not be (retried here, refused and said once).
  bool StoredCopyKept();

  std::unique_ptr<SettingsBackend> backend_;
  bool write_failing_ = false;
  bool keep_pending_ = false;  // a keep aside failed and the stored text is the only copy
  bool keep_move_ = false;     // ... and it was to be moved (it cannot be read as a store)
  bool keep_refusal_said_ = false;
};

}  // namespace engine
