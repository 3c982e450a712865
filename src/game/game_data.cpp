// Loading and checking the game's data (tuning, build settings, layouts, collision masks).
#include <nlohmann/json.hpp>

#include "engine/json_text.h"
#include "game/game_scene.h"
#include "game/host_name.h"
#include "game/mask_check.h"

namespace aquaturn {
namespace {

std::string ReadBuildSettings(const engine::DataSource& source, const std::string& name,
                              BuildSettings* out) {
  const std::string where = source.Where(name);
  std::string text, error;
  if (!source.Read(name, &text, &error)) return error;
  std::optional<nlohmann::json> root = engine::ParseJsonText(text, &error);
  if (!root) return where + ": " + error;
  if (!root->is_object()) return where + ": must be a JSON object";
  auto host = root->find("web_host");
  if (host == root->end()) return where + ": web_host: missing field";
  if (!host->is_string()) return where + ": web_host: must be a text";
  if (!IsHostName(host->get<std::string>())) {
    std::string shown = host->get<std::string>().substr(0, 80);
    return where + ": web_host: \"" + shown +
           "\" is not a host name (letters, digits, hyphens, single dots)";
  }
  out->web_host = host->get<std::string>();
  return "";
}

// The collision mask of one pipe type; "" when it loaded or an optional mask is absent.
std::string ReadMask(const engine::DataSource& source, const char* name, bool required,
                     std::optional<std::vector<std::uint8_t>>* out) {
  if (!source.Exists(name)) {
    if (!required) return "";
    return source.Where(name) + ": collision mask missing (the build generates it: aquaturn masks)";
  }
  // A folder or an unreadable file in the mask's place is refused like a short mask.
  std::string bytes, error;
  if (!source.Read(name, &bytes, &error)) return error + " (a collision mask)";
  std::vector<std::uint8_t> mask(bytes.begin(), bytes.end());
  if (std::string bad = CheckCollisionMask(mask); !bad.empty())
    return source.Where(name) + ": " + bad;
  *out = std::move(mask);
  return "";
}

}  // namespace

GameDataResult LoadGameData(const GameDataSources& sources) {
  GameData data;
  TuningReadResult tuning = ReadTuning(sources.data, "tuning.json");
  if (!tuning.tuning) return {std::nullopt, tuning.error};
  data.tuning = *tuning.tuning;
  if (std::string e = ReadBuildSettings(sources.data, "build.json", &data.build); !e.empty()) {
    return {std::nullopt, e};
  }
  // Layout numbers may have gaps: a level whose layout is missing is refused when it is played.
  for (int n = 1; n <= 100; ++n) {
    const std::string name = LayoutFileName(n);
    if (!sources.levels.Exists(name)) continue;
    LayoutReadResult layout = ReadLevelLayout(sources.levels, name);
    if (!layout.layout) return {std::nullopt, layout.error};
    data.layouts[n] = std::move(*layout.layout);
  }
  if (data.layouts.empty()) {
    return {std::nullopt, sources.levels.Name() + ": no level layouts (level001.json ..)"};
  }

  data.pipe_colliders.assign(9, std::nullopt);
  struct MaskFile {
    int type;
    const char* name;
    bool required;
  };
  for (const MaskFile& m :
       {MaskFile{kBend, "bend.mask", true}, MaskFile{kJunction, "junction.mask", true},
        MaskFile{kFourWay, "cross.mask", false}}) {
    std::string e = ReadMask(sources.masks, m.name, m.required,
                             &data.pipe_colliders[static_cast<std::size_t>(m.type)]);
    if (!e.empty()) return {std::nullopt, e};
  }
  return {std::move(data), ""};
}

}  // namespace aquaturn
