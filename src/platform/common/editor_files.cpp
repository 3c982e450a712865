// The editor's layout file, threads and proof for front ends with a file system.
#include "platform/common/editor_files.h"

#include <filesystem>
#include <system_error>

#include "engine/log.h"
#include "platform/common/data_folder.h"
#include "platform/common/layout_proof.h"
#include "platform/common/replace_file.h"

namespace aquaturn::platform {

namespace fs = std::filesystem;

std::string DefaultEditorFile(const std::string& settings_path) {
  return (fs::path(settings_path).parent_path() / "my_levels" / "level.json").string();
}

bool PathInside(const std::string& path, const std::string& folder) {
  if (path.empty() || folder.empty()) return false;
  std::error_code ec;
  const fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  const fs::path f = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  if (f.empty()) return false;
  auto pi = p.begin();
  for (auto fi = f.begin(); fi != f.end(); ++fi) {
    if (fi->empty()) continue;  // a trailing separator
    if (pi == p.end() || *pi != *fi) return false;
    ++pi;
  }
  return true;
}

std::string ExportLayoutFile(const EditorFiles& files, const std::string& text,
                             std::string* error) {
  const std::string levels =
      files.game.levels_dir.empty() ? files.game.data_dir + "/levels" : files.game.levels_dir;
  if (files.file.empty() || PathInside(files.file, levels) ||
      PathInside(files.file, files.game.data_dir) || PathInside(files.file, files.settings_path)) {
    *error = (files.file.empty() ? std::string("no file") : files.file) +
             " is the game's own data or settings; choose another file";
    return "";
  }
  std::error_code ec;
  if (fs::path parent = fs::path(files.file).parent_path(); !parent.empty())
    fs::create_directories(parent, ec);
  std::string why;
  if (!ReplaceFile(files.file, text, &why)) {
    *error = files.file + ": " + why;
    return "";
  }
  engine::Log::Info("Editor: exported " + files.file);
  return files.file;
}

std::optional<std::string> ImportLayoutFile(const EditorFiles& files, std::string* error) {
  std::string text, why;
  if (!ReadWholeFile(files.file, kMaxLayoutFileBytes, "a layout file", &text, &why)) {
    *error = files.file + ": " + why;
    return std::nullopt;
  }
  return text;
}

EditorHost FileEditorHost(JobThreads* jobs, std::shared_ptr<const GameData> data,
                          EditorFiles files) {
  EditorHost host;
  host.run_in_background = [jobs](std::function<void()> job) { jobs->Run(std::move(job)); };
  host.prove = [data](const LevelLayout& layout, const std::function<void(double)>& progress,
                      const std::atomic<bool>& stop) {
    return ProveLayoutInOwnGame(*data, layout, kEditorProofSeconds, progress, &stop);
  };
  host.export_layout = [files](const std::string& text, std::string* error) {
    return ExportLayoutFile(files, text, error);
  };
  host.import_layout = [files](std::string* error) { return ImportLayoutFile(files, error); };
  return host;
}

}  // namespace aquaturn::platform
