// Progress: the furthest level, the fewest taps of each level won, their stars, the tap count.
#include "game/progress.h"

#include <algorithm>
#include <limits>

#include "engine/log.h"
#include "engine/scene.h"
#include "game/board/level_objects.h"
#include "game/gameplay.h"

namespace aquaturn {

std::string BestTapsKey(int level) { return "BestTaps_" + std::to_string(level); }

int StarsFor(int taps, int par) {
  if (taps < 0) return 0;
  par = std::max(par, 0);
  if (taps <= par) return 3;
  if (taps <= par + std::max(2, (par + 1) / 2)) return 2;
  return 1;
}

namespace {

// An int under `key`, or `absent` when the key is missing, of another type (the store
// reports that) or below `lowest` (reported here once per key and run).
int ReadInt(const engine::SettingsStore& store, const std::string& key, int lowest, int absent) {
  if (!store.HasKey(key)) return absent;
  constexpr int kWrong = std::numeric_limits<int>::min();
  const int v = store.GetInt(key, kWrong);
  if (v == kWrong) return absent;
  if (v < lowest) {
    engine::Log::Warning("Stored " + key + " " + std::to_string(v) + " is below " +
                         std::to_string(lowest) + "; read as absent");
    return absent;
  }
  return v;
}

}  // namespace

int Progress::Reached(const engine::SettingsStore& store) {
  return std::max({ReadInt(store, kLevelReachedKey, 1, 1), ReadInt(store, "Level", 1, 1), 1});
}

int Progress::BestTaps(const engine::SettingsStore& store, int level) {
  return ReadInt(store, BestTapsKey(level), 0, -1);
}

bool Progress::RecordWin(engine::SettingsStore& store, int level, int taps) {
  if (level < 1 || taps < 0) return false;
  const int best = BestTaps(store, level);
  const bool better = best < 0 || taps < best;
  if (better) store.SetInt(BestTapsKey(level), taps);
  const int next = level == std::numeric_limits<int>::max() ? level : level + 1;
  if (ReadInt(store, kLevelReachedKey, 1, 0) < next) store.SetInt(kLevelReachedKey, next);
  return better;
}

int TapsOnBoard() {
  const engine::GameObject* level = Gameplay::_current_level_object;
  if (!level) return 0;
  long long taps = 0;
  for (const auto& child : level->children()) {
    if (const RotatingPipe* pipe = child->GetComponent<RotatingPipe>())
      taps += pipe->_data._rotating_direction_destination - pipe->_data._direction_start;
  }
  return static_cast<int>(std::clamp<long long>(taps, 0, std::numeric_limits<int>::max()));
}

int LevelPars::ParOf(int level) {
  // The running game's own table, found through its scene, so a game started after another
  // in the same page (a level link's guest game and back) reads its own layouts.
  const LevelPars* pars = _level_pars;
  if (Gameplay::_gameplay && Gameplay::_gameplay->game_object()->scene())
    if (engine::GameObject* o = Gameplay::_gameplay->game_object()->scene()->Find("LevelPars"))
      pars = o->GetComponent<LevelPars>();
  if (!pars) return 0;
  auto it = pars->taps_needed.find(Gameplay::GetRealLevel(level));
  return it == pars->taps_needed.end() ? 0 : it->second;
}

}  // namespace aquaturn
