// The interface's colours, in one place: the faces of the controls, cards and panels, their
// ink, the accents, the marks drawn over the board, and what follows the theme.
#pragma once

#include "engine/vec.h"

namespace aquaturn::ui {

// Faces (buttons, chips, cards, the panels' rows) are light in both themes and keep their ink;
// only what lies straight on the backdrop follows the theme (Theme below). The backdrop itself
// and the board's panel behind the pieces are the renderer's own colours.
namespace palette {

using engine::Color;

// Ink.
inline constexpr Color kInk{0.15f, 0.21f, 0.35f, 1};        // text and icons on light faces
inline constexpr Color kSoftInk{0.42f, 0.47f, 0.58f, 1};    // a card's second lines
inline constexpr Color kOnColor{1, 1, 1, 1};                // text on a coloured face
inline constexpr Color kLockedInk{0.66f, 0.69f, 0.75f, 1};  // a level not reached yet

// Faces.
inline constexpr Color kChip{1, 1, 1, 0.94f};         // the bars' label and round buttons
inline constexpr Color kCard{1, 1, 1, 1};             // the settings panel's and the map's cards
inline constexpr Color kWinCard{1, 1, 1, 0.97f};      // the win's card, over the board's backdrop
inline constexpr Color kRow{0.93f, 0.95f, 0.98f, 1};  // rows, chips and open cells on a card
inline constexpr Color kLocked{0.86f, 0.88f, 0.91f, 1};     // a map cell not reached yet
inline constexpr Color kQuiet{0.80f, 0.83f, 0.88f, 1};      // a star not earned, a button loading
inline constexpr Color kSwitchOff{0.62f, 0.66f, 0.74f, 1};  // a toggle's icon when off
// Dims the board and takes every touch while a panel is open.
inline constexpr Color kBacking{0.07f, 0.11f, 0.21f, 0.86f};
// The tutorial's "Tap to turn" label: the backing's blue, a little denser.
inline constexpr Color kTutorialLabel{0.07f, 0.11f, 0.21f, 0.88f};

// Accents.
inline constexpr Color kAccent{0.22f, 0.52f, 0.93f, 1};  // links, the chosen chip, the level now
inline constexpr Color kHint{1.0f, 0.66f, 0.16f, 1};     // the hint (and ad) button, its badge
inline constexpr Color kClose{0.94f, 0.40f, 0.40f, 1};   // a panel's close button
inline constexpr Color kGold{1.0f, 0.74f, 0.16f, 1};     // an earned star
inline constexpr Color kBest{0.20f, 0.66f, 0.42f, 1};    // "New best!"

// Marks over the board.
inline constexpr Color kFocus{1.0f, 0.84f, 0.22f, 1};   // the keyboard's focus, the hint's ring
inline constexpr Color kBolts{0.62f, 0.65f, 0.71f, 1};  // the bolts of a piece that never turns
// The ghost of the water's way: the water's own blue, pale and half seen, over the pieces.
inline constexpr Color kWay{0.55f, 0.86f, 1.0f, 0.62f};
inline constexpr Color kHand{1, 1, 1, 1};  // the tutorial's hand

}  // namespace palette

// What changes with the system's theme: ink straight on the backdrop (the tap counter).
struct Theme {
  engine::Color on_backdrop;
};

constexpr Theme ThemeFor(bool light) {
  return light ? Theme{palette::kInk} : Theme{{1, 1, 1, 0.92f}};
}

}  // namespace aquaturn::ui
