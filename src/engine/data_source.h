// Where the game's data files come from: a folder, a preloaded package or memory.
#pragma once

#include <map>
#include <string>
#include <utility>

namespace engine {

// The platform gives the game its data files by name ("tuning.json", "level007.json",
// "bend.mask"); the game never sees how they are stored. Reads happen while the game loads,
// never during play.
class DataSource {
 public:
  virtual ~DataSource() = default;

  // The whole file into `bytes`; false and `error` ("WHERE: reason", WHERE as Where(name)
  // gives it) when it is missing or cannot be read to its end. Never throws.
  virtual bool Read(const std::string& name, std::string* bytes, std::string* error) const = 0;
  // Whether something stands under this name, even something Read would refuse (a folder):
  // an optional file that is there but broken must be reported, not skipped.
  virtual bool Exists(const std::string& name) const = 0;
  // How a file of this source is named in messages ("data/levels/level007.json").
  virtual std::string Where(const std::string& name) const = 0;
  // How the source as a whole is named in messages ("data/levels").
  virtual std::string Name() const = 0;
};

// Files held in memory, under a name used in messages; what tests use.
class MemoryDataSource final : public DataSource {
 public:
  explicit MemoryDataSource(std::string name = "memory") : name_(std::move(name)) {}

  void Put(const std::string& name, std::string bytes) { files_[name] = std::move(bytes); }
  void Remove(const std::string& name) { files_.erase(name); }

  bool Read(const std::string& name, std::string* bytes, std::string* error) const override;
  bool Exists(const std::string& name) const override { return files_.count(name) != 0; }
  std::string Where(const std::string& name) const override { return name_ + "/" + name; }
  std::string Name() const override { return name_; }

 private:
  std::string name_;
  std::map<std::string, std::string> files_;
};

}  // namespace engine
