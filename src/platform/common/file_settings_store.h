// The settings store kept in a JSON file: the back end of the desktop and headless front ends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/settings_store.h"

namespace aquaturn::platform {

// One JSON file, replaced atomically (a temporary file of this write's own, flush, sync to the
// disk, rename), so a crash or a power cut during a write leaves the old file or the new one,
// and a game starting meanwhile reads one of them whole. Files kept aside are named
// "<path>.corrupt", then "<path>.corrupt.1" and so on.
//
// A path that is a symbolic link is resolved once, when the back end is made: the file is
// read, written and kept aside where the link points, so a player who keeps it elsewhere keeps
// it there.
//
// Two games on one file (two desktop windows): each write takes a lock on the file's folder,
// reads what the file holds now, and keeps the higher "Level" of the two, so neither game
// takes the player's progress back. Every other value is this game's.
//
// A file above kMaxBytes is not read (it cannot be a store of this game): it is moved aside
// like a corrupt one.
class SettingsFile final : public engine::SettingsBackend {
 public:
  static constexpr std::uint64_t kMaxBytes = 1 << 20;

  explicit SettingsFile(std::string path);
  // The file that is read and written: the given path, or where its link points.
  const std::string& path() const { return path_; }

  std::string Name() const override;
  bool Load(std::optional<std::string>* text, std::string* error) override;
  bool Save(const std::string& text, std::string* error) override;
  bool KeepAside(bool move, std::string* where, std::string* error) override;

 private:
  std::string given_;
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
