// The browser's touch hold: a tap shorter than a fixed step still reaches the board once.
#include "platform/web/touch_hold.h"

#include <gtest/gtest.h>

#include <vector>

namespace aquaturn::web {
namespace {

struct Event {
  enum Kind { kDown, kUp, kFrame } kind;
  int finger;
  long long steps;  // fixed steps run so far when the event arrives / when the frame ends
};

struct Case {
  const char* name;
  std::vector<Event> events;
  std::vector<int> lifted_now;    // fingers lifted at their up event
  std::vector<int> lifted_later;  // fingers lifted after a frame, in order
};

TEST(TouchHold, LiftsEachFingerOnlyAfterAFixedStepHasSeenIt) {
  const Case cases[] = {
      {"a tap inside one frame is held until the next step",
       {{Event::kDown, 1, 10}, {Event::kUp, 1, 10}, {Event::kFrame, 0, 11}},
       {},
       {1}},
      {"a frame without a fixed step keeps holding",
       {{Event::kDown, 1, 10}, {Event::kUp, 1, 10}, {Event::kFrame, 0, 10}},
       {},
       {}},
      {"a touch that lasted a step is lifted at once",
       {{Event::kDown, 1, 10}, {Event::kFrame, 0, 11}, {Event::kUp, 1, 11}},
       {1},
       {}},
      {"two quick fingers are both held and lifted together",
       {{Event::kDown, 1, 5},
        {Event::kDown, 2, 5},
        {Event::kUp, 2, 5},
        {Event::kUp, 1, 5},
        {Event::kFrame, 0, 6}},
       {},
       {1, 2}},
      {"a finger still down is not lifted by a frame",
       {{Event::kDown, 1, 5}, {Event::kDown, 2, 5}, {Event::kUp, 2, 5}, {Event::kFrame, 0, 6}},
       {},
       {2}},
      {"an unknown finger is lifted at once", {{Event::kUp, 9, 3}}, {9}, {}},
  };
  for (const Case& c : cases) {
    TouchHold hold;
    std::vector<int> now, later;
    for (const Event& e : c.events) {
      switch (e.kind) {
        case Event::kDown:
          hold.Down(e.finger, e.steps);
          break;
        case Event::kUp:
          if (hold.Up(e.finger, e.steps)) now.push_back(e.finger);
          break;
        case Event::kFrame:
          hold.LiftDue(e.steps, [&later](int finger) { later.push_back(finger); });
          break;
      }
    }
    EXPECT_EQ(now, c.lifted_now) << c.name;
    EXPECT_EQ(later, c.lifted_later) << c.name;
    // Each finger is lifted once: a later frame lifts what was still held, then nothing.
    std::vector<int> again;
    hold.LiftDue(1000, [](int) {});
    hold.LiftDue(2000, [&again](int finger) { again.push_back(finger); });
    EXPECT_TRUE(again.empty()) << c.name;
  }
}

}  // namespace
}  // namespace aquaturn::web
