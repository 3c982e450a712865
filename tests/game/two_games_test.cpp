// Several games in one process: each keeps its own clocks, touches, random generator, log,
// services and singletons, so it plays exactly as it would alone.
#include <gtest/gtest.h>

#include <barrier>
#include <cstdint>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/camera.h"
#include "engine/context.h"
#include "engine/fake_graphics_device.h"
#include "engine/time.h"
#include "game/board/rotating_pipes.h"
#include "game/board/rotating_pipes_water_camera_script.h"
#include "game/golden_plays.h"
#include "game/water/particle_digest.h"
#include "platform/headless/headless_game.h"
#include "run/run_command.h"
#include "shipped_data.h"

namespace aquaturn::golden {
namespace {

const PlayFolders kFolders{std::string(AQUATURN_SOURCE_DIR) + "/data", AQUATURN_MASKS_DIR,
                           std::string(AQUATURN_TEST_DATA) + "/plays"};

// What a run writes: its state lines with their log lines, analytics events and settings.
std::string RunOutput(int level, std::uint64_t seed) {
  tools::RunOptions options;
  options.data_dir = kFolders.data_dir;
  options.levels_dir = options.data_dir + "/levels";
  options.masks_dir = kFolders.masks_dir;
  options.level = level;
  options.seed = seed;
  options.time = 6;
  options.interval = 25;
  options.solve = true;
  std::ostringstream out, err;
  const int status = tools::Run(options, out, err);
  return std::to_string(status) + "\n" + out.str() + err.str();
}

// Two golden plays at once, one per thread, started together: each gives the digests it gives
// alone (the table), whichever layouts meet. The same play twice is a pair too.
TEST(TwoGamesTest, TwoLayoutsOnTwoThreadsGiveTheDigestsOfEachAlone) {
  struct Pair {
    std::size_t a, b;
  };
  const Pair pairs[] = {{0, 1}, {2, 3}, {4, 1}, {1, 1}};
  for (const Pair& pair : pairs) {
    const GoldenPlay& a = kPlays[pair.a];
    const GoldenPlay& b = kPlays[pair.b];
    SCOPED_TRACE(std::string(a.what) + " beside " + b.what);
    PlayResult got_a, got_b;
    std::barrier start(2);
    std::thread other([&] {
      start.arrive_and_wait();
      got_b = PlayDigests(b, kFolders);
    });
    start.arrive_and_wait();
    got_a = PlayDigests(a, kFolders);
    other.join();
    ASSERT_EQ(got_a.status, 0) << got_a.error;
    ASSERT_EQ(got_b.status, 0) << got_b.error;
    EXPECT_EQ(FirstDifference(a, got_a.digests), "");
    EXPECT_EQ(FirstDifference(b, got_b.digests), "");
  }
}

// Everything a run prints (state, log lines, analytics events, stored settings) is the same
// beside another game as alone: nothing of one game shows in the other's output.
TEST(TwoGamesTest, EachGamesLogEventsAndSettingsStayItsOwn) {
  const std::string alone_a = RunOutput(9, 3);
  const std::string alone_b = RunOutput(40, 5);
  ASSERT_NE(alone_a, alone_b);
  std::string beside_a, beside_b;
  std::barrier start(2);
  std::thread other([&] {
    start.arrive_and_wait();
    beside_b = RunOutput(40, 5);
  });
  start.arrive_and_wait();
  beside_a = RunOutput(9, 3);
  other.join();
  EXPECT_EQ(beside_a, alone_a);
  EXPECT_EQ(beside_b, alone_b);
}

// Two games taking turns on one thread, a frame each: every frame runs in its own game, so
// each board's water is what it is alone.
TEST(TwoGamesTest, GamesTakingTurnsOnOneThreadEachPlayAsAlone) {
  GameDataResult data = aquaturn::test::LoadShippedData();
  ASSERT_TRUE(data.data) << data.error;
  auto start = [&](int level, std::uint64_t seed) {
    HeadlessGame::Options options;
    options.seed = seed;
    auto game = HeadlessGame::Create(*data.data, options);
    game->settings().SetInt("Level", level);
    game->Start();
    return game;
  };
  auto digest = [](HeadlessGame& game) {
    engine::Context::Scope in(game.engine().context());
    return ParticleDigest(*RotatingPipes::_rotating_pipes);
  };
  const int frames = 240;
  std::vector<std::uint64_t> alone_a, alone_b, turns_a, turns_b;
  {
    auto a = start(9, 3);
    for (int f = 0; f < frames; ++f) {
      a->Frame();
      alone_a.push_back(digest(*a));
    }
  }
  {
    auto b = start(96, 7);
    for (int f = 0; f < frames; ++f) {
      b->Frame();
      alone_b.push_back(digest(*b));
    }
  }
  {
    auto a = start(9, 3);
    auto b = start(96, 7);
    for (int f = 0; f < frames; ++f) {
      a->Frame();
      b->Frame();
      turns_a.push_back(digest(*a));
      turns_b.push_back(digest(*b));
    }
    engine::Context::Scope in(a->engine().context());
    EXPECT_GT(RotatingPipes::_rotating_pipes->_water._number_of_enabled_balls, 0) << "water flowed";
  }
  EXPECT_EQ(turns_a, alone_a);
  EXPECT_EQ(turns_b, alone_b);
  EXPECT_NE(alone_a, alone_b);
}

// Each game's water goes through the renderer its front end gave it, set up before the scene
// is built, whichever game the renderer was made beside: the browser and desktop made theirs
// before the game, outside its context, and drew boards without water.
TEST(TwoGamesTest, EachGameDrawsItsWaterThroughTheRendererItWasGiven) {
  GameDataResult data = aquaturn::test::LoadShippedData();
  ASSERT_TRUE(data.data) << data.error;
  testing::FakeGraphicsDevice first, second, without_pass;
  without_pass.supports = false;
  auto start = [&](engine::GraphicsDevice* graphics) {
    HeadlessGame::Options options;
    options.graphics = graphics;
    auto game = HeadlessGame::Create(*data.data, options);
    game->Start();
    for (int f = 0; f < 30; ++f) game->Frame();
    return game;
  };
  auto a = start(&first);
  auto b = start(&second);
  auto c = start(&without_pass);
  auto render = [](HeadlessGame& game) {
    engine::Context::Scope in(game.engine().context());
    engine::GameObject* object = game.engine().scene().Find("Main Camera/Water Camera");
    if (!object) return false;
    object->GetComponent<engine::Camera>()->Render([](engine::RenderTexture*) {});
    return object->GetComponent<RotatingPipesWaterCameraScript>()->enabled;
  };
  EXPECT_TRUE(render(*a));
  EXPECT_TRUE(render(*a));
  EXPECT_TRUE(render(*b));
  EXPECT_FALSE(render(*c)) << "a renderer without the cut-out pass switches the camera off";
  EXPECT_EQ(first.blits.size(), 2u);
  EXPECT_EQ(second.blits.size(), 1u);
  EXPECT_TRUE(without_pass.blits.empty());
  EXPECT_EQ(first.blit_shaders, std::vector<std::string>(2, "Water/CutOut"));
}

}  // namespace
}  // namespace aquaturn::golden
