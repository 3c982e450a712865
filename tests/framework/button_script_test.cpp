// Buttons driven through the engine with touches: animation, click sound and actions.
#include "framework/button_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/render_components.h"
#include "framework/ad_button_script.h"
#include "framework/sound_blaster.h"

namespace aquaturn {
namespace {

constexpr engine::Vec2 kOn{50, 50};    // inside the button's rectangle
constexpr engine::Vec2 kOff{300, 50};  // outside it

// One run of the engine with a button in it; each test or case makes its own.
class ButtonScene {
 public:
  ~ButtonScene() { engine::Audio::SetBackend(nullptr); }

  // A scene with the input module, the click sound and one button at x, y 0..100.
  template <class Button = ButtonScript>
  Button* Build() {
    engine::Audio::SetBackend(&audio_);
    engine::GameObject& root = engine_.scene().root();
    root.CreateChild("EventSystem")->AddComponent<engine::EventSystem>();
    engine::GameObject* sounds = root.CreateChild("SoundBlaster");
    sounds->AddComponent<SoundBlaster>()->_sound_Button_click =
        sounds->CreateChild("click")->AddComponent<engine::AudioSource>("button_click");
    object_ = root.CreateChild("Button");
    object_->AddComponent<engine::UiRect>()->rect = {0, 0, 100, 100};
    animator_ = object_->AddComponent<engine::Animator>();
    auto* button = object_->AddComponent<Button>();
    button->_function.push_back([this] { ++actions_; });
    return button;
  }
  void Start() {
    engine_.Start();
    Frame();
  }
  void Frame() { engine_.RunFrame(1.0 / 60); }
  void Down(engine::Vec2 at) {
    engine::Input::TouchDown(0, at);
    Frame();
  }
  void Move(engine::Vec2 to) {
    engine::Input::TouchMove(0, to);
    Frame();
  }
  void Up() {
    engine::Input::TouchUp(0);
    Frame();
  }
  int clicks() const { return static_cast<int>(audio_.played().size()); }
  // "Normal" or "Pressed": the trigger the button fired last ("" before any).
  const std::string& face() const { return animator_->last_trigger(); }

  engine::Engine engine_;
  engine::RecordingAudio audio_;
  engine::GameObject* object_ = nullptr;
  engine::Animator* animator_ = nullptr;
  int actions_ = 0;
};

class ButtonTest : public ::testing::Test, public ButtonScene {};

// What a player sees and hears after a press or a release.
struct Step {
  std::string face;
  int clicks;
  int actions;
};

TEST(ButtonModesTest, ReleaseAndPressModesClickAndActAtTheirMoment) {
  struct Case {
    const char* name;
    bool invoke_on_release;
    bool interactable;
    Step after_press, after_release;
  };
  const Case cases[] = {
      {"release mode: press is silent, release clicks, the tap acts",
       true,
       true,
       {"Pressed", 0, 0},
       {"Normal", 1, 1}},
      {"press mode: press clicks and acts, release only returns",
       false,
       true,
       {"Pressed", 1, 1},
       {"Normal", 1, 1}},
      {"not interactable, release mode: only the release click",
       true,
       false,
       {"", 0, 0},
       {"Normal", 1, 0}},
      {"not interactable, press mode: nothing at all", false, false, {"", 0, 0}, {"Normal", 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ButtonScene s;
    ButtonScript* button = s.Build();
    button->_invoke_on_release = c.invoke_on_release;
    button->_interactable = c.interactable;
    s.Start();
    s.Down(kOn);
    EXPECT_TRUE(button->_button_down);
    EXPECT_EQ(s.face(), c.after_press.face);
    EXPECT_EQ(s.clicks(), c.after_press.clicks);
    EXPECT_EQ(s.actions_, c.after_press.actions);
    s.Up();
    EXPECT_FALSE(button->_button_down);
    EXPECT_EQ(s.face(), c.after_release.face);
    EXPECT_EQ(s.clicks(), c.after_release.clicks);
    EXPECT_EQ(s.actions_, c.after_release.actions);
  }
}

TEST_F(ButtonTest, DraggingOffAndBackShowsNormalThenPressedAndAReleaseOffClicksWithoutActing) {
  Build();
  Start();
  Down(kOn);
  EXPECT_EQ(face(), "Pressed");
  Move(kOff);
  EXPECT_EQ(face(), "Normal");
  Move(kOn);
  EXPECT_EQ(face(), "Pressed");
  // The switch clears the other trigger before firing: only the latest is left to play.
  EXPECT_EQ(animator_->pending_triggers().back(), "Pressed");
  EXPECT_EQ(std::count(animator_->pending_triggers().begin(), animator_->pending_triggers().end(),
                       "Normal"),
            0);
  Move(kOff);
  Up();
  EXPECT_EQ(face(), "Normal");
  EXPECT_EQ(clicks(), 1);
  EXPECT_EQ(actions_, 0);
}

TEST_F(ButtonTest, SetInteractableFalseReturnsTheAnimationOnlyOnceTheButtonExists) {
  ButtonScript* button = Build();
  button->SetInteractable(false);  // before the scene starts: no animation yet
  EXPECT_EQ(animator_->fired("Normal"), 0);
  button->SetInteractable(true);
  Start();
  Down(kOn);
  EXPECT_EQ(face(), "Pressed");
  button->SetInteractable(false);
  EXPECT_EQ(face(), "Normal");
  Up();
  EXPECT_EQ(actions_, 0);
  EXPECT_EQ(clicks(), 1);
}

TEST_F(ButtonTest, TheAdButtonFollowsTheAdsReadinessEveryFrame) {
  bool ready = false;
  auto* button = Build<AdButtonScript>();
  button->AdIcon = object_->CreateChild("AdIcon");
  button->LoadingIcon = object_->CreateChild("LoadingIcon");
  button->_is_ad_ready = [&ready] { return ready; };
  Start();
  EXPECT_FALSE(button->AdIcon->active_self());
  EXPECT_TRUE(button->LoadingIcon->active_self());
  // No ad: no press animation and no actions, but the release still clicks.
  Down(kOn);
  EXPECT_EQ(face(), "");
  Up();
  EXPECT_EQ(actions_, 0);
  EXPECT_EQ(clicks(), 1);

  ready = true;
  Frame();
  EXPECT_TRUE(button->AdIcon->active_self());
  EXPECT_FALSE(button->LoadingIcon->active_self());
  Down(kOn);
  EXPECT_EQ(face(), "Pressed");
  // The ad goes away while the finger is down: the flag drops without the animation reset.
  ready = false;
  Frame();
  EXPECT_FALSE(button->_interactable);
  EXPECT_EQ(face(), "Pressed");
  Up();
  EXPECT_EQ(actions_, 0);
}

TEST(AdMediationTest, NoRewardedAdIsReadyYet) { EXPECT_FALSE(AdMediation::isRewardedAdReady()); }

}  // namespace
}  // namespace aquaturn
