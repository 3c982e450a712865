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
//
// Each place holds the two newest copies of the entry at most: once a copy is kept, that
// place's older copies ("<key>.corrupt.<ms>", the newest first by their time, then by the "_"
// that made their keys unique) are deleted, and "<where>" names them. A copy is never deleted
// before the new one is safely written.
// clang-format off
EM_JS(char*, StorageKeepAside, (const char* key, int move), {
  const reason = (e) => String(e && e.name ? e.name + ": " + e.message : e) || "unknown error";
  const jobs = Module.aquaturnKeptAside || (Module.aquaturnKeptAside = {});
  let result = "";
  try {
    const storage = window.localStorage;
    const from = UTF8ToString(key);
    // The keys past the two newest of this entry's copies among `keys`.
    const olderCopies = (keys) => {
      const prefix = from + ".corrupt.";
      const copies = [];
      for (const k of keys) {
        if (typeof k !== "string" || !k.startsWith(prefix)) continue;
        const rest = k.slice(prefix.length);
        let end = rest.length;
        while (end > 0 && rest[end - 1] === "_") --end;
        const digits = rest.slice(0, end);
        if (digits !== "" && !/[^0-9]/.test(digits))
          copies.push({key: k, ms: Number(digits), order: rest.length - end});
      }
      copies.sort((a, b) => (b.ms - a.ms) || (b.order - a.order));
      return copies.slice(2).map((c) => c.key);
    };
    const named = (deleted) => deleted.length === 0 ? "" :
        " (older copies deleted: " + deleted.map((k) => "\"" + k + "\"").join(", ") + ")";
    const job = jobs[from];
    if (job && job.state === "done") {
      delete jobs[from];
      if (move && storage.getItem(from) === job.text) storage.removeItem(from);
      result = "=" + job.where + named(job.deleted);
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
          const keys = [];
          for (let i = 0; i < storage.length; ++i) keys.push(storage.key(i));
          const deleted = olderCopies(keys);
          for (const k of deleted) storage.removeItem(k);
          result = "=\"" + aside + "\"" + named(deleted);
        } catch (e) {
          const why = "no room for a copy in localStorage (" + reason(e) + ")";
          if (job && job.state === "failed" && Date.now() - job.at < 5000) {
            result = "!" + why + "; IndexedDB refused it too (" + job.error + ")";
          } else if (!window.indexedDB) {
            result = "!" + why + "; IndexedDB is not available";
          } else {
            const next = {state: "pending", text: text, why: why, at: Date.now(), deleted: []};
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
                  const kept = tx.objectStore("kept-aside");
                  kept.add(text, aside);  // never over an earlier copy
                  // In the same transaction, after the add: gone only if the new copy is kept.
                  const all = kept.getAllKeys();
                  all.onsuccess = () => {
                    next.deleted = olderCopies(all.result);
                    for (const k of next.deleted) kept.delete(k);
                  };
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
