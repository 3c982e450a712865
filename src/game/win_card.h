// The win's moment: a "COMPLETED!" card with the stars and the taps, from the win until the next
// level loads; a tap on it brings the next level at once.
#pragma once

#include "engine/component.h"
#include "engine/game_object.h"

namespace aquaturn {

// Watches the board every frame. When a level is won it keeps the win (Progress::RecordWin:
// the fewest taps and the next level reached) and shows the card; it hides the card when the
// level on the board changes or is retried. The card comes within the win routine: the
// routine's settling and timing are the board's, the card only shows them; the bottom bar
// gives way to it meanwhile. Built under the canvas as
//   Win                      holder (always active; the card under it is shown)
//     Card                   the card, a button: "SkipWin"
//       Title                "COMPLETED!"
//       Star1 .. Star3       the stars earned, gold, or grey when not
//       Taps                 "Taps 7 · fewest 5", and "New best!" when it is one
//       Next                 "Tap for the next level"
class WinCard final : public engine::ComponentBase<WinCard> {
 public:
  engine::GameObject* card = nullptr;

  void Update() override;
  // Shown for a win, and what it showed.
  bool shown() const { return shown_; }
  int stars() const { return stars_; }
  int taps() const { return taps_; }

 private:
  void LayOut();
  bool shown_ = false;
  const engine::GameObject* level_ = nullptr;
  int stars_ = 0;
  int taps_ = 0;
  float shown_at_ = 0;  // unscaled time the card came, for its entrance
};

WinCard* BuildWinCard(engine::GameObject& canvas);

}  // namespace aquaturn
