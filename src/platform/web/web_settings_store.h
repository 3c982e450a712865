// The settings store of the browser: one JSON entry in localStorage.
#pragma once

#include <string>

#include "engine/settings_store.h"

namespace aquaturn::web {

// Reads the entry at start and writes it at the end of any frame that changed the store. An
// entry that is not a store is reported and copied aside under "<key>.corrupt.<time>" before
// anything is written, so nothing the player had is lost.
class LocalStorageSettingsStore final : public engine::SettingsStore {
 public:
  explicit LocalStorageSettingsStore(std::string key);
  const std::string& key() const { return key_; }

 protected:
  bool Write() override;

 private:
  std::string key_;
  bool write_failing_ = false;  // report a failing storage once, not every frame
};

}  // namespace aquaturn::web
