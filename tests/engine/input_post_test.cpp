// The engine's one door for touches: a finger lifted before any fixed step has read it stays
// down until one has, whichever front end posted it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/input_record.h"

namespace engine {
namespace {

using Kind = InputEvent::Kind;

struct Action {
  enum What { kDown, kMove, kUp, kStepFrame, kIdleFrame } what;
  int finger = 0;
  std::vector<int> down_after;  // the fingers down (Input's list, oldest first) after it
};

struct Case {
  const char* name;
  std::vector<Action> actions;
};

void Apply(Engine& engine, const Action& a) {
  switch (a.what) {
    case Action::kDown:
      engine.Post({Kind::kDown, a.finger, {10.0f * static_cast<float>(a.finger), 5}, {}, {}});
      break;
    case Action::kMove:
      engine.Post({Kind::kMove, a.finger, {1, 1}, {}, {}});
      break;
    case Action::kUp:
      engine.Post({Kind::kUp, a.finger, {}, {}, {}});
      break;
    case Action::kStepFrame:
      engine.RunFrame(0.02);  // exactly one fixed step of 0.02 s
      break;
    case Action::kIdleFrame:
      engine.RunFrame(0);  // a frame with no fixed step
      break;
  }
}

std::vector<int> FingersDown() {
  std::vector<int> ids;
  for (const Touch& t : Input::allTouches()) ids.push_back(t.finger_id);
  return ids;
}

TEST(InputPostTest, EachLiftWaitsUntilAFixedStepHasReadTheFinger) {
  const int m = Input::kMousePointer;
  const Case cases[] = {
      {"a tap inside one frame is held until the frame of the next step",
       {{Action::kDown, 1, {1}}, {Action::kUp, 1, {1}}, {Action::kStepFrame, 0, {}}}},
      {"a frame without a fixed step keeps holding",
       {{Action::kDown, 1, {1}},
        {Action::kUp, 1, {1}},
        {Action::kIdleFrame, 0, {1}},
        {Action::kStepFrame, 0, {}}}},
      {"a touch that lasted a step is lifted at once",
       {{Action::kDown, 1, {1}}, {Action::kStepFrame, 0, {1}}, {Action::kUp, 1, {}}}},
      {"two quick fingers are both held and lifted together",
       {{Action::kDown, 1, {1}},
        {Action::kDown, 2, {1, 2}},
        {Action::kUp, 2, {1, 2}},
        {Action::kUp, 1, {1, 2}},
        {Action::kStepFrame, 0, {}}}},
      {"a finger still down is not lifted by a frame",
       {{Action::kDown, 1, {1}},
        {Action::kDown, 2, {1, 2}},
        {Action::kUp, 2, {1, 2}},
        {Action::kStepFrame, 0, {1}}}},
      {"the mouse is one more pointer, held like a finger",
       {{Action::kDown, m, {m}},
        {Action::kDown, 0, {m, 0}},
        {Action::kUp, m, {m, 0}},
        {Action::kStepFrame, 0, {0}}}},
      {"a finger never put down is neither lifted nor moved, and no later press waits on it",
       {{Action::kDown, 1, {1}},
        {Action::kStepFrame, 0, {1}},
        {Action::kUp, 9, {1}},
        {Action::kMove, 9, {1}},
        {Action::kDown, 9, {1, 9}},
        {Action::kStepFrame, 0, {1, 9}},
        {Action::kUp, 9, {1}}}},
      {"a second lift while the first waits lifts it once",
       {{Action::kDown, 1, {1}},
        {Action::kUp, 1, {1}},
        {Action::kUp, 1, {1}},
        {Action::kStepFrame, 0, {}},
        {Action::kDown, 2, {2}},
        {Action::kStepFrame, 0, {2}}}},
      {"put down again while its lift waits: a new touch at the end, held afresh",
       {{Action::kDown, 1, {1}},
        {Action::kDown, 2, {1, 2}},
        {Action::kUp, 1, {1, 2}},
        {Action::kDown, 1, {2, 1}},
        {Action::kStepFrame, 0, {2, 1}},
        {Action::kUp, 1, {2}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    engine.SetFixedDeltaTime(0.02f);
    for (std::size_t i = 0; i < c.actions.size(); ++i) {
      Apply(engine, c.actions[i]);
      EXPECT_EQ(FingersDown(), c.actions[i].down_after) << "after action " << i;
    }
    // Whatever was held has gone after the next step's frame, and nothing comes back.
    engine.RunFrame(0.02);
    engine.RunFrame(0.02);
    for (const Action& a : c.actions) {
      if (a.what == Action::kUp) {
        for (int id : FingersDown()) EXPECT_NE(id, a.finger) << "lifted finger still down";
      }
    }
  }
}

// A replay puts its fingers down through the records, not through the front end's door: a live
// lift of the same id, which the engine never saw go down, leaves the replayed finger alone.
TEST(InputPostTest, ALiveLiftNeverLiftsAReplayedFinger) {
  Engine engine;
  engine.SetFixedDeltaTime(0.02f);
  InputRecords::SetReplay({{1, {{InputEvent::Kind::kDown, 3, {10, 10}, {}, {}}}}});
  engine.RunFrame(0.02);
  ASSERT_EQ(FingersDown(), std::vector<int>{3});
  engine.Post({Kind::kUp, 3, {}, {}, {}});
  engine.RunFrame(0.02);
  EXPECT_EQ(FingersDown(), std::vector<int>{3});
}

// Control calls come through the same door and reach the next step's record.
TEST(InputPostTest, ACallPostedGoesToTheNextStep) {
  Engine engine;
  engine.SetFixedDeltaTime(0.02f);
  std::vector<std::string> calls;
  InputRecords::SetCallHandler([&calls](const std::string& name, const std::string& argument) {
    calls.push_back(name + ":" + argument);
  });
  engine.Post({Kind::kCall, 0, {}, "OpenSettings", "true"});
  EXPECT_TRUE(calls.empty()) << "calls wait for a step";
  engine.RunFrame(0.02);
  EXPECT_EQ(calls, std::vector<std::string>{"OpenSettings:true"});
}

}  // namespace
}  // namespace engine
