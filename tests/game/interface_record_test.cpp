// Taps on the interface's buttons are part of a recorded play: the replay makes the same calls
// in the same steps and gives the same game bit for bit.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input_record.h"
#include "engine/pointer_events.h"
#include "game/board_fixture.h"
#include "game/play_record.h"
#include "game/water/particle_digest.h"

namespace aquaturn::testing {
namespace {

struct PlayedGame {
  std::vector<std::uint64_t> digests;  // the water after every frame
  std::vector<int> directions;         // where each piece ended
  std::string settings;                // the store at the end
};

class InterfaceRecordTest : public ::testing::Test {
 protected:
  void TearDown() override {
    game_.reset();
    engine::InputRecords::Clear();
  }
  void Create() {
    game_.reset();
    data_ = FixtureData({kTwoTapRow});
    HeadlessGame::Options options;
    options.seed = 21;
    game_ = HeadlessGame::Create(data_, options);
  }
  engine::Vec2 Control(const std::string& path) {
    engine::GameObject* o = game_->engine().scene().Find("Canvas/" + path);
    EXPECT_NE(o, nullptr) << path;
    if (!o) return {};
    const engine::Rect r = o->GetComponent<engine::UiRect>()->rect;
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  }
  engine::Vec2 Board(float x, float y) {
    engine::Vec3 s = Gameplay::_gameplay->_main_camera->WorldToScreenPoint({x, y, 0});
    return {s.x, s.y};
  }
  void Frames(int n, PlayedGame* run) {
    for (int i = 0; i < n; ++i) {
      game_->Frame();
      run->digests.push_back(ParticleDigest(*RotatingPipes::_rotating_pipes));
    }
  }
  void Tap(engine::Vec2 at, PlayedGame* run) {
    engine::Input::TouchDown(3, at);
    Frames(4, run);
    engine::Input::TouchUp(3);
    Frames(4, run);
  }
  void Finish(PlayedGame* run) {
    const RotatingPipes& board = *RotatingPipes::_rotating_pipes;
    for (int k = 0; k < board._number_of_rotating_objects; ++k) {
      Grid g = board._rotating_object_grid_index[k];
      run->directions.push_back(board.PipeAt(g.x, g.y)->_data._rotating_direction_destination);
    }
    run->settings = game_->settings().ToJson();
  }

  GameData data_;
  std::unique_ptr<HeadlessGame> game_;
};

TEST_F(InterfaceRecordTest, AReplayedPlayMakesTheButtonsCallsInTheirStepsAndIsTheSameGame) {
  Create();
  PlayRecorder recorder;
  recorder.Begin(data_, 21);
  game_->Start();
  PlayedGame played;
  Frames(20, &played);
  Tap(Board(-1.25f, 0), &played);  // a piece turns
  Tap(Control("UpperUI/SettingsButton"), &played);
  Tap(Control("Settings/SoundOn"), &played);
  Tap(Control("Settings/VibrationOn"), &played);
  Tap(Control("Settings/CloseButton"), &played);
  Frames(30, &played);
  Tap(Control("LowerUI/RetryButton"), &played);  // the piece goes back
  Tap(Board(1.25f, 0), &played);
  Frames(60, &played);
  recorder.Finish(game_->engine());
  Finish(&played);
  ASSERT_EQ(played.directions, (std::vector<int>{2, 3, 4, 0})) << "the retry put the first back";

  // The buttons' calls are in the record, each in the step that made it.
  std::vector<std::string> calls;
  for (const engine::StepInput& step : recorder.record().steps) {
    for (const engine::InputEvent& e : step.events) {
      if (e.kind == engine::InputEvent::Kind::kCall) calls.push_back(e.name + ":" + e.argument);
    }
  }
  EXPECT_EQ(calls,
            (std::vector<std::string>{"OpenSettings:true", "SetSoundFX:false", "SetVibration:false",
                                      "OpenSettings:false", "ClickedRetry:"}));

  // Through the record's text, as a front end saves it and a tool reads it back.
  PlayRecord record;
  std::string error;
  ASSERT_TRUE(ParsePlayRecord(recorder.Text(), "play", &record, &error)) << error;
  Create();
  ASSERT_TRUE(game_->settings().FromJson(record.settings, &error)) << error;
  engine::InputRecords::SetReplay(record.steps);
  game_->Start();
  PlayedGame replayed;
  Frames(static_cast<int>(record.frames), &replayed);
  Finish(&replayed);
  EXPECT_EQ(replayed.digests, played.digests);
  EXPECT_EQ(replayed.directions, played.directions);
  EXPECT_EQ(replayed.settings, played.settings);
}

}  // namespace
}  // namespace aquaturn::testing
