// The interface: level label, settings button and panel, retry and the rewarded-ad button.
#pragma once

#include "engine/component.h"
#include "engine/device.h"
#include "engine/game_object.h"

namespace aquaturn {

// The objects the rest of the scene is given (Gameplay's panel and toggle faces, the board's
// canvas with the label at "UpperUI/Level/Text").
struct InterfaceObjects {
  engine::GameObject* canvas = nullptr;
  engine::GameObject* settings = nullptr;
  engine::GameObject* sound_on = nullptr;
  engine::GameObject* sound_off = nullptr;
  engine::GameObject* vibration_on = nullptr;
  engine::GameObject* vibration_off = nullptr;
  engine::GameObject* level_map = nullptr;  // the level map's panel
};

// Builds the canvas and the interface input module under `root`. The canvas, in drawing order:
//   Hint                      the rewarded hint's ring on the piece to turn (HintMarker)
//   UpperUI/Level/Text        the level label ("Level " + number, set by the board)
//   UpperUI/SettingsButton    opens the panel
//   UpperUI/MapButton         opens the level map
//   UpperUI/Taps              the taps made on this level, and its fewest (TapCounter)
//   LowerUI/RetryButton       resets the level
//   LowerUI/UndoButton        takes back the last tap (and the two-finger tap, UndoGesture)
//   LowerUI/AdButton          with an ad service: the rewarded ad, with AdIcon and LoadingIcon,
//                             whose reward is a hint
//   LowerUI/HintButton        without one: the hint, free
//   Settings                  the panel (inactive until opened): its backing dims the board;
//     Card/Title, SoundOn, SoundOff, VibrationOn, VibrationOff (one face of each toggle is
//     shown; tapping it switches), PrivacyButton, TermsButton, CloseButton
//   Win                       the win's card (WinCard)
//   Map                       the level map (LevelMap), inactive until opened
//   AdPlaceholder             a test ad's full-screen card while one shows (AdPlaceholderView)
// The game's buttons act through the step's input record, by the names of control_calls.h.
InterfaceObjects BuildInterface(engine::GameObject& root, bool with_ads = false);

// Where the two bars sit this frame: around the board as the camera shows it, inside the safe
// area. The top bar's upper edge is `top`, the bottom bar's lower edge `bottom`; both run
// from `left` to `right`, the board's own width (at least the width their controls need).
// Where the board leaves less room above or below than the bars need (a wide window: the
// board then fills the height), `unit` shrinks them to fit; elsewhere it is UnitFor.
//
// Beside (a landscape phone, a wide window, where the board fills the height and the bars
// would have to shrink): the bars stand in two columns at full size, the left one ending at
// `left` (the map and the level label at the top, retry and undo at the bottom), the right one
// starting at `right` (the settings at the top, the hint at the bottom), both from `top` down
// to `bottom`.
struct HudFrame {
  float unit = 1;
  float top = 0, bottom = 0, left = 0, right = 0;
  bool beside = false;
  bool has_board = false;
  engine::Rect board;  // the board's panel on the screen, when a level is on it
  // Design units of the bars: the margin at the safe area's edges, the round buttons (also the
  // bottom bar's height), the top bar with the tap counter under it, the gap to the board,
  // the narrowest the bars may be for their controls, the level label's width above the board
  // and beside it, and the width the left column needs beside the board (map, gap, label).
  static constexpr float kMargin = 10, kButton = 48, kTopBlock = 67, kGap = 8, kMinWidth = 292;
  static constexpr float kLabel = 150, kSideLabel = 190;
  static constexpr float kSide = kButton + kMargin + kSideLabel;
};
HudFrame FitHud(const engine::DeviceInfo& device);

// Places every control of the canvas for the screen and its safe area, every frame, so a
// rotation, a resized window or a board of another size lays it out again. Sizes follow a
// 360 x 640 design scaled to the safe area, so the interface looks the same on any phone; the
// bars close around the board (FitHud) and never lie over it.
class InterfaceLayout final : public engine::ComponentBase<InterfaceLayout> {
 public:
  void Awake() override { LayOut(); }
  void Update() override { LayOut(); }
  void LayOut();
  // Design units to screen pixels for this screen.
  static float UnitFor(const engine::DeviceInfo& device);
};

}  // namespace aquaturn
