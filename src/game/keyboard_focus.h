// The board with a keyboard: arrow keys move a visible focus from piece to piece, space (or
// enter) turns the focused piece, u undoes.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/context.h"
#include "engine/game_object.h"

namespace aquaturn {

// The front ends turn keys into the control call "Key" with "left", "right", "up", "down",
// "turn" or "undo" (so a recorded play holds them). The focus appears with the first key, on
// the piece nearest the board's middle, and hides when a finger touches the board; an arrow
// moves it to the nearest piece that way (ahead more than aside). "turn" is a tap at the
// focused piece's centre in the next step, through the board's own tap path. Built under the
// canvas as KeyboardFocus/Ring.
class KeyboardFocus final : public engine::ComponentBase<KeyboardFocus> {
 public:
  static inline engine::PerGame<KeyboardFocus*> _keyboard_focus{nullptr};
  engine::GameObject* ring = nullptr;

  void Awake() override { _keyboard_focus = this; }
  ~KeyboardFocus() override;
  void Update() override;

  // False for a key it does not know, or when no level is on the board.
  bool OnKey(const std::string& key);
  bool shown() const { return shown_; }
  int column() const { return column_; }
  int row() const { return row_; }

 private:
  bool Valid() const;
  bool shown_ = false;
  int column_ = -1, row_ = -1;
  const engine::GameObject* level_ = nullptr;
};

KeyboardFocus* BuildKeyboardFocus(engine::GameObject& canvas);

}  // namespace aquaturn
