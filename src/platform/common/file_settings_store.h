// The settings store kept in a JSON file: the back end of the desktop and headless front ends.
#pragma once

#include <optional>
#include <string>

#include "engine/settings_store.h"

namespace aquaturn::platform {

// One JSON file, replaced atomically (temporary file, flush, sync to the disk, rename), so a
// crash or a power cut during a write leaves the old file or the new one. Files kept aside
// are named "<path>.corrupt", then "<path>.corrupt.1" and so on.
class SettingsFile final : public engine::SettingsBackend {
 public:
  explicit SettingsFile(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }

  std::string Name() const override { return "file " + path_; }
  bool Load(std::optional<std::string>* text, std::string* error) override;
  bool Save(const std::string& text, std::string* error) override;
  bool KeepAside(bool move, std::string* where, std::string* error) override;

 private:
  std::string path_;
};

// A settings store in the file at `path` (see engine::PersistentSettingsStore for what
// happens to a file that cannot be used).
class FileSettingsStore final : public engine::PersistentSettingsStore {
 public:
  explicit FileSettingsStore(const std::string& path);
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace aquaturn::platform
