// The loop: fixed steps between frames, the clocks, and the component lifecycle order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/time.h"

namespace engine {
namespace {

// Writes every hook it receives into a shared journal.
class Journal final : public ComponentBase<Journal> {
 public:
  Journal(std::vector<std::string>* out, std::string tag) : out_(out), tag_(std::move(tag)) {}
  void Awake() override { Add("Awake"); }
  void OnEnable() override { Add("OnEnable"); }
  void OnDisable() override { Add("OnDisable"); }
  void Start() override { Add("Start"); }
  void Update() override { Add("Update"); }
  void FixedUpdate() override { Add("FixedUpdate@" + std::to_string(Time::time())); }
  void OnApplicationPause(bool paused) override { Add(paused ? "Pause" : "Resume"); }

 private:
  void Add(const std::string& what) { out_->push_back(tag_ + "." + what); }
  std::vector<std::string>* out_;
  std::string tag_;
};

TEST(LoopTest, FixedStepsFallBetweenFramesZeroOneOrSeveralAtATime) {
  struct Case {
    double frame;
    float step;
    std::vector<int> steps_per_frame;
  };
  const Case cases[] = {
      {1.0 / 60, 0.02f, {0, 1, 1, 1, 1, 1, 0, 1}},  // 50 steps a second under 60 frames
      {0.02, 0.02f, {1, 1, 1, 1}},                  // equal lengths never lose a step to rounding
      {1.0 / 60, 1.0f / 60, std::vector<int>(300, 1)},  // nor does a float step of 1/60 s
      {0.05, 0.02f, {2, 3, 2, 3}},                      // a slow frame catches up with several
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    Engine engine;
    engine.SetFixedDeltaTime(c.step);
    engine.Start();
    std::vector<int> got;
    for (std::size_t i = 0; i < c.steps_per_frame.size(); ++i) {
      long long before = engine.fixed_steps();
      engine.RunFrame(c.frame);
      got.push_back(static_cast<int>(engine.fixed_steps() - before));
    }
    EXPECT_EQ(got, c.steps_per_frame);
  }
}

TEST(LoopTest, GameTimeInsideAFixedStepIsTheStepClock) {
  std::vector<std::string> journal;
  Engine engine;
  engine.SetFixedDeltaTime(0.02f);
  engine.scene().root().CreateChild("a")->AddComponent<Journal>(&journal, "a");
  engine.Start();
  journal.clear();
  engine.RunFrame(0.05);
  ASSERT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal[0], "a.FixedUpdate@" + std::to_string(0.02f));
  EXPECT_EQ(journal[1], "a.FixedUpdate@" + std::to_string(0.04f));
  EXPECT_EQ(journal[2], "a.Update");
  EXPECT_FLOAT_EQ(Time::time(), 0.05f) << "outside the step the clock is the frame's";
}

TEST(LoopTest, AStalledFrameMovesGameTimeOnlyByTheLimitButRealTimeFully) {
  Engine engine;
  engine.SetMaximumDeltaTime(0.25f);
  engine.Start();
  engine.RunFrame(3.0);
  EXPECT_FLOAT_EQ(Time::time(), 0.25f);
  EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 3.0f);
  EXPECT_FLOAT_EQ(Time::unscaledTime(), 3.0f);
}

TEST(SceneTest, EveryObjectWakesBeforeAnyStartsAndLateActivationWakesThen) {
  std::vector<std::string> journal;
  Engine engine;
  GameObject* a = engine.scene().root().CreateChild("a");
  a->AddComponent<Journal>(&journal, "a");
  GameObject* b = a->CreateChild("b");
  b->AddComponent<Journal>(&journal, "b");
  GameObject* hidden = engine.scene().root().CreateChild("hidden");
  hidden->AddComponent<Journal>(&journal, "h");
  hidden->SetActive(false);
  engine.Start();
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable",
                                               "a.Start", "b.Start"}));
  journal.clear();
  hidden->SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"h.Awake", "h.OnEnable"}));
  journal.clear();
  engine.RunFrame(0.001);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Update", "b.Update", "h.Start", "h.Update"}));
  journal.clear();
  a->SetActive(false);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.OnDisable", "b.OnDisable"}));
  journal.clear();
  a->SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.OnEnable", "b.OnEnable"}))
      << "a second activation does not wake again";
  journal.clear();
  engine.Pause(true);
  engine.Pause(false);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Pause", "b.Pause", "h.Pause", "a.Resume",
                                               "b.Resume", "h.Resume"}));
}

TEST(SceneTest, ARemovedChildIsDisabledLeavesTheSceneAndIsNoLongerVisited) {
  std::vector<std::string> journal;
  Engine engine;
  GameObject* levels = engine.scene().root().CreateChild("levels");
  GameObject* shown = levels->CreateChild("shown");
  shown->AddComponent<Journal>(&journal, "s");
  shown->CreateChild("piece")->AddComponent<Journal>(&journal, "p");
  GameObject* hidden = levels->CreateChild("hidden");
  hidden->AddComponent<Journal>(&journal, "h");
  hidden->SetActive(false);
  GameObject* after = levels->CreateChild("after");
  after->AddComponent<Journal>(&journal, "a");
  engine.Start();
  engine.RunFrame(0.001);
  journal.clear();

  std::unique_ptr<GameObject> out = levels->RemoveChild(shown);
  ASSERT_EQ(out.get(), shown);
  EXPECT_EQ(journal, (std::vector<std::string>{"s.OnDisable", "p.OnDisable"}));
  EXPECT_EQ(out->parent(), nullptr);
  EXPECT_EQ(out->scene(), nullptr);
  EXPECT_EQ(out->Find("piece")->scene(), nullptr);
  journal.clear();
  EXPECT_NE(levels->RemoveChild(hidden), nullptr);
  EXPECT_TRUE(journal.empty()) << "an inactive child was disabled already";
  EXPECT_EQ(levels->RemoveChild(out.get()), nullptr) << "no longer a child";
  EXPECT_EQ(engine.scene().root().RemoveChild(after), nullptr) << "not a direct child";
  out.reset();
  engine.RunFrame(0.001);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Update"}));
  ASSERT_EQ(levels->children().size(), 1u);
  EXPECT_EQ(levels->children()[0].get(), after);
}

TEST(SceneTest, LookupByNameAndChildPath) {
  Engine engine;
  GameObject* piece = engine.scene().root().CreateChild("Piece");
  GameObject* turning = piece->CreateChild("PipeObject");
  GameObject* front = turning->CreateChild("PipeObject1")->CreateChild("Front");
  EXPECT_EQ(piece->Find("PipeObject"), turning);
  EXPECT_EQ(piece->Find("PipeObject/PipeObject1/Front"), front);
  EXPECT_EQ(engine.scene().Find("Piece/PipeObject"), turning);
  EXPECT_EQ(piece->Find("PipeObject/Front"), nullptr);
  EXPECT_EQ(piece->Find("Pipe"), nullptr) << "names match whole, not by prefix";
}

TEST(SceneTest, TransformsComposeThroughParentsAndCopiesAreDeep) {
  Engine engine;
  GameObject* parent = engine.scene().root().CreateChild("parent");
  parent->transform().position = {1, 2, 0};
  parent->transform().rotation = 90;
  parent->transform().scale = {2, 2, 1};
  GameObject* child = parent->CreateChild("child");
  child->transform().position = {1, 0, 3};
  child->transform().rotation = 45;
  Vec3 w = child->WorldPosition();
  EXPECT_NEAR(w.x, 1, 1e-5);
  EXPECT_NEAR(w.y, 4, 1e-5);
  EXPECT_NEAR(w.z, 3, 1e-5);
  EXPECT_FLOAT_EQ(child->WorldRotation(), 135);
  child->SetWorldPosition({0, 0, 0});
  EXPECT_NEAR(child->WorldPosition().x, 0, 1e-5);
  EXPECT_NEAR(child->WorldPosition().y, 0, 1e-5);

  std::vector<std::string> journal;
  child->AddComponent<Journal>(&journal, "c");
  std::unique_ptr<GameObject> copy = parent->Clone();
  ASSERT_NE(copy->Find("child"), nullptr);
  EXPECT_NE(copy->Find("child"), child);
  EXPECT_EQ(copy->Find("child")->GetComponent<Journal>()->game_object(), copy->Find("child"));
  float before = child->transform().position.x;
  copy->Find("child")->transform().position.x = 9;
  EXPECT_FLOAT_EQ(child->transform().position.x, before) << "the original is untouched";
}

}  // namespace
}  // namespace engine
