// The game's data read from a folder of files (what headless, the tools, the desktop and the
// browser use), and the one whole-file read under it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/data_source.h"

namespace aquaturn::platform {

// Reads the whole file at `path` into `bytes` unless it is larger than `max_bytes`. False and
// `error` without the path (callers name the file), with `bytes` left as it was:
// "cannot open the file" (missing, a dangling link; with the system's reason when the open
// itself fails, such as no permission), "is a folder, not a file", "is not a regular file" (a
// device, a pipe: opening a pipe would wait for a writer), "is N bytes, more than the M a FILE
// can be" (with `what` for FILE), "cannot be read", or "is too large to read into memory" when
// an allocation fails.
bool ReadWholeFile(const std::string& path, std::uint64_t max_bytes, const char* what,
                   std::string* bytes, std::string* error);

// Names are file names inside `dir`; links are followed. With an empty `dir` a name is a path
// of its own (relative to the working folder). The web build reads its preloaded package the
// same way, through the folder it is mounted at.
class DataFolder final : public engine::DataSource {
 public:
  // The largest data file read, in bytes: far above the largest the game ships (the interface
  // font atlas, about 190 KB), so only something that is no data of the game's is refused.
  static constexpr std::uint64_t kMaxFileBytes = 16 << 20;

  explicit DataFolder(std::string dir) : dir_(std::move(dir)) {}

  // Errors: "WHERE: " and what ReadWholeFile says ("WHERE: cannot open the file",
  // "WHERE: is a folder, not a file", "WHERE: is N bytes, more than the 16777216 a data file
  // can be" ...).
  bool Read(const std::string& name, std::string* bytes, std::string* error) const override;
  bool Exists(const std::string& name) const override;
  std::string Where(const std::string& name) const override;
  std::string Name() const override { return dir_; }

 private:
  std::string dir_;
};

}  // namespace aquaturn::platform
