// The level editor's host for front ends with a file system: its jobs on threads, the water's
// proof in a game of its own, and one layout file for export and import, which is never the
// game's own data nor the player's settings.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "game/game_scene.h"
#include "game/level_editor_panel.h"
#include "platform/common/game_data_files.h"
#include "platform/common/job_threads.h"

namespace aquaturn::platform {

// A layout file is a stranger's: its size is bounded before it is read.
inline constexpr std::uint64_t kMaxLayoutFileBytes = 1 << 20;

struct EditorFiles {
  std::string file;           // where Export writes and Import reads
  GameDataPaths game;         // the game's own data: never written
  std::string settings_path;  // the player's settings file: never written
};

// The file a game keeps beside its settings file: my_levels/level.json in its folder.
std::string DefaultEditorFile(const std::string& settings_path);

// Whether `path` is `folder` or lies inside it, after resolving what can be resolved.
bool PathInside(const std::string& path, const std::string& folder);

// Export: writes `text` to the file (its folder made when missing, the file replaced whole);
// the path, or "" and `error` (the refusal of a path in the game's data or on the settings).
std::string ExportLayoutFile(const EditorFiles& files, const std::string& text, std::string* error);
// Import: the file's text, or nothing and `error` naming the file.
std::optional<std::string> ImportLayoutFile(const EditorFiles& files, std::string* error);

// A host with these files, `jobs` for the threads and `data` for the proof's game; the front
// end adds `share`.
EditorHost FileEditorHost(JobThreads* jobs, std::shared_ptr<const GameData> data,
                          EditorFiles files);

}  // namespace aquaturn::platform
