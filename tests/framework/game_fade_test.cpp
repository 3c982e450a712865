// The fade controller driven through the engine: callbacks, their frames, and the covers drawn.
#include "framework/game_fade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/time.h"
#include "game/presentation_scene.h"

namespace aquaturn {
namespace {

// Each test starts fades through the static GameFade calls, steps the engine one fixed frame at a
// time, and compares what the callbacks recorded with what the cover sprite draws. Callbacks made
// by Note append to shared vectors, so their order and frame can be checked after the run.
// GameFade is reached through one static instance, which SetUp builds before the engine starts.
constexpr double kFrame = 1.0 / 60;
constexpr engine::Color kBlack{0, 0, 0, 1};

class GameFadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fade_object_ = BuildGameFade(engine_.scene().root().CreateChild("Canvas"));
    image_ = fade_object_->Find("Fade")->GetComponent<FadeImage>();
    engine_.Start();
  }

  // Runs frames until `done` or `limit` frames; returns the frames run.
  int RunUntil(const std::function<bool()>& done, int limit = 300) {
    // The condition is checked only after a frame has run, so at least one frame always passes.
    // Reaching the limit returns the same value as succeeding on the last frame, so callers check
    // the state afterwards. The default 300 frames are 5 s.
    for (int i = 1; i <= limit; ++i) {
      engine_.RunFrame(kFrame);
      if (done()) return i;
    }
    return limit;
  }
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) engine_.RunFrame(kFrame);
  }
  // A callback that records its name, the frame and how much of the screen was covered.
  EndFadeFunction Note(std::string name) {
    // The name is copied into the callback, while coverage and frame number are read when it runs.
    // It also holds the fixture pointer, so it must not outlive the test.
    return [this, name] {
      calls_.push_back(name);
      coverage_at_call_.push_back(image_->coverage());
      frame_at_call_.push_back(engine::Time::frameCount());
    };
  }
  bool Fading() const { return GameFade::_game_fade->_is_fading; }
  float Drawn() const {
    auto* sprite = fade_object_->Find("Fade")->GetComponent<engine::SpriteRenderer>();
    // A disabled sprite counts as 0 whatever alpha it still holds, so 0 means nothing visible in
    // either case.
    return sprite->enabled ? sprite->color.a : 0;
  }

  engine::Engine engine_;
  engine::LogRecorder log_;
  engine::GameObject* fade_object_ = nullptr;
  FadeImage* image_ = nullptr;
  std::vector<std::string> calls_;
  // Filled in step with calls_, so index 0 belongs to the first callback. Tests that clear calls_
  // lose that match and must not index these two vectors.
  std::vector<float> coverage_at_call_;
  std::vector<long long> frame_at_call_;
};

TEST_F(GameFadeTest, OneStepFadeCoversWaitsOneFrameThenUncoversByItself) {
  long long covered_frame = -1;
  auto* animator = fade_object_->GetComponent<engine::Animator>();
  GameFade::Fade({0.2f, 0.4f, 0.6f, 0.8f}, Note("in"), Note("out"));
  EXPECT_TRUE(Fading());
  EXPECT_EQ(animator->last_trigger(), "FadeIn");
  RunUntil([&] {
    // Only the first fully covered frame is kept; the -1 start value marks that none has been
    // seen.
    if (covered_frame < 0 && image_->coverage() == 1) covered_frame = engine::Time::frameCount();
    return !calls_.empty();
  });
  ASSERT_EQ(calls_, std::vector<std::string>{"in"});
  // Fully covered in the colour asked for, drawn for one frame before the callback.
  EXPECT_EQ(frame_at_call_[0], covered_frame + 1);
  EXPECT_FLOAT_EQ(coverage_at_call_[0], 1);
  // Drawn alpha is coverage times the requested alpha: 1 * 0.8 = 0.8.
  EXPECT_FLOAT_EQ(Drawn(), 0.8f);
  EXPECT_EQ(image_->color(), (engine::Color{0.2f, 0.4f, 0.6f, 0.8f}));
  // The uncovering is triggered in the same frame as the first callback, with no FadeOut call from
  // the test.
  EXPECT_EQ(animator->last_trigger(), "FadeOut");
  EXPECT_TRUE(Fading());

  RunUntil([&] { return calls_.size() == 2; });
  EXPECT_EQ(calls_, (std::vector<std::string>{"in", "out"}));
  EXPECT_FLOAT_EQ(coverage_at_call_[1], 0);
  EXPECT_EQ(Drawn(), 0);
  EXPECT_FALSE(Fading());
  // The clips take their lengths in frame time (0.35 s each way, one frame covered).
  EXPECT_NEAR((frame_at_call_[1] - frame_at_call_[0]) * kFrame, FadeAnimation::kFadeOutSeconds,
              2 * kFrame);
  EXPECT_EQ(log_.lines().size(), 0u);
}

TEST_F(GameFadeTest, RequestsDuringARunningFade) {
  // What each request does while a one-step fade is running: the callbacks it runs at once
  // and whether "Already Fading" is logged.
  struct Case {
    const char* request;
    // HalfFade has an empty list because its callbacks are dropped: they run neither now nor when
    // the running fade ends.
    std::vector<std::string> at_once;
    bool logged;
  };
  const std::vector<Case> cases = {
      {"Fade", {"in2", "out2"}, true},
      {"HalfFade", {}, false},
      {"FadeIn", {"in2"}, false},
      {"FadeOut", {"out2"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    calls_.clear();
    log_.Clear();
    GameFade::Fade(kBlack, Note("in"), Note("out"));
    // Three frames are 0.05 s, too early for the first fade to have covered the screen, so "in"
    // has not run yet.
    RunFrames(3);
    const std::string r = c.request;
    if (r == "Fade") GameFade::Fade(kBlack, Note("in2"), Note("out2"));
    if (r == "HalfFade") GameFade::HalfFade(kBlack, Note("in2"), Note("out2"));
    if (r == "FadeIn") GameFade::FadeIn(kBlack, Note("in2"));
    if (r == "FadeOut") GameFade::FadeOut(Note("out2"));
    // No frame runs between the request and this check, so these callbacks came from inside the
    // call itself.
    EXPECT_EQ(calls_, c.at_once);
    EXPECT_EQ(log_.Count("Already Fading"), c.logged ? 1 : 0);
    if (c.logged) {
      EXPECT_EQ(log_.lines()[0].level, engine::LogLevel::kError);
    }
    // The running fade completes normally, with its own callbacks.
    RunUntil([&] { return !Fading(); });
    std::vector<std::string> expected = c.at_once;
    expected.push_back("in");
    expected.push_back("out");
    EXPECT_EQ(calls_, expected);
    EXPECT_EQ(Drawn(), 0);
  }
}

TEST_F(GameFadeTest, TwoStepFadeStaysCoveredUntilFadeOut) {
  GameFade::FadeIn(kBlack, Note("in"));
  RunUntil([&] { return !calls_.empty(); });
  EXPECT_EQ(calls_, std::vector<std::string>{"in"});
  RunFrames(120);  // two seconds later still covered
  EXPECT_FLOAT_EQ(Drawn(), 1);
  // The fading flag spans both steps, including the covered wait between them.
  EXPECT_TRUE(Fading());
  GameFade::FadeOut(Note("out"));
  RunUntil([&] { return !Fading(); });
  EXPECT_EQ(calls_, (std::vector<std::string>{"in", "out"}));
  EXPECT_EQ(Drawn(), 0);
}

TEST_F(GameFadeTest, FadeOutWithNothingRunningCallsBackAtOnce) {
  GameFade::FadeOut(Note("out"));
  EXPECT_EQ(calls_, std::vector<std::string>{"out"});
  // One more second shows that no fade was started late by the call.
  RunFrames(60);
  EXPECT_EQ(Drawn(), 0);
  EXPECT_FALSE(Fading());
}

// The two-step fade runs first to show that its wait for FadeOut does not carry over into the
// HalfFade that follows.
TEST_F(GameFadeTest, HalfFadeAfterATwoStepFadeUncoversByItself) {
  GameFade::FadeIn(kBlack, Note("in"));
  RunUntil([&] { return !calls_.empty(); });
  GameFade::FadeOut(Note("out"));
  RunUntil([&] { return !Fading(); });
  calls_.clear();
  float most = 0;
  GameFade::HalfFade(kBlack, Note("half_in"), Note("half_out"));
  RunUntil([&] {
    // Black has alpha 1, so the peak drawn alpha equals the peak coverage.
    most = std::max(most, Drawn());
    return !Fading();
  });
  EXPECT_EQ(calls_, (std::vector<std::string>{"half_in", "half_out"}));
  EXPECT_FLOAT_EQ(most, FadeAnimation::kHalfCoverage);  // a partial cover
  EXPECT_EQ(Drawn(), 0);
}

TEST_F(GameFadeTest, TheFadeOutCallbackMayStartTheNextFade) {
  GameFade::Fade(kBlack, Note("in"), [this] {
    calls_.push_back("out");
    GameFade::Fade(kBlack, Note("in2"), Note("out2"));
  });
  RunUntil([&] { return calls_.size() == 4; }, 600);
  EXPECT_EQ(calls_, (std::vector<std::string>{"in", "out", "in2", "out2"}));
  // This check is the one that tells the outcomes apart. A refused second fade would run "in2" and
  // "out2" at once and give the same order in calls_, but would log the error. It holds only if
  // the fading flag is cleared before the fade-out callback runs.
  EXPECT_EQ(log_.Count("Already Fading"), 0);
  EXPECT_FALSE(Fading());
}

}  // namespace
}  // namespace aquaturn
