// Reading the browser's data package, with a clear error for a damaged one.
#include "platform/common/data_package.h"

#include <vector>

namespace aquaturn::platform {
namespace {

constexpr std::string_view kMagic = "AQDATA1\n";

}  // namespace

std::optional<DataPackage> DataPackage::Read(std::string_view bytes, const std::string& name,
                                             std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<DataPackage> {
    *error = name + ": " + why;
    return std::nullopt;
  };
  if (bytes.substr(0, kMagic.size()) != kMagic)
    return fail("not a data package (the build packs it with src/platform/web/pack_data.py)");
  struct Entry {
    std::string name;
    std::size_t size;
  };
  std::vector<Entry> entries;
  std::size_t at = kMagic.size();
  for (int line = 2;; ++line) {
    const std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) return fail("its index is cut short (no empty line)");
    const std::string_view text = bytes.substr(at, end - at);
    at = end + 1;
    if (text.empty()) break;
    const std::size_t space = text.find(' ');
    std::size_t size = 0;
    // At most nine digits: under 1 GB, which no download reaches and a 32-bit size holds.
    bool number = space > 0 && space != std::string_view::npos && space <= 9;
    for (std::size_t k = 0; number && k < space; ++k) {
      number = text[k] >= '0' && text[k] <= '9';
      size = size * 10 + static_cast<std::size_t>(text[k] - '0');
    }
    if (!number || space + 1 == text.size())
      return fail("index line " + std::to_string(line) + " is not \"<bytes> <name>\"");
    entries.push_back({std::string(text.substr(space + 1)), size});
  }
  DataPackage package;
  package.name_ = name;
  for (const Entry& e : entries) {
    if (e.size > bytes.size() - at) {
      return fail(e.name + " (" + std::to_string(e.size) +
                  " bytes) runs past the end of the package (" + std::to_string(bytes.size() - at) +
                  " bytes left)");
    }
    if (!package.files_.emplace(e.name, std::string(bytes.substr(at, e.size))).second)
      return fail(e.name + " is in it twice");
    at += e.size;
  }
  if (at != bytes.size())
    return fail(std::to_string(bytes.size() - at) + " bytes after its last file");
  return package;
}

engine::MemoryDataSource DataPackage::Folder(const std::string& folder) const {
  engine::MemoryDataSource out(folder.empty() ? name_ : name_ + "/" + folder);
  const std::string prefix = folder.empty() ? "" : folder + "/";
  for (const auto& [file, bytes] : files_) {
    if (file.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string rest = file.substr(prefix.size());
    if (rest.find('/') == std::string::npos) out.Put(rest, bytes);
  }
  return out;
}

const std::string* DataPackage::File(const std::string& name) const {
  auto it = files_.find(name);
  return it == files_.end() ? nullptr : &it->second;
}

}  // namespace aquaturn::platform
