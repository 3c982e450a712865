// Whole-file reads from a data folder, with a clear error for anything that is not a file.
#include "platform/common/data_folder.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace aquaturn::platform {
namespace fs = std::filesystem;

std::string DataFolder::Where(const std::string& name) const {
  return dir_.empty() ? name : (fs::path(dir_) / name).string();
}

bool DataFolder::Exists(const std::string& name) const {
  std::error_code ec;
  return fs::exists(fs::status(Where(name), ec));
}

bool DataFolder::Read(const std::string& name, std::string* bytes, std::string* error) const {
  const std::string path = Where(name);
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
  std::string data;
  char chunk[8192];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    data.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (!in) break;
  }
  if (in.bad()) {
    *error = path + ": cannot be read";
    return false;
  }
  *bytes = std::move(data);
  return true;
}

}  // namespace aquaturn::platform
