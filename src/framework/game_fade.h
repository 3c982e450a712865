// The full-screen fade: covers the screen with a coloured image and calls back when covered and
// when clear again.
#pragma once

#include <functional>

#include "engine/component.h"
#include "engine/context.h"
#include "engine/game_object.h"
#include "engine/render_components.h"
#include "engine/routine.h"
#include "engine/vec.h"

namespace aquaturn {

using EndFadeFunction = std::function<void()>;

// The fade image, the child "Fade" of the fade object: the colour a requester asks for, and how
// much of it the animation shows (0 clear .. 1 fully covered). Drawn by its sprite "fade".
class FadeImage final : public engine::ComponentBase<FadeImage> {
 public:
  void SetColor(engine::Color color);
  void SetCoverage(float coverage);
  engine::Color color() const { return color_; }
  float coverage() const { return coverage_; }

 private:
  void Apply();
  engine::Color color_{0, 0, 0, 1};
  float coverage_ = 0;
};

// One fade at a time. A one-step fade (Fade, HalfFade) covers, calls back, waits one frame
// and uncovers by itself; a two-step fade (FadeIn) stays covered until FadeOut.
class GameFade final : public engine::ComponentBase<GameFade> {
 public:
  static inline engine::PerGame<GameFade*> _game_fade{nullptr};
  static inline engine::PerGame<engine::GameObject*> _fade_object{nullptr};

  EndFadeFunction _end_fade_in_function;
  EndFadeFunction _end_fade_out_function;
  bool _is_fading = false;
  bool _fading_2_step = false;

  GameFade() = default;
  GameFade(const GameFade&) = default;
  ~GameFade() override;

  void Awake() override;

  static void Fade(engine::Color color, EndFadeFunction end_fade_in_function,
                   EndFadeFunction end_fade_out_function);
  // A partial cover, otherwise like Fade; ignored while a fade runs.
  static void HalfFade(engine::Color color, EndFadeFunction end_fade_in_function,
                       EndFadeFunction end_fade_out_function);
  static void FadeIn(engine::Color color, EndFadeFunction end_fade_in_function);
  static void FadeOut(EndFadeFunction end_fade_out_function);

  // Animation events: the fade-in (full or half) has covered, the fade-out has cleared.
  void FadeInEndAnimation();
  void FadeOutEndAnimation();

 private:
  void Begin(engine::Color color, const char* trigger);
  void Trigger(const char* trigger);
  engine::Routine EndFadeInNextFrame();
};

// The fade's animation state machine on the fade object: it follows the triggers "FadeIn",
// "HalfFadeIn" and "FadeOut" of the object's Animator, moves the image's coverage over the
// clip lengths below in real time, and fires the events "FadeInEndAnimation" and
// "FadeOutEndAnimation" when a clip ends. Like an animation state machine, a trigger waits
// until the current state has a transition for it.
class FadeAnimation final : public engine::ComponentBase<FadeAnimation> {
 public:
  static constexpr float kFadeInSeconds = 0.35f;
  static constexpr float kHalfFadeInSeconds = 0.25f;
  static constexpr float kHalfCoverage = 0.5f;  // how much of the screen colour a half fade shows
  static constexpr float kFadeOutSeconds = 0.35f;

  enum class State { kClear, kCovering, kCovered, kUncovering };

  void Awake() override;
  void Update() override;
  State state() const { return state_; }

 private:
  void TakeNewTriggers();
  void SetCoverage(float coverage);

  engine::Animator* animator_ = nullptr;
  FadeImage* image_ = nullptr;
  int seen_fade_in_ = 0, seen_half_fade_in_ = 0, seen_fade_out_ = 0;
  bool want_fade_in_ = false, want_half_fade_in_ = false, want_fade_out_ = false;
  State state_ = State::kClear;
  float from_ = 0, to_ = 0, seconds_ = 0, elapsed_ = 0;
};

}  // namespace aquaturn
