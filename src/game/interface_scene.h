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

// Places every control of the canvas for the screen and its safe area, every frame, so a
// rotation or a resized window lays it out again. Sizes follow a 360 x 640 design scaled to
// the safe area, so the interface looks the same on any phone and stays clear of the board
// on tablets.
class InterfaceLayout final : public engine::ComponentBase<InterfaceLayout> {
 public:
  void Awake() override { LayOut(); }
  void Update() override { LayOut(); }
  void LayOut();
  // Design units to screen pixels for this screen.
  static float UnitFor(const engine::DeviceInfo& device);
};

}  // namespace aquaturn
