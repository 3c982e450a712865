// Files read and replaced whole. A replacement goes to a temporary file of its own beside the
// old one, which is renamed over it, so a crash or a full disk leaves the old file or the new
// one, never a part, and two writers at once never write into each other's bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace aquaturn::platform {

// Writes `bytes` to `path` that way; false and `error` when it cannot (a failed rename gives the
// system's reason alone: callers name the file), and then no temporary file is left. The
// temporary file is "<path>.tmp.XXXXXX", unique to this write. `sync` puts the bytes on the
// disk before the rename (and the rename after it), so that a power cut cannot leave an empty
// file in its place (worth it for what the player keeps). The new file keeps the old one's
// permissions; a new one is readable by all, writable by its owner.
bool ReplaceFile(const std::string& path, std::string_view bytes, std::string* error,
                 bool sync = true);

// Reads the whole file at `path` into `bytes` unless it is larger than `max_bytes`. False and
// `error` without the path (callers name the file): "cannot be opened", "is a folder", "is not
// a regular file", "is N bytes, more than the M a FILE can be" (with `what` for FILE), "cannot
// be read", or "is too large to read into memory" when an allocation fails.
bool ReadWholeFile(const std::string& path, std::uint64_t max_bytes, const char* what,
                   std::string* bytes, std::string* error);

}  // namespace aquaturn::platform
