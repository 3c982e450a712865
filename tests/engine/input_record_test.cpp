// The per-step input records: what each fixed step reads, live or replayed.
#include "engine/input_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"

namespace engine {
namespace {

// Notes what each fixed step sees: the touches in list order, "finger@x" each.
class TouchWatcher final : public ComponentBase<TouchWatcher> {
 public:
  explicit TouchWatcher(std::vector<std::string>* seen) : seen_(seen) {}
  void FixedUpdate() override {
    std::string s;
    for (int i = 0; i < Input::touchCount(); ++i) {
      if (i) s += ' ';
      s += std::to_string(Input::GetTouch(i).finger_id);
      s += '@';
      s += std::to_string(static_cast<int>(Input::GetTouch(i).position.x));
    }
    seen_->push_back(s);
  }

 private:
  std::vector<std::string>* seen_;
};

// One run of the engine with a watcher, its calls and its records.
struct EngineRun {
  EngineRun() {
    engine.SetFixedDeltaTime(0.02f);
    engine.scene().root().CreateChild("Watcher")->AddComponent<TouchWatcher>(&seen);
    engine.Start();
    InputRecords::SetCallHandler([this](const std::string& n, const std::string& a) {
      std::string call = n;
      call += ':';
      call += a;
      call += '@';
      call += std::to_string(seen.size());  // the steps seen before this call
      calls.push_back(call);
    });
    InputRecords::SetObserver([this](const StepInput& s) { records.push_back(s); });
  }
  ~EngineRun() { InputRecords::SetCallHandler(nullptr); }
  void Step() { engine.RunFrame(0.02); }

  Engine engine;
  std::vector<std::string> seen, calls;
  std::vector<StepInput> records;
};

// The input of a play with several fingers: down, moved, lifted, a finger lifted and put down
// again between two steps (it goes to the end of the list), and calls.
void PlayInput(EngineRun& run) {
  Input::TouchDown(1, {100, 5});
  run.Step();  // 1
  Input::TouchDown(2, {200, 5});
  Input::TouchMove(1, {150, 5});
  InputRecords::Call("OpenSettings", "true");
  run.Step();  // 2
  run.Step();  // 3: nothing new
  Input::TouchDown(3, {300, 5});
  Input::TouchUp(1);
  Input::TouchUp(2);
  Input::TouchDown(2, {250, 5});
  InputRecords::Call("ClickedRetry");
  run.Step();  // 4
  Input::TouchDown(4, {40, 5});
  Input::TouchUp(4);  // down and up between two steps: no step ever sees it
  run.Step();         // 5
  Input::TouchUp(3);
  Input::TouchUp(2);
  run.Step();  // 6
}

TEST(InputRecordTest, EachStepRecordsWhatChangedSinceTheStepBefore) {
  EngineRun run;
  PlayInput(run);
  EXPECT_EQ(run.seen, (std::vector<std::string>{"1@100", "1@150 2@200", "1@150 2@200",
                                                "3@300 2@250", "3@300 2@250", ""}));
  EXPECT_EQ(run.calls, (std::vector<std::string>{"OpenSettings:true@1", "ClickedRetry:@3"}))
      << "a call is made at the start of the step after it was queued, before the step's work";
  std::vector<long long> steps;
  for (const StepInput& s : run.records) steps.push_back(s.step);
  EXPECT_EQ(steps, (std::vector<long long>{1, 2, 4, 6})) << "steps without a change have no record";
}

// A replay feeds each step its recorded input; the steps see the same touches in the same
// order and the same calls, and recording the replay gives the same records.
TEST(InputRecordTest, ReplayGivesEachStepWhatItSawWhenRecorded) {
  std::vector<std::string> seen, calls;
  std::vector<StepInput> records;
  {
    EngineRun live;
    PlayInput(live);
    seen = live.seen;
    calls = live.calls;
    records = live.records;
  }
  EngineRun replay;  // a fresh engine: clocks, touches and records start again
  InputRecords::SetReplay(records);
  InputRecords::SetObserver([&replay](const StepInput& s) { replay.records.push_back(s); });
  InputRecords::Call("SetSoundFX", "false");  // a live call during a replay goes nowhere
  for (std::size_t i = 0; i < seen.size(); ++i) replay.Step();
  EXPECT_EQ(replay.seen, seen);
  EXPECT_EQ(replay.calls, calls);
  EXPECT_EQ(replay.records, records);
}

}  // namespace
}  // namespace engine
