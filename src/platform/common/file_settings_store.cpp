// The settings file: reading it, replacing it atomically, keeping broken copies aside.
#include "platform/common/file_settings_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

#include "engine/json_text.h"
#include "platform/common/data_folder.h"
#include "platform/common/replace_file.h"

namespace aquaturn::platform {
namespace fs = std::filesystem;
namespace {

// Where a chain of symbolic links ends (the last name need not exist yet); the path itself
// when it is no link or the chain does not end.
std::string LinkTarget(const std::string& path) {
  std::error_code ec;
  fs::path p = path;
  for (int hops = 0; hops < 40; ++hops) {
    if (!fs::is_symlink(fs::symlink_status(p, ec))) return p.string();
    const fs::path to = fs::read_symlink(p, ec);
    if (ec) return path;
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  return path;
}

// An exclusive lock on the folder of `path` while it lives: the writers of one settings file
// read, merge and rename one after another. Without the lock (a folder that cannot be opened)
// the write still goes on.
class FolderLock {
 public:
  explicit FolderLock(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    fd_ = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0) {
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

// The integer "Level" of a store's text, if it has one.
std::optional<int> StoredLevel(const std::string& text) {
  std::optional<nlohmann::json> j = engine::ParseJsonText(text, nullptr);
  if (!j || !j->is_object()) return std::nullopt;
  auto it = j->find("Level");
  int level = 0;
  if (it == j->end() || !engine::JsonToInt(*it, INT32_MIN, INT32_MAX, &level)) return std::nullopt;
  return level;
}

}  // namespace

SettingsFile::SettingsFile(std::string path) : given_(std::move(path)), path_(LinkTarget(given_)) {}

std::string SettingsFile::Name() const {
  return "file " + given_ + (path_ == given_ ? "" : " (a link to " + path_ + ")");
}

bool SettingsFile::Load(std::optional<std::string>* text, std::string* error) {
  std::error_code ec;
  if (!fs::exists(fs::status(path_, ec))) {
    text->reset();
    return true;
  }
  std::string bytes;
  if (!ReadWholeFile(path_, kMaxBytes, "a settings file", &bytes, error)) return false;
  *text = std::move(bytes);
  return true;
}

bool SettingsFile::Save(const std::string& text, std::string* error) {
  if (text.size() > kMaxBytes) {
    // It could not be read back: keep the file that is there.
    *error = "the settings are " + std::to_string(text.size()) + " bytes, more than the " +
             std::to_string(kMaxBytes) + " a settings file can be";
    return false;
  }
  try {
    FolderLock lock(path_);
    // Another game may have written the file since: its higher level stays.
    std::string stored, why;
    std::optional<int> theirs;
    if (ReadWholeFile(path_, kMaxBytes, "a settings file", &stored, &why)) {
      theirs = StoredLevel(stored);
    }
    const std::optional<int> ours = StoredLevel(text);
    if (theirs && *theirs > ours.value_or(1)) {
      engine::MemorySettingsStore merged;
      if (merged.FromJson(text, nullptr)) {
        merged.SetInt("Level", *theirs);
        return ReplaceFile(path_, merged.ToJson() + "\n", error);
      }
    }
    return ReplaceFile(path_, text, error);
  } catch (const std::bad_alloc&) {
    *error = "out of memory";
    return false;
  }
}

bool SettingsFile::KeepAside(bool move, std::string* where, std::string* error) {
  std::error_code ec;
  where->clear();
  if (!fs::exists(fs::symlink_status(path_, ec))) return true;
  std::string aside = path_ + ".corrupt";
  for (int i = 1; fs::exists(fs::symlink_status(aside, ec)); ++i) {
    aside = path_ + ".corrupt." + std::to_string(i);
  }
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
