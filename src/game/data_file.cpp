// Whole-file reads for the game's data: layouts, tuning, build settings, collision masks.
#include "game/data_file.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

namespace aquaturn {
namespace {

template <typename Buffer>
bool ReadWhole(const std::string& path, Buffer* out, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) {
    *error = path + ": cannot open the file";
    return false;
  }
  if (fs::is_directory(status)) {
    *error = path + ": is a folder, not a file";
    return false;
  }
  if (!fs::is_regular_file(status)) {
    *error = path + ": is not a regular file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": cannot open the file";
    return false;
  }
  // Reading through the buffer by hand: a read error becomes a message, never an exception.
  Buffer data;
  char chunk[8192];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    data.insert(data.end(), chunk, chunk + in.gcount());
    if (!in) break;
  }
  if (in.bad()) {
    *error = path + ": cannot be read";
    return false;
  }
  *out = std::move(data);
  return true;
}

}  // namespace

bool ReadDataFile(const std::string& path, std::string* text, std::string* error) {
  return ReadWhole(path, text, error);
}

bool ReadDataFile(const std::string& path, std::vector<std::uint8_t>* bytes, std::string* error) {
  return ReadWhole(path, bytes, error);
}

}  // namespace aquaturn
