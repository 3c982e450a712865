/*
 * Writes the bytes to a sibling file through stdio, then renames that file over the target only if
 * the write, flush, sync and close all succeeded.
 */
#include "platform/common/replace_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

namespace aquaturn::platform {

bool ReplaceFile(const std::string& path, std::string_view bytes, std::string* error, bool sync) {
  const std::string temp = path + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    *error = temp + " cannot be opened for writing: " + std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Each step stands left of `&& ok`, so it runs even after an earlier failure; otherwise fclose
  // could be skipped and the handle leaked.
  ok = (std::fflush(f) == 0) && ok;
#if defined(__unix__) || defined(__APPLE__)
  if (sync) ok = (fsync(fileno(f)) == 0) && ok;
#else
  (void)sync;
#endif
  ok = (std::fclose(f) == 0) && ok;
  std::error_code ec;
  if (ok) std::filesystem::rename(temp, path, ec);
  if (!ok || ec) {
    *error = ec ? ec.message() : "writing " + temp + " failed";
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace aquaturn::platform
