// Reading one game data file whole, with a clear error for a folder or an unreadable file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace aquaturn {

// False and `error` ("PATH: cannot open the file", "PATH: is a folder, not a file", ...) when
// the path is not a regular file that reads to its end.
bool ReadDataFile(const std::string& path, std::string* text, std::string* error);
bool ReadDataFile(const std::string& path, std::vector<std::uint8_t>* bytes, std::string* error);

}  // namespace aquaturn
