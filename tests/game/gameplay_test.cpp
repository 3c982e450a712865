// The controller: start-up, level numbering, settings toggles, pages, feedback per frame.
#include "engine/log.h"
#include "game/board/sound.h"
#include "game/board_fixture.h"
#include "sdk/event_log.h"

namespace aquaturn::testing {
namespace {

class GameplayTest : public BoardTest {
 protected:
  void StartWith(int stored_level, std::map<std::string, int> stored = {}) {
    GameData data = FixtureData(
        {Layout({Piece(1, 0, 0, 0)}), Layout({Piece(3, 0, 0, 0), Piece(1, 2.5f, 0, 0)})});
    data.layouts[100] = data.layouts[2];
    data.layouts[50] = data.layouts[2];
    data_ = std::move(data);
    HeadlessGame::Options options;
    game_ = HeadlessGame::Create(data_, options);
    if (stored_level > 0) game_->settings().SetInt("Level", stored_level);
    for (const auto& [k, v] : stored) game_->settings().SetInt(k, v);
    game_->Start();
  }
  std::vector<std::string> Sounds() {
    std::vector<std::string> out;
    for (const auto& p : game().audio().played()) out.push_back(p.clip);
    return out;
  }
  int Impacts(engine::HapticImpact kind) {
    int n = 0;
    for (auto i : game().haptics().impacts()) n += i == kind;
    return n;
  }
  std::string Label() {
    return game()
        .engine()
        .scene()
        .Find("Canvas/UpperUI/Level/Text")
        ->GetComponent<engine::TextElement>()
        ->text;
  }
};

TEST(GameplayRulesTest, LayoutsRepeatEveryHundredLevels) {
  struct Case {
    int level, layout;
  };
  for (Case c : {Case{1, 1}, Case{100, 100}, Case{101, 1}, Case{200, 100}, Case{250, 50}}) {
    EXPECT_EQ(Gameplay::GetRealLevel(c.level), c.layout) << c.level;
  }
}

TEST(GameplayRulesTest, AnalyticsReportsEveryLevelTo400ThenFewer) {
  for (int level : {1, 399, 400, 410, 500, 600, 1500, 2000, 3000}) {
    EXPECT_TRUE(Gameplay::IsLevelAnalytics(level)) << level;
  }
  for (int level : {401, 510, 1550, 1600, 2100})
    EXPECT_FALSE(Gameplay::IsLevelAnalytics(level)) << level;
}

TEST_F(GameplayTest, AFreshInstallStartsAtLevelOneWithSoundAndVibrationOn) {
  StartWith(0);
  EXPECT_EQ(Gameplay::_level_number, 1);
  EXPECT_EQ(Gameplay::_current_level_object->name(), "Level1");
  EXPECT_TRUE(gameplay()._level_playing);
  EXPECT_EQ(Label(), "Level 1");
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"button_click"})) << "sound on: the click at start";
  RunFor(0.3);
  int burst = Impacts(engine::HapticImpact::kMedium);
  EXPECT_GE(burst, 5);
  EXPECT_LE(burst, 7) << "one medium pulse a frame for 0.1 s";
  EXPECT_EQ(game().settings().GetInt("SoundOn", -1), 0);
  EXPECT_EQ(game().settings().GetInt("VibrationOn", -1), 0);
}

TEST_F(GameplayTest, StoredLevelPicksTheLayoutAndTheLabelShowsTheLevelNumber) {
  StartWith(250);
  EXPECT_EQ(Gameplay::_current_level_object->name(), "Level50");
  EXPECT_EQ(Label(), "Level 250");
  gameplay().GoToNextLevel();
  EXPECT_EQ(game().settings().GetInt("Level"), 251);
  EXPECT_EQ(Gameplay::_current_level_object, nullptr) << "this fixture has no layout 51";
  EXPECT_EQ(gameplay().load_error(), "no layout \"Level51\" for level 251");
}

TEST_F(GameplayTest, AMissingLayoutIsAClearErrorNotACrash) {
  engine::LogRecorder log;
  StartWith(7);
  EXPECT_FALSE(gameplay()._level_playing);
  EXPECT_EQ(gameplay().load_error(), "no layout \"Level7\" for level 7");
  EXPECT_TRUE(log.Contains("Cannot load level 7: no layout \"Level7\" for level 7"));
  RunFor(0.5);  // frames and steps go on harmlessly
}

TEST_F(GameplayTest, StoredOffSwitchesStartSilentAndToggleWithTheInvertedKeys) {
  StartWith(1, {{"SoundOn", 1}, {"VibrationOn", 1}});
  RunFor(0.3);
  EXPECT_TRUE(Sounds().empty());
  EXPECT_TRUE(game().haptics().impacts().empty());
  EXPECT_FALSE(gameplay()._settings_soundFxToggleOn->active_self());
  EXPECT_TRUE(gameplay()._settings_soundFxToggleOff->active_self());

  gameplay().SetSoundFX(true);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"button_click"}));
  EXPECT_EQ(game().settings().GetInt("SoundOn"), 0);
  EXPECT_TRUE(gameplay()._settings_soundFxToggleOn->active_self());
  gameplay().SetSoundFX(false);
  EXPECT_EQ(Sounds().size(), 1u) << "turning sound off plays nothing";
  EXPECT_EQ(game().settings().GetInt("SoundOn"), 1);

  gameplay().SetVibration(true);
  RunFor(0.3);
  EXPECT_GE(Impacts(engine::HapticImpact::kMedium), 5);
  EXPECT_EQ(game().settings().GetInt("VibrationOn"), 0);
  game().haptics().Clear();
  gameplay().SetVibration(false);
  RunFor(0.3);
  EXPECT_TRUE(game().haptics().impacts().empty());
  EXPECT_EQ(game().settings().GetInt("VibrationOn"), 1);
  EXPECT_TRUE(gameplay()._settings_vibrationToggleOff->active_self());
}

TEST_F(GameplayTest, FlagsOfSeveralStepsGiveOneSoundAndVibrationPerFrameWithinTheRateLimit) {
  StartWith(1);
  RunFor(1.0);  // past the rate limits' start-up silence
  game().audio().Clear();
  game().haptics().Clear();
  board()._fill_vibration = true;
  board()._ball_hit_vibration = true;
  game().Frame();
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"fill_bowl", "balls_hit"}));
  EXPECT_EQ(Impacts(engine::HapticImpact::kLight), 2);
  board()._fill_vibration = true;
  game().Frame();  // 1/60 s later: inside the minimum interval
  EXPECT_EQ(Sounds().size(), 2u) << "the sound is rate-limited";
  EXPECT_EQ(Impacts(engine::HapticImpact::kLight), 3) << "the vibration is not";
  EXPECT_FALSE(board()._fill_vibration) << "each frame clears the flags";
}

TEST_F(GameplayTest, SoundRateLimitIsStrict) {
  StartWith(1);
  Sound::_sound->BALLS_HIT_MIN_TIME = 0.1f;
  Sound::_last_ball_hit_time = engine::Time::time() - 0.1f;  // exactly the interval: dropped
  game().audio().Clear();
  Sound::BallsHit();
  EXPECT_TRUE(Sounds().empty());
  Sound::_last_ball_hit_time = engine::Time::time() - 0.11f;
  Sound::BallsHit();
  Sound::BallsHit();  // 0 s later: dropped
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"balls_hit"}));
}

TEST_F(GameplayTest, PolicyPagesOpenOverHttpsOnTheConfiguredHostOnly) {
  StartWith(1);
  gameplay().OpenPrivacyPolicy();
  gameplay().OpenTOS();
  EXPECT_EQ(game().pages(),
            (std::vector<std::string>{"https://www.aquaturn.example/privacy_policy.html",
                                      "https://www.aquaturn.example/terms_of_service.html"}));
  engine::LogRecorder log;
  for (const char* bad : {"", "evil.example/x?", "http://evil.example", "a b"}) {
    gameplay()._web_host = bad;
    gameplay().OpenTOS();
  }
  EXPECT_EQ(game().pages().size(), 2u);
  EXPECT_EQ(log.lines().size(), 4u);
}

TEST_F(GameplayTest, LevelStartsAreReportedOncePerLevelNumber) {
  StartWith(5, {{"StartedLevelAnalytics", 5}});
  std::vector<std::string> names;
  for (const auto& e : sdk::EventLog::Take()) names.push_back(e.service + ":" + e.name);
  EXPECT_EQ(std::count(names.begin(), names.end(), "progression:LevelStarted5"), 0)
      << "already sent";
  gameplay().FinishLevelAnalytics();
  names.clear();
  for (const auto& e : sdk::EventLog::Take()) names.push_back(e.service + ":" + e.name);
  // Level events are A/B-tagged only: a player in no A/B test sends none, yet the mark moves.
  EXPECT_EQ(std::count(names.begin(), names.end(), "progression:LevelFinished5"), 0);
  EXPECT_EQ(game().settings().GetInt("FinishedLevelAnalytics"), 5);
}

}  // namespace
}  // namespace aquaturn::testing
