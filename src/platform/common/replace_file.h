// Replacing a file whole: the new bytes go to a temporary file beside it, which is renamed over
// the old one, so a crash or a full disk leaves the old file or the new one, never a part.
#pragma once

#include <string>
#include <string_view>

namespace aquaturn::platform {

// Writes `bytes` to `path` that way; false and `error` when it cannot (a failed rename gives the
// system's reason alone: callers name the file), and then
// no temporary file is left. `sync` puts the bytes on the disk before the rename, so that a power
// cut cannot leave an empty file in its place (worth it for what the player keeps).
bool ReplaceFile(const std::string& path, std::string_view bytes, std::string* error,
                 bool sync = true);

}  // namespace aquaturn::platform
