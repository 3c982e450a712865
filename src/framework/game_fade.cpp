// The fade controller's requests and callbacks, and its animation.
#include "framework/game_fade.h"

#include <algorithm>
#include <utility>

#include "engine/log.h"
#include "engine/time.h"

namespace aquaturn {

void FadeImage::SetColor(engine::Color color) {
  color_ = color;
  Apply();
}

void FadeImage::SetCoverage(float coverage) {
  coverage_ = coverage;
  Apply();
}

void FadeImage::Apply() {
  if (!game_object()) return;
  if (auto* sprite = game_object()->GetComponent<engine::SpriteRenderer>()) {
    sprite->color = {color_.r, color_.g, color_.b, color_.a * coverage_};
    sprite->enabled = coverage_ > 0;
  }
}

GameFade::~GameFade() {
  if (_game_fade == this) {
    _game_fade = nullptr;
    _fade_object = nullptr;
  }
}

void GameFade::Awake() {
  _fade_object = game_object()->Find("Fade");
  _game_fade = this;
  _end_fade_in_function = nullptr;
  _end_fade_out_function = nullptr;
  _is_fading = false;
  if (auto* animator = game_object()->GetComponent<engine::Animator>()) {
    animator->SetEventHandler([this](const std::string& event) {
      if (event == "FadeInEndAnimation") FadeInEndAnimation();
      if (event == "FadeOutEndAnimation") FadeOutEndAnimation();
    });
  }
}

void GameFade::Trigger(const char* trigger) {
  if (auto* animator = game_object()->GetComponent<engine::Animator>())
    animator->SetTrigger(trigger);
}

void GameFade::Begin(engine::Color color, const char* trigger) {
  if (_fade_object) {
    if (auto* image = _fade_object->GetComponent<FadeImage>()) image->SetColor(color);
  }
  Trigger(trigger);
}

void GameFade::Fade(engine::Color color, EndFadeFunction end_fade_in_function,
                    EndFadeFunction end_fade_out_function) {
  GameFade* f = _game_fade;
  if (!f || f->_is_fading) {
    // Not queued: the requester's flow goes on at once, without the picture.
    if (end_fade_in_function) end_fade_in_function();
    if (end_fade_out_function) end_fade_out_function();
    engine::Log::Error(f ? "Already Fading" : "No fade in the scene");
    return;
  }
  f->_is_fading = true;
  f->_fading_2_step = false;
  f->_end_fade_in_function = std::move(end_fade_in_function);
  f->_end_fade_out_function = std::move(end_fade_out_function);
  f->Begin(color, "FadeIn");
}

void GameFade::HalfFade(engine::Color color, EndFadeFunction end_fade_in_function,
                        EndFadeFunction end_fade_out_function) {
  GameFade* f = _game_fade;
  if (!f || f->_is_fading) return;
  f->_is_fading = true;
  f->_fading_2_step = false;
  f->_end_fade_in_function = std::move(end_fade_in_function);
  f->_end_fade_out_function = std::move(end_fade_out_function);
  f->Begin(color, "HalfFadeIn");
}

void GameFade::FadeIn(engine::Color color, EndFadeFunction end_fade_in_function) {
  GameFade* f = _game_fade;
  if (!f || f->_is_fading) {
    if (end_fade_in_function) end_fade_in_function();
    return;
  }
  f->_end_fade_in_function = std::move(end_fade_in_function);
  f->_is_fading = true;
  f->_fading_2_step = true;
  f->Begin(color, "FadeIn");
}

void GameFade::FadeOut(EndFadeFunction end_fade_out_function) {
  GameFade* f = _game_fade;
  if (f && f->_is_fading && f->_fading_2_step) {
    f->_end_fade_out_function = std::move(end_fade_out_function);
    f->Trigger("FadeOut");
    return;
  }
  if (end_fade_out_function) end_fade_out_function();
}

void GameFade::FadeInEndAnimation() { engine::Routines::Start(EndFadeInNextFrame()); }

engine::Routine GameFade::EndFadeInNextFrame() {
  // The covered screen is drawn once before the requester changes what lies under it.
  co_await engine::NextFrame{};
  if (_end_fade_in_function) _end_fade_in_function();
  if (!_fading_2_step) Trigger("FadeOut");
}

void GameFade::FadeOutEndAnimation() {
  // The fade is over before its callback runs, so the callback may start the next fade.
  EndFadeFunction done = std::move(_end_fade_out_function);
  _end_fade_out_function = nullptr;
  _is_fading = false;
  if (done) done();
}

void FadeAnimation::Awake() {
  animator_ = game_object()->GetComponent<engine::Animator>();
  if (engine::GameObject* fade = game_object()->Find("Fade"))
    image_ = fade->GetComponent<FadeImage>();
  if (animator_) {
    seen_fade_in_ = animator_->fired("FadeIn");
    seen_half_fade_in_ = animator_->fired("HalfFadeIn");
    seen_fade_out_ = animator_->fired("FadeOut");
  }
  SetCoverage(0);
}

void FadeAnimation::TakeNewTriggers() {
  if (!animator_) return;
  auto take = [this](const char* name, int* seen, bool* want) {
    const int fired = animator_->fired(name);
    if (fired != *seen) *want = true;
    *seen = fired;
  };
  take("FadeIn", &seen_fade_in_, &want_fade_in_);
  take("HalfFadeIn", &seen_half_fade_in_, &want_half_fade_in_);
  take("FadeOut", &seen_fade_out_, &want_fade_out_);
}

void FadeAnimation::SetCoverage(float coverage) {
  if (image_) image_->SetCoverage(coverage);
}

void FadeAnimation::Update() {
  TakeNewTriggers();
  const float coverage = image_ ? image_->coverage() : 0;
  auto start = [&](State state, float to, float seconds) {
    state_ = state;
    from_ = coverage;
    to_ = to;
    seconds_ = seconds;
    elapsed_ = 0;
  };
  if (state_ == State::kClear && want_fade_in_) {
    want_fade_in_ = false;
    start(State::kCovering, 1, kFadeInSeconds);
  } else if (state_ == State::kClear && want_half_fade_in_) {
    want_half_fade_in_ = false;
    start(State::kCovering, kHalfCoverage, kHalfFadeInSeconds);
  } else if (state_ == State::kCovered && want_fade_out_) {
    want_fade_out_ = false;
    start(State::kUncovering, 0, kFadeOutSeconds);
  }
  if (state_ != State::kCovering && state_ != State::kUncovering) return;

  // Frame time, not the fixed-step clock: a fade moves once per drawn frame.
  elapsed_ += engine::Time::deltaTime();
  const float u = std::clamp(elapsed_ / seconds_, 0.0f, 1.0f);
  const float eased = u * u * (3 - 2 * u);  // smoothstep: no jolt at either end
  SetCoverage(from_ + (to_ - from_) * eased);
  if (u < 1) return;
  if (state_ == State::kCovering) {
    state_ = State::kCovered;
    if (animator_) animator_->FireEvent("FadeInEndAnimation");
  } else {
    state_ = State::kClear;
    if (animator_) animator_->FireEvent("FadeOutEndAnimation");
  }
}

}  // namespace aquaturn
