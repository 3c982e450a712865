// Replacing a file through a temporary file of its own, and reading one whole within a limit.
#include "platform/common/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>
#include <vector>

namespace aquaturn::platform {
namespace fs = std::filesystem;

bool ReplaceFile(const std::string& path, std::string_view bytes, std::string* error, bool sync) {
  std::string temp = path + ".tmp.XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    *error = temp + " cannot be opened for writing: " + std::strerror(errno);
    return false;
  }
  temp = name.data();
  // mkstemp makes the file private; the replacement keeps what the old file allowed.
  struct stat old {};
  ::fchmod(fd, ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  const int write_errno = errno;
  if (ok && sync) ok = ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  std::error_code ec;
  if (ok) fs::rename(temp, path, ec);
  if (!ok || ec) {
    *error = ec ? ec.message() : "writing " + temp + " failed: " + std::strerror(write_errno);
    fs::remove(temp, ec);
    return false;
  }
  if (sync) {
    // The rename itself reaches the disk with the folder's entry.
    const fs::path parent = fs::path(path).parent_path();
    const int dir = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
  return true;
}

bool ReadWholeFile(const std::string& path, std::uint64_t max_bytes, const char* what,
                   std::string* bytes, std::string* error) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) {
    *error = "cannot be opened";
    return false;
  }
  if (fs::is_directory(status)) {
    *error = "is a folder";
    return false;
  }
  if (!fs::is_regular_file(status)) {
    *error = "is not a regular file";
    return false;
  }
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"),
                                                           &std::fclose);
  if (!in) {
    *error = std::string("cannot be opened: ") + std::strerror(errno);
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
    char chunk[65536];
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

}  // namespace aquaturn::platform
