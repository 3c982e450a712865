// localStorage behind the settings store.
#include "platform/web/web_settings_store.h"

#include <emscripten.h>

#include <cstdlib>

#include "engine/log.h"

namespace aquaturn::web {
namespace {

// The entry's text, or null when there is none or the storage is unavailable (then *failed).
// clang-format off
EM_JS(char*, StorageRead, (const char* key, int* failed), {
  try {
    const text = window.localStorage.getItem(UTF8ToString(key));
    if (text === null) return 0;
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
  } catch (e) {
    HEAP32[failed >> 2] = 1;
    return 0;
  }
});
// clang-format on

// Stores the text under the key; "" on success, else the browser's reason.
// clang-format off
EM_JS(char*, StorageWrite, (const char* key, const char* text), {
  let reason = "";
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
  } catch (e) {
    reason = String(e && e.name ? e.name + ": " + e.message : e) || "unknown error";
  }
  const size = lengthBytesUTF8(reason) + 1;
  const out = _malloc(size);
  stringToUTF8(reason, out, size);
  return out;
});
// clang-format on

// Copies a refused entry to a key of its own that no other entry uses; returns that key.
// clang-format off
EM_JS(char*, StorageSetAside, (const char* key), {
  let aside = "";
  try {
    const from = UTF8ToString(key);
    const text = window.localStorage.getItem(from);
    aside = from + ".corrupt." + Date.now();
    while (window.localStorage.getItem(aside) !== null) aside += "_";
    window.localStorage.setItem(aside, text);
  } catch (e) {
    aside = "";
  }
  const size = lengthBytesUTF8(aside) + 1;
  const out = _malloc(size);
  stringToUTF8(aside, out, size);
  return out;
});
// clang-format on

std::string Take(char* text) {
  std::string s = text ? text : "";
  std::free(text);
  return s;
}

}  // namespace

LocalStorageSettingsStore::LocalStorageSettingsStore(std::string key) : key_(std::move(key)) {
  int failed = 0;
  char* raw = StorageRead(key_.c_str(), &failed);
  if (failed) {
    engine::Log::Error(
        "Settings: localStorage is not available; settings last until the page closes");
    return;
  }
  if (!raw) return;  // first visit
  std::string text = Take(raw);
  std::string error;
  if (FromJson(text, &error)) return;
  std::string aside = Take(StorageSetAside(key_.c_str()));
  if (aside.empty()) {
    engine::Log::Error("Settings: localStorage entry \"" + key_ + "\" is not a settings store (" +
                       error + ") and could not be set aside; it is left as it is");
    // Writing would overwrite the only copy: keep this session's settings in memory.
    write_failing_ = true;
    key_.clear();
    return;
  }
  engine::Log::Error("Settings: localStorage entry \"" + key_ + "\" is not a settings store (" +
                     error + "); kept as \"" + aside + "\", starting from defaults");
}

bool LocalStorageSettingsStore::Write() {
  if (key_.empty()) return false;
  std::string reason = Take(StorageWrite(key_.c_str(), ToJson().c_str()));
  if (reason.empty()) {
    write_failing_ = false;
    return true;
  }
  if (!write_failing_) {
    engine::Log::Error("Settings: writing localStorage entry \"" + key_ + "\" failed: " + reason);
  }
  write_failing_ = true;
  return false;
}

}  // namespace aquaturn::web
