// The settings store of the browser: one JSON entry in localStorage.
#pragma once

#include <optional>
#include <string>

#include "engine/settings_store.h"

namespace aquaturn::web {

// One localStorage entry holding the store's JSON text. An entry kept aside is copied to
// "<key>.corrupt.<ms since 1970>" (with "_" added until the key is free), so an earlier copy
// is never replaced; a copy that localStorage has no room for goes under that key to IndexedDB
// (database "aquaturn", store "kept-aside"), so an entry too big to copy never stops the
// progress from being written. An entry that has no faithful UTF-8 form (a lone surrogate, a
// NUL) cannot be read: it is kept aside as the browser holds it.
class LocalStorageEntry final : public engine::SettingsBackend {
 public:
  explicit LocalStorageEntry(std::string key) : key_(std::move(key)) {}
  const std::string& key() const { return key_; }

  std::string Name() const override { return "localStorage entry \"" + key_ + "\""; }
  bool Load(std::optional<std::string>* text, std::string* error) override;
  bool Save(const std::string& text, std::string* error) override;
  bool KeepAside(bool move, std::string* where, std::string* error) override;

 private:
  std::string key_;
  // An entry that could not be used and could not be kept aside is the only copy of what the
  // player had: it is not written over until a later keep aside succeeds.
  bool keep_stored_ = false;
};

// The browser's store (see engine::PersistentSettingsStore for what happens to an entry that
// cannot be used): read at start, written at the end of a frame that changed it.
class LocalStorageSettingsStore final : public engine::PersistentSettingsStore {
 public:
  explicit LocalStorageSettingsStore(const std::string& key);
};

}  // namespace aquaturn::web
