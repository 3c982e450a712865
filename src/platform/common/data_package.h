// The browser's data package: the game's data files in one download, read from memory.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/data_source.h"

namespace aquaturn::platform {

// The file "aquaturn.data" (src/platform/web/pack_data.py writes it): "AQDATA1\n", one line per
// file ("<bytes> <name>\n", the name relative to the packed folder, "/" between folders), an
// empty line, then the files' bytes in the same order, nothing after the last.
class DataPackage {
 public:
  // The package, or nothing and `error` ("<name>: ...", naming the entry and what is wrong).
  static std::optional<DataPackage> Read(std::string_view bytes, const std::string& name,
                                         std::string* error);

  // The files directly in `folder` ("" for the top, "levels", "masks"), under their names in
  // it; in messages "aquaturn.data/levels/level007.json".
  engine::MemoryDataSource Folder(const std::string& folder) const;
  // A file by its whole name ("font/font.atlas"), or nullptr.
  const std::string* File(const std::string& name) const;
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  std::map<std::string, std::string> files_;
};

}  // namespace aquaturn::platform
