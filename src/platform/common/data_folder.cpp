// Whole-file reads within a limit, and the data folder that reads through them.
#include "platform/common/data_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

namespace aquaturn::platform {
namespace fs = std::filesystem;

bool ReadWholeFile(const std::string& path, std::uint64_t max_bytes, const char* what,
                   std::string* bytes, std::string* error) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) {
    *error = "cannot open the file";
    return false;
  }
  if (fs::is_directory(status)) {
    *error = "is a folder, not a file";
    return false;
  }
  if (!fs::is_regular_file(status)) {
    *error = "is not a regular file";
    return false;
  }
  // C's stdio rather than a stream: a read error becomes a message, never an exception, and the
  // browser build carries no stream library.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"),
                                                           &std::fclose);
  if (!in) {
    *error = std::string("cannot open the file: ") + std::strerror(errno);
    return false;
  }
  // The size is checked on the open file, so a file swapped in after the check is read within
  // the limit too.
  struct stat st {};
  const std::uint64_t size =
      ::fstat(::fileno(in.get()), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  auto too_large = [&](std::uint64_t n) {
    *error = "is " + std::to_string(n) + " bytes, more than the " + std::to_string(max_bytes) +
             " " + what + " can be";
    return false;
  };
  if (size > max_bytes) return too_large(size);
  try {
    std::string data;
    data.reserve(static_cast<std::size_t>(size));
    char chunk[8192];  // small enough for the browser's stack
    for (;;) {
      const std::size_t got = std::fread(chunk, 1, sizeof chunk, in.get());
      if (data.size() + got > max_bytes) return too_large(data.size() + got);
      data.append(chunk, got);
      if (got < sizeof chunk) break;
    }
    if (std::ferror(in.get())) {
      *error = "cannot be read";
      return false;
    }
    *bytes = std::move(data);
  } catch (const std::bad_alloc&) {
    *error = "is too large to read into memory";
    return false;
  }
  return true;
}

std::string DataFolder::Where(const std::string& name) const {
  return dir_.empty() ? name : (fs::path(dir_) / name).string();
}

bool DataFolder::Exists(const std::string& name) const {
  std::error_code ec;
  return fs::exists(fs::status(Where(name), ec));
}

bool DataFolder::Read(const std::string& name, std::string* bytes, std::string* error) const {
  const std::string path = Where(name);
  std::string why;
  if (ReadWholeFile(path, kMaxFileBytes, "a data file", bytes, &why)) return true;
  *error = path + ": " + why;
  return false;
}

}  // namespace aquaturn::platform
