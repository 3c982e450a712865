// Whole-file reads from a data folder, with a clear error for anything that is not a file.
#include "platform/common/data_folder.h"

#include <cstdio>
#include <filesystem>
#include <memory>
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
  // C's stdio rather than a stream: a read error becomes a message, never an exception, and the
  // browser build carries no stream library.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"),
                                                           &std::fclose);
  if (!in) {
    *error = path + ": cannot open the file";
    return false;
  }
  std::string data;
  char chunk[8192];
  for (;;) {
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, in.get());
    data.append(chunk, got);
    if (got < sizeof chunk) break;
  }
  if (std::ferror(in.get())) {
    *error = path + ": cannot be read";
    return false;
  }
  *bytes = std::move(data);
  return true;
}

}  // namespace aquaturn::platform
