// Pointer events from touches: event order, the record pool, controls over one another.
#include "engine/pointer_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"

namespace engine {
namespace {

// Writes each event it receives as "name.Event".
class EventJournal final : public ComponentBase<EventJournal>, public PointerHandler {
 public:
  explicit EventJournal(std::vector<std::string>* out) : out_(out) {}
  void OnPointerDown(const PointerEventData&) override { Add("Down"); }
  void OnPointerUp(const PointerEventData&) override { Add("Up"); }
  void OnPointerClick(const PointerEventData&) override { Add("Click"); }
  void OnPointerEnter(const PointerEventData&) override { Add("Enter"); }
  void OnPointerExit(const PointerEventData&) override { Add("Exit"); }
  void OnDrag(const PointerEventData&) override { Add("Drag"); }

 private:
  void Add(const char* what) { out_->push_back(game_object()->name() + "." + what); }
  std::vector<std::string>* out_;
};

// Two controls side by side, A at x 0..100 and B at x 200..300, both y 0..100.
class PointerEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject& root = engine_.scene().root();
    events_ = root.CreateChild("EventSystem")->AddComponent<EventSystem>();
    AddControl("A", {0, 0, 100, 100}, 0);
    AddControl("B", {200, 0, 100, 100}, 0);
    engine_.Start();
    Frame();
  }
  GameObject* AddControl(const std::string& name, Rect rect, int layer) {
    GameObject* o = engine_.scene().root().CreateChild(name);
    auto* r = o->AddComponent<UiRect>();
    r->rect = rect;
    r->layer = layer;
    o->AddComponent<EventJournal>(&journal_);
    return o;
  }
  void Frame() { engine_.RunFrame(1.0 / 60); }
  std::vector<std::string> TakeJournal() {
    std::vector<std::string> out;
    out.swap(journal_);
    return out;
  }

  Engine engine_;
  EventSystem* events_ = nullptr;
  std::vector<std::string> journal_;
};

using Journal = std::vector<std::string>;

TEST_F(PointerEventsTest, ATapAndADragDeliverTheirEventsInOrder) {
  Input::TouchDown(0, {50, 50});
  Frame();
  EXPECT_EQ(TakeJournal(), (Journal{"A.Enter", "A.Down"}));
  Input::TouchMove(0, {60, 50});
  Frame();
  EXPECT_EQ(TakeJournal(), (Journal{"A.Drag"}));
  Frame();  // a finger that stays still sends nothing
  EXPECT_EQ(TakeJournal(), Journal{});
  Input::TouchMove(0, {250, 50});
  Frame();
  EXPECT_EQ(TakeJournal(), (Journal{"A.Exit", "B.Enter", "A.Drag"}));
  Input::TouchUp(0);
  Frame();
  // Released over another control: the pressed one hears the release, nobody a tap.
  EXPECT_EQ(TakeJournal(), (Journal{"A.Up", "B.Exit"}));

  Input::TouchDown(0, {250, 50});
  Frame();
  Input::TouchUp(0);
  Frame();
  EXPECT_EQ(TakeJournal(), (Journal{"B.Enter", "B.Down", "B.Up", "B.Click", "B.Exit"}));
}

TEST_F(PointerEventsTest, AFreedRecordIsNeverTakenForTheMousePointer) {
  // Finger 3 taps A and is lifted: its record stays in the pool, free.
  Input::TouchDown(3, {50, 50});
  Frame();
  Input::TouchUp(3);
  Frame();
  ASSERT_EQ(events_->records().size(), 1u);
  EXPECT_FALSE(events_->records()[0].in_use);
  TakeJournal();

  // The mouse, pointer -1, presses B: a new press that reuses the free record, not a move of
  // a pointer that was already down.
  Input::TouchDown(-1, {250, 50});
  Frame();
  EXPECT_EQ(TakeJournal(), (Journal{"B.Enter", "B.Down"}));
  Input::TouchUp(-1);
  Frame();
  EXPECT_EQ(TakeJournal(), (Journal{"B.Up", "B.Click", "B.Exit"}));
  EXPECT_EQ(events_->records().size(), 1u);
}

TEST_F(PointerEventsTest, ThePoolGrowsToTheMostPointersAtOnceAndIsReused) {
  Input::TouchDown(0, {50, 50});
  Input::TouchDown(-1, {250, 50});
  Frame();
  EXPECT_EQ(events_->records().size(), 2u);
  Input::TouchUp(0);
  Frame();
  Input::TouchDown(7, {50, 50});  // takes the record finger 0 left
  Frame();
  EXPECT_EQ(events_->records().size(), 2u);
  Input::TouchUp(-1);
  Input::TouchUp(7);
  Frame();
  EXPECT_EQ(TakeJournal(), (Journal{"A.Enter", "A.Down", "B.Enter", "B.Down", "A.Up", "A.Click",
                                    "A.Exit", "A.Enter", "A.Down", "A.Up", "A.Click", "A.Exit",
                                    "B.Up", "B.Click", "B.Exit"}));
}

TEST_F(PointerEventsTest, AFingerOnAControlIsLeftOutOfTheGamesTouches) {
  struct Case {
    Vec2 at;
    int game_touches;
  };
  for (const Case& c : {Case{{50, 50}, 0}, Case{{150, 50}, 1}, Case{{250, 99}, 0}}) {
    SCOPED_TRACE(c.at.x);
    Input::TouchDown(0, c.at);
    EXPECT_EQ(Input::touchCount(), c.game_touches);
    EXPECT_EQ(Input::allTouches().size(), 1u);
    Frame();
    Input::TouchUp(0);
    Frame();
  }
  // A finger that lands between the controls belongs to the game, even sliding over one.
  TakeJournal();
  Input::TouchDown(0, {150, 50});
  Frame();
  Input::TouchMove(0, {50, 50});
  Frame();
  Input::TouchUp(0);
  Frame();
  EXPECT_EQ(TakeJournal(), Journal{});
}

TEST_F(PointerEventsTest, TheFrontControlTakesThePointerAndABackingBlocksWhatIsBelow) {
  AddControl("Front", {50, 0, 100, 100}, 1);
  GameObject* panel = engine_.scene().root().CreateChild("Panel");
  panel->AddComponent<UiRect>()->rect = {180, 0, 200, 100};
  panel->GetComponent<UiRect>()->layer = 2;
  Frame();
  Input::TouchDown(0, {75, 50});   // A and Front overlap here
  Input::TouchDown(1, {250, 50});  // B is under the panel
  Frame();
  Input::TouchUp(0);
  Input::TouchUp(1);
  Frame();
  EXPECT_EQ(TakeJournal(),
            (Journal{"Front.Enter", "Front.Down", "Front.Up", "Front.Click", "Front.Exit"}));
  EXPECT_EQ(Input::touchCount(), 0);

  // Hidden controls take nothing: the finger goes to the game.
  panel->SetActive(false);
  engine_.scene().Find("B")->SetActive(false);
  Input::TouchDown(2, {250, 50});
  EXPECT_EQ(Input::touchCount(), 1);
}

TEST_F(PointerEventsTest, NoEventsWhileInTheBackground) {
  Input::TouchDown(0, {50, 50});
  Frame();
  TakeJournal();
  engine_.Pause(true);
  Input::TouchUp(0);
  Frame();
  EXPECT_EQ(TakeJournal(), Journal{});
  engine_.Pause(false);
  Frame();
  EXPECT_EQ(TakeJournal(), (Journal{"A.Up", "A.Click", "A.Exit"}));
}

}  // namespace
}  // namespace engine
