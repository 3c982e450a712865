// localStorage behind the settings store.
#include "platform/web/web_settings_store.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

namespace aquaturn::web {
namespace {

// The entry's text, or null when there is none (*state 0) or the storage refused the read
// (*state 1, and the browser's reason is returned instead).
// clang-format off
EM_JS(char*, StorageRead, (const char* key, int* state), {
  let text = null;
  try {
    text = window.localStorage.getItem(UTF8ToString(key));
    if (text === null) return 0;
  } catch (e) {
    HEAP32[state >> 2] = 1;
    text = String(e && e.name ? e.name + ": " + e.message : e) || "unknown error";
  }
  const size = lengthBytesUTF8(text) + 1;
  const out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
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

// Copies the entry to a key of its own that no other entry uses, then removes the original
// when `move`. Returns "" when there is no entry, "=<key>" when it was kept under <key>, and
// "!<reason>" when the storage refused (then the original is left as it was).
// clang-format off
EM_JS(char*, StorageKeepAside, (const char* key, int move), {
  let result = "";
  try {
    const from = UTF8ToString(key);
    const text = window.localStorage.getItem(from);
    if (text !== null) {
      let aside = from + ".corrupt." + Date.now();
      while (window.localStorage.getItem(aside) !== null) aside += "_";
      window.localStorage.setItem(aside, text);
      if (move) window.localStorage.removeItem(from);
      result = "=" + aside;
    }
  } catch (e) {
    result = "!" + (String(e && e.name ? e.name + ": " + e.message : e) || "unknown error");
  }
  const size = lengthBytesUTF8(result) + 1;
  const out = _malloc(size);
  stringToUTF8(result, out, size);
  return out;
});
// clang-format on

std::string Take(char* text) {
  std::string s = text ? text : "";
  std::free(text);
  return s;
}

}  // namespace

bool LocalStorageEntry::Load(std::optional<std::string>* text, std::string* error) {
  int state = 0;
  char* raw = StorageRead(key_.c_str(), &state);
  if (state != 0) {
    keep_stored_ = true;
    *error = "cannot be read (" + Take(raw) + ")";
    return false;
  }
  if (!raw) {
    text->reset();  // a first visit
  } else {
    *text = Take(raw);
  }
  return true;
}

bool LocalStorageEntry::Save(const std::string& text, std::string* error) {
  if (keep_stored_) {
    *error = "the stored entry could not be kept aside, so it is not written over";
    return false;
  }
  std::string reason = Take(StorageWrite(key_.c_str(), text.c_str()));
  if (reason.empty()) return true;
  *error = reason;
  return false;
}

bool LocalStorageEntry::KeepAside(bool move, std::string* where, std::string* error) {
  where->clear();
  std::string result = Take(StorageKeepAside(key_.c_str(), move ? 1 : 0));
  if (result.empty()) {
    keep_stored_ = false;  // nothing was stored: nothing can be lost
    return true;
  }
  if (result[0] == '!') {
    *error = result.substr(1);
    keep_stored_ = true;
    return false;
  }
  *where = "\"" + result.substr(1) + "\"";
  // The entry is safe in its new place (moved or copied), so the store may take the key again;
  // the store retries a keep that failed before its next write.
  keep_stored_ = false;
  return true;
}

LocalStorageSettingsStore::LocalStorageSettingsStore(const std::string& key)
    : engine::PersistentSettingsStore(std::make_unique<LocalStorageEntry>(key)) {}

}  // namespace aquaturn::web
