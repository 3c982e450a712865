// The device's key-value settings store: integers, floats and texts under text keys.
#pragma once

#include <map>
#include <string>
#include <variant>

namespace engine {

// One store per run. Reads come from memory; a change marks the store dirty and the back end
// writes it at the end of the frame (Flush), so a frame's changes land together.
class SettingsStore {
 public:
  using Value = std::variant<int, float, std::string>;

  virtual ~SettingsStore() = default;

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

 private:
  void Set(const std::string& key, Value value);

  std::map<std::string, Value> values_;
  bool dirty_ = false;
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

// Keeps the store in a JSON file, replaced atomically (temporary file, flush, rename).
// A file that cannot be read as a store is reported with its path and moved aside to
// "<path>.corrupt", so that nothing the player had is silently overwritten.
class FileSettingsStore final : public SettingsStore {
 public:
  explicit FileSettingsStore(std::string path);
  const std::string& path() const { return path_; }

 protected:
  bool Write() override;

 private:
  std::string path_;
};

}  // namespace engine
