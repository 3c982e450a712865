// Settings store: typed values, end-of-frame writes, atomic files, corrupt files kept aside.
#include "engine/settings_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class FileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("aquaturn_settings_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "settings.json").string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  void WriteFile(const std::string& text) { std::ofstream(path_) << text; }
  std::string ReadFile(const std::string& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
  std::string path_;
};

TEST(SettingsStoreTest, ValuesKeepTheirTypeAndMissingKeysGiveTheFallback) {
  MemorySettingsStore store;
  store.SetInt("Level", 7);
  store.SetFloat("TotalAdRevenue", 0.25f);
  store.SetString("UserID_V2", "abc");
  EXPECT_EQ(store.GetInt("Level", 1), 7);
  EXPECT_FLOAT_EQ(store.GetFloat("TotalAdRevenue"), 0.25f);
  EXPECT_EQ(store.GetString("UserID_V2"), "abc");
  EXPECT_EQ(store.GetInt("Missing", 1), 1);
  EXPECT_EQ(store.GetInt("UserID_V2", 5), 5) << "a text read as an integer gives the fallback";
  EXPECT_TRUE(store.HasKey("Level"));
  store.DeleteKey("Level");
  EXPECT_FALSE(store.HasKey("Level"));
}

TEST(SettingsStoreTest, AFrameThatChangedTheStoreWritesItOnceAtItsEnd) {
  MemorySettingsStore store;
  Engine::SetSettings(&store);
  {
    Engine engine;
    engine.Start();
    engine.RunFrame(1.0 / 60);
    EXPECT_EQ(store.writes(), 0) << "nothing changed, nothing written";
    store.SetInt("Level", 2);
    store.SetInt("Level", 3);
    store.SetInt("SoundOn", 1);
    EXPECT_EQ(store.writes(), 0) << "writes wait for the end of the frame";
    engine.RunFrame(1.0 / 60);
    EXPECT_EQ(store.writes(), 1);
    store.SetInt("Level", 3);  // same value: not a change
    engine.RunFrame(1.0 / 60);
    EXPECT_EQ(store.writes(), 1);
  }
  Engine::SetSettings(nullptr);
}

TEST_F(FileStoreTest, ValuesSurviveARestart) {
  {
    FileSettingsStore store(path_);
    store.SetInt("Level", 12);
    store.SetFloat("F", 1.0f);
    store.SetString("S", "quote \" and \\ slash");
    ASSERT_TRUE(store.Flush());
  }
  FileSettingsStore again(path_);
  EXPECT_EQ(again.GetInt("Level"), 12);
  EXPECT_FLOAT_EQ(again.GetFloat("F", -1), 1.0f) << "a whole float stays a float";
  EXPECT_EQ(again.GetString("S"), "quote \" and \\ slash");
  EXPECT_FALSE(fs::exists(path_ + ".tmp")) << "the temporary file is renamed over the store";
}

TEST_F(FileStoreTest, ACorruptFileIsReportedAndMovedAsideNeverOverwritten) {
  struct Case {
    const char* name;
    const char* text;
  };
  for (const Case& c : {Case{"truncated", "{\"Level\": 4"}, Case{"not an object", "[1, 2]"},
                        Case{"nested value", "{\"Level\": {\"a\": 1}}"}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    WriteFile(c.text);
    LogRecorder log;
    FileSettingsStore store(path_);
    EXPECT_FALSE(store.HasKey("Level"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::kError);
    EXPECT_NE(log.lines()[0].text.find(path_), std::string::npos) << log.lines()[0].text;
    EXPECT_EQ(ReadFile(path_ + ".corrupt"), c.text) << "the player's bytes are kept";
    store.SetInt("Level", 1);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(ReadFile(path_ + ".corrupt"), c.text);
  }
}

TEST_F(FileStoreTest, ASecondCorruptFileDoesNotReplaceTheFirstOneSetAside) {
  WriteFile("first broken");
  { FileSettingsStore store(path_); }
  WriteFile("second broken");
  { FileSettingsStore store(path_); }
  EXPECT_EQ(ReadFile(path_ + ".corrupt"), "first broken");
  EXPECT_EQ(ReadFile(path_ + ".corrupt.1"), "second broken");
}

TEST_F(FileStoreTest, AnUnwritableFolderFailsTheFlushAndKeepsTheValues) {
  FileSettingsStore store((dir_ / "missing" / "settings.json").string());
  LogRecorder log;
  store.SetInt("Level", 9);
  EXPECT_FALSE(store.Flush());
  EXPECT_TRUE(store.dirty());
  EXPECT_EQ(store.GetInt("Level"), 9);
  EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
}  // namespace engine
