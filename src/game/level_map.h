// The level map: every level reached, to play again, with the stars each has earned; and the
// tap counter on the board.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/context.h"
#include "engine/game_object.h"

namespace aquaturn {

// An entry of the map besides the levels (a level editor, a daily puzzle): a button in the
// map's bottom row with its label, which runs `action` (best a ui::Control, so a recorded play
// holds the tap). The map lists MapEntries() when it is built; AddEntry adds one later.
struct MapEntry {
  std::string name;   // the button's object name under "Map/Panel/Card/Entries"
  std::string label;  // its text, through the translation pass
  std::function<void()> action;
};

// The entries every game's map carries, in order: add new ones here.
std::vector<MapEntry> MapEntries();

// Built under the canvas as
//   Map                        holder (always active; the panel under it is shown)
//     Panel                    the panel: a backing over the whole screen (Gameplay::_level_map)
//       Card/Title             "Levels"
//       Card/Cell0 .. Cell19   one page of levels: the number, Star1..Star3; a level not
//                              reached is greyed and takes no tap; the level being played
//                              is blue. A tap plays that level ("PlayLevel").
//       Card/Previous, Next    the pages (shown when there is one that way)
//       Card/Page              "1-20"
//       Card/Entries/<name>    the entries (MapEntry)
//       Card/CloseButton
class LevelMap final : public engine::ComponentBase<LevelMap> {
 public:
  static constexpr int kColumns = 4;
  static constexpr int kRows = 5;
  static constexpr int kPerPage = kColumns * kRows;
  static inline engine::PerGame<LevelMap*> _level_map{nullptr};

  engine::GameObject* panel = nullptr;

  void Awake() override { _level_map = this; }
  ~LevelMap() override;
  void Update() override;

  // Opens the map on the page of the level being played, or closes it.
  void Open(bool open);
  // Shows the page that starts at level `first` (1, 21, 41, ...).
  void ShowPage(int first);
  int first() const { return first_; }
  void AddEntry(MapEntry entry);

 private:
  void Refresh();
  void LayOut();
  int first_ = 1;
  int entries_ = 0;
};

LevelMap* BuildLevelMap(engine::GameObject& canvas);
void OpenLevelMap(bool open);

// The board's tap counter in the top bar: "Taps 3 · fewest 5" (UpperUI/Taps).
class TapCounter final : public engine::ComponentBase<TapCounter> {
 public:
  void Update() override;
};

}  // namespace aquaturn
