// The settings file: reading it, replacing it atomically, keeping broken copies aside.
#include "platform/common/file_settings_store.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

#include "platform/common/replace_file.h"

namespace aquaturn::platform {
namespace fs = std::filesystem;

bool SettingsFile::Load(std::optional<std::string>* text, std::string* error) {
  std::error_code ec;
  const fs::file_status status = fs::status(path_, ec);
  if (!fs::exists(status)) {
    text->reset();
    return true;
  }
  if (!fs::is_regular_file(status)) {
    *error = fs::is_directory(status) ? "is a folder" : "is not a regular file";
    return false;
  }
  std::ifstream in(path_, std::ios::binary);
  std::ostringstream content;
  if (in) content << in.rdbuf();
  if (!in || in.bad()) {
    *error = "cannot be read";
    return false;
  }
  *text = content.str();
  return true;
}

bool SettingsFile::Save(const std::string& text, std::string* error) {
  return ReplaceFile(path_, text, error);
}

bool SettingsFile::KeepAside(bool move, std::string* where, std::string* error) {
  std::error_code ec;
  where->clear();
  if (!fs::exists(path_, ec)) return true;
  std::string aside = path_ + ".corrupt";
  for (int i = 1; fs::exists(aside, ec); ++i) aside = path_ + ".corrupt." + std::to_string(i);
  if (move) {
    fs::rename(path_, aside, ec);
  } else {
    fs::copy(path_, aside, fs::copy_options::recursive, ec);
  }
  if (ec) {
    *error = ec.message();
    return false;
  }
  *where = aside;
  return true;
}

FileSettingsStore::FileSettingsStore(const std::string& path)
    : engine::PersistentSettingsStore(std::make_unique<SettingsFile>(path)), path_(path) {}

}  // namespace aquaturn::platform
