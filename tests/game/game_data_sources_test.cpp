// Loading the game's data from the platform's sources: what is read, and how each refusal names
// its file.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/data_source.h"
#include "file_bytes.h"
#include "game/game_scene.h"

namespace aquaturn {
namespace {

std::string ShippedTuning() {
  return aquaturn::test::Slurp(std::string(AQUATURN_SOURCE_DIR) + "/data/tuning.json");
}

// A mask of free pixels only: the smallest one the load-time check accepts.
std::string FreeMask() {
  std::string mask;
  for (int i = 0; i < 150 * 150; ++i) mask += std::string("\xff\x00", 2);
  return mask;
}

const char* const kCorner =
    "{\"pieces\": [{\"type\": 0, \"x\": -1.25, \"y\": 1.25, \"rotation\": 90, \"kind\": 2},"
    " {\"type\": 2, \"x\": -1.25, \"y\": -1.25}, {\"type\": 1, \"x\": 1.25, \"y\": -1.25}]}";

struct Sources {
  Sources() {
    data.Put("tuning.json", ShippedTuning());
    data.Put("build.json", "{\"web_host\": \"www.aquaturn.example\"}");
    levels.Put("level001.json", kCorner);
    masks.Put("bend.mask", FreeMask());
    masks.Put("junction.mask", FreeMask());
  }
  GameDataResult Load() const { return LoadGameData({data, levels, masks}); }

  engine::MemoryDataSource data{"data"};
  engine::MemoryDataSource levels{"levels"};
  engine::MemoryDataSource masks{"masks"};
};

TEST(GameDataSourcesTest, LoadsWhatTheSourcesHold) {
  Sources s;
  GameDataResult r = s.Load();
  ASSERT_TRUE(r.data) << r.error;
  EXPECT_EQ(r.data->build.web_host, "www.aquaturn.example");
  EXPECT_EQ(r.data->tuning.BALLS_SOURCE_MAX_BALLS, 12);
  ASSERT_EQ(r.data->layouts.size(), 1u);
  EXPECT_EQ(r.data->layouts.at(1).pieces.size(), 3u);
  ASSERT_EQ(r.data->pipe_colliders.size(), 9u);
  EXPECT_EQ(r.data->pipe_colliders[kBend]->size(), 45000u);
  EXPECT_TRUE(r.data->pipe_colliders[kJunction]);
  EXPECT_FALSE(r.data->pipe_colliders[kFourWay]);  // the cross's mask is optional

  // Layout numbers may have gaps; only level001 .. level100 are layouts.
  s.levels.Remove("level001.json");
  s.levels.Put("level003.json", kCorner);
  s.levels.Put("level100.json", kCorner);
  s.levels.Put("level101.json", "not a layout");
  s.masks.Put("cross.mask", FreeMask());
  r = s.Load();
  ASSERT_TRUE(r.data) << r.error;
  std::vector<int> numbers;
  for (const auto& [n, layout] : r.data->layouts) numbers.push_back(n);
  EXPECT_EQ(numbers, (std::vector<int>{3, 100}));
  EXPECT_TRUE(r.data->pipe_colliders[kFourWay]);
}

TEST(GameDataSourcesTest, ARefusalNamesTheFileAsItsSourceNamesIt) {
  struct Case {
    const char* what;
    std::function<void(Sources&)> change;
    std::string error;
  };
  const Case cases[] = {
      {"no tuning", [](Sources& s) { s.data.Remove("tuning.json"); },
       "data/tuning.json: cannot open the file"},
      {"tuning not JSON", [](Sources& s) { s.data.Put("tuning.json", "{"); },
       "data/tuning.json: bad JSON at byte 2"},
      {"no build settings", [](Sources& s) { s.data.Remove("build.json"); },
       "data/build.json: cannot open the file"},
      {"build settings without a host", [](Sources& s) { s.data.Put("build.json", "{}"); },
       "data/build.json: web_host: missing field"},
      {"no layouts", [](Sources& s) { s.levels.Remove("level001.json"); },
       "levels: no level layouts (level001.json ..)"},
      {"a broken layout after good ones",
       [](Sources& s) {
         s.levels.Put("level002.json", "{\"pieces\": [{\"type\": 99, \"x\": 0, \"y\": 0}]}");
       },
       "levels/level002.json: pieces[0].type: unknown piece type 99"},
      {"no bend mask", [](Sources& s) { s.masks.Remove("bend.mask"); },
       "masks/bend.mask: collision mask missing (the build generates it: aquaturn masks)"},
      {"short junction mask", [](Sources& s) { s.masks.Put("junction.mask", "0123456789"); },
       "masks/junction.mask: collision mask has 10 bytes, not 45000"},
      // The cross's mask may be absent, but one that is there must be sound.
      {"short cross mask", [](Sources& s) { s.masks.Put("cross.mask", ""); },
       "masks/cross.mask: collision mask has 0 bytes, not 45000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sources s;
    c.change(s);
    GameDataResult r = s.Load();
    EXPECT_FALSE(r.data);
    EXPECT_EQ(r.error, c.error);
  }
}

}  // namespace
}  // namespace aquaturn
