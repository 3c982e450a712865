// The game's data read from a folder of files: what headless, the tools and the desktop use.
#pragma once

#include <string>
#include <utility>

#include "engine/data_source.h"

namespace aquaturn::platform {

// Names are file names inside `dir`; links are followed. With an empty `dir` a name is a path
// of its own (relative to the working folder). The web build reads its preloaded package the
// same way, through the folder it is mounted at.
class DataFolder final : public engine::DataSource {
 public:
  explicit DataFolder(std::string dir) : dir_(std::move(dir)) {}

  // Errors: "WHERE: cannot open the file" (missing, a dangling link, no permission),
  // "WHERE: is a folder, not a file", "WHERE: is not a regular file" (a device, a pipe),
  // "WHERE: cannot be read".
  bool Read(const std::string& name, std::string* bytes, std::string* error) const override;
  bool Exists(const std::string& name) const override;
  std::string Where(const std::string& name) const override;
  std::string Name() const override { return dir_; }

 private:
  std::string dir_;
};

}  // namespace aquaturn::platform
