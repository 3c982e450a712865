// The player's progress beyond the level being played: the furthest level reached, the fewest
// taps of every level won and the stars they earn, and the taps made on the board now.
//
// The level being played stays under "Level", as it always was. What is new lives in keys of
// its own in the same store, one per fact, so a broken or missing entry costs only itself:
//   "LevelReached"       int  the furthest level number reached (at least "Level")
//   "BestTaps_<n>"       int  the fewest taps of a win of level n (n the level number, not the
//                             layout: level 101 is earned apart from level 1)
// Stars against a level's fewest taps (the `taps_needed` of its layout, its par):
//   three at par or fewer taps; two up to half as many again, at least two more (par 4: up
//   to 6, par 1: up to 3); one for any other win.
#pragma once

#include <map>
#include <string>

#include "engine/component.h"
#include "engine/context.h"
#include "engine/settings_store.h"

namespace aquaturn {

inline constexpr const char* kLevelReachedKey = "LevelReached";
std::string BestTapsKey(int level);

// Stars for a win in `taps` of a level whose fewest is `par`: 1 to 3, or 0 for no win
// (taps below 0).
int StarsFor(int taps, int par);

// Reading and keeping progress in a settings store. A value that is of the wrong type or out
// of range is reported and read as absent; it stays stored until a win replaces it.
class Progress {
 public:
  // The furthest level reached: the largest of "LevelReached", "Level" and 1.
  static int Reached(const engine::SettingsStore& store);
  // The fewest taps of a win of `level`, or -1 when it has none.
  static int BestTaps(const engine::SettingsStore& store, int level);
  // A win of `level` in `taps`: keeps the fewest taps and that the next level is reached.
  // Returns whether the taps are a new best.
  static bool RecordWin(engine::SettingsStore& store, int level, int taps);
};

// Taps made on the board's level since it loaded or was retried: every tap that turns a piece
// is one clockwise quarter turn more on it, so it is the sum over the pieces of how far they
// are turned (or turning) past their start. An undo takes its tap back. 0 with no level.
int TapsOnBoard();

// The layouts' fewest taps, by layout number, for whoever shows stars (the scene fills it).
class LevelPars final : public engine::ComponentBase<LevelPars> {
 public:
  static inline engine::PerGame<LevelPars*> _level_pars{nullptr};
  std::map<int, int> taps_needed;  // layout number -> fewest taps

  void Awake() override { _level_pars = this; }
  ~LevelPars() override {
    if (_level_pars == this) _level_pars = nullptr;
  }
  // The par of a level number (its layout's), or 0 when its layout is unknown.
  static int ParOf(int level);
};

}  // namespace aquaturn
