// Files replaced whole (data_folder.h reads them whole). A replacement goes to a temporary file
// of its own beside the old one, which is renamed over it, so a crash or a full disk leaves the
// old file or the new one, never a part, and two writers at once never write into each other's
// bytes.
#pragma once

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

}  // namespace aquaturn::platform
