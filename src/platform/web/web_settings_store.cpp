// localStorage behind the settings store.
#include "platform/web/web_settings_store.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/web/stored_text.h"

namespace aquaturn::web {
namespace {

// The entry's text as the UTF-16 units the browser holds (*length of them), or null when there
// is none (*state 0), the storage refused the read (*state 1, and the browser's reason is
// returned instead, as UTF-8), or there was no memory for the units (*state 2, null). Units,
// not UTF-8: a text with a lone surrogate or a NUL would be
// changed on the way, and StoredTextToUtf8 refuses it instead.
// clang-format off
EM_JS(void*, StorageRead, (const char* key, int* state, int* length), {
  let text = null;
  try {
    text = window.localStorage.getItem(UTF8ToString(key));
    if (text === null) return 0;
  } catch (e) {
    HEAP32[state >> 2] = 1;
    text = String(e && e.name ? e.name + ": " + e.message : e) || "unknown error";
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
  }
  HEAP32[length >> 2] = text.length;
  const out = _malloc(text.length * 2 + 2);
  if (!out) {
    HEAP32[state >> 2] = 2;
    return 0;
  }
  for (let i = 0; i < text.length; ++i) HEAPU16[(out >> 1) + i] = text.charCodeAt(i);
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
// when `move`. Returns "" when there is no entry, "=<where>" when it was kept ("<key>" of
// localStorage, or IndexedDB "aquaturn" (store "kept-aside", key "<key>")), and "!<reason>" when it
// is not kept yet (then the original is left as it was).
//
// A copy that localStorage has no room for (an entry of more than half its quota) goes to
// IndexedDB instead, database "aquaturn", store "kept-aside", under the same key: IndexedDB
// holds any script string as it is, and has a quota of its own. Its writes finish later, so the
// first call starts one and says "!..." until a later call finds it done; only then is the
// original removed (and only if nobody changed it meanwhile). A failed IndexedDB write is tried
// again at most every 5 s.
// clang-format off
EM_JS(char*, StorageKeepAside, (const char* key, int move), {
  const reason = (e) => String(e && e.name ? e.name + ": " + e.message : e) || "unknown error";
  const jobs = Module.aquaturnKeptAside || (Module.aquaturnKeptAside = {});
  let result = "";
  try {
    const storage = window.localStorage;
    const from = UTF8ToString(key);
    const job = jobs[from];
    if (job && job.state === "done") {
      delete jobs[from];
      if (move && storage.getItem(from) === job.text) storage.removeItem(from);
      result = "=" + job.where;
    } else if (job && job.state === "pending") {
      result = "!" + job.why + "; it is being kept in IndexedDB";
    } else {
      const text = storage.getItem(from);
      if (text !== null) {
        let aside = from + ".corrupt." + Date.now();
        while (storage.getItem(aside) !== null) aside += "_";
        try {
          storage.setItem(aside, text);
          if (move) storage.removeItem(from);
          result = "=\"" + aside + "\"";
        } catch (e) {
          const why = "no room for a copy in localStorage (" + reason(e) + ")";
          if (job && job.state === "failed" && Date.now() - job.at < 5000) {
            result = "!" + why + "; IndexedDB refused it too (" + job.error + ")";
          } else if (!window.indexedDB) {
            result = "!" + why + "; IndexedDB is not available";
          } else {
            const next = {state: "pending", text: text, why: why, at: Date.now()};
            jobs[from] = next;
            const failed = (error) => { next.state = "failed"; next.error = reason(error); next.at = Date.now(); };
            try {
              const open = window.indexedDB.open("aquaturn", 1);
              open.onupgradeneeded = () => open.result.createObjectStore("kept-aside");
              open.onerror = () => failed(open.error);
              open.onsuccess = () => {
                const db = open.result;
                try {
                  const tx = db.transaction("kept-aside", "readwrite");
                  tx.objectStore("kept-aside").add(text, aside);  // never over an earlier copy
                  tx.oncomplete = () => {
                    next.state = "done";
                    next.where = "IndexedDB \"aquaturn\" (store \"kept-aside\", key \"" + aside + "\")";
                    db.close();
                  };
                  tx.onerror = tx.onabort = () => { failed(tx.error); db.close(); };
                } catch (e2) {
                  failed(e2);
                  db.close();
                }
              };
            } catch (e2) {
              failed(e2);
            }
            result = "!" + why + (next.state === "failed" ? "; IndexedDB refused it too (" + next.error + ")"
                                                          : "; it is being kept in IndexedDB");
          }
        }
      }
    }
  } catch (e) {
    result = "!" + reason(e);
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
  int state = 0, length = 0;
  void* raw = StorageRead(key_.c_str(), &state, &length);
  if (state == 1) {
    keep_stored_ = true;
    *error = "cannot be read (" + Take(static_cast<char*>(raw)) + ")";
    return false;
  }
  if (state == 2) {
    keep_stored_ = true;
    *error = "cannot be read (no memory for its " + std::to_string(length) + " characters)";
    return false;
  }
  if (!raw) {
    text->reset();  // a first visit
    return true;
  }
  std::string utf8, problem;
  const bool faithful = StoredTextToUtf8(
      std::u16string_view(static_cast<const char16_t*>(raw), static_cast<std::size_t>(length)),
      &utf8, &problem);
  std::free(raw);
  if (!faithful) {
    // Moved aside by the store as the browser holds it (the copy is made in the browser).
    *error = problem + ", which cannot be read as it is";
    return false;
  }
  *text = std::move(utf8);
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
  *where = result.substr(1);
  // The entry is safe in its new place (moved or copied), so the store may take the key again;
  // the store retries a keep that failed before its next write.
  keep_stored_ = false;
  return true;
}

LocalStorageSettingsStore::LocalStorageSettingsStore(const std::string& key)
    : engine::PersistentSettingsStore(std::make_unique<LocalStorageEntry>(key)) {}

}  // namespace aquaturn::web
