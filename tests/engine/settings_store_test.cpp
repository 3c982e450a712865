// Settings store: typed values, end-of-frame writes, atomic files, corrupt files kept aside.
#include "engine/settings_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "engine/engine.h"
#include "engine/log.h"
#include "platform/common/file_settings_store.h"
#include "scratch_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using aquaturn::platform::FileSettingsStore;

class FileStoreTest : public aquaturn::test::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    path_ = (dir_ / "settings.json").string();
  }
  void WriteFile(const std::string& text) { std::ofstream(path_) << text; }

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
  {
    Engine engine;
    Engine::SetSettings(&store);  // the store of this engine's game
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
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"settings.json"})
      << "the temporary file is renamed over the store";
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
    EXPECT_EQ(aquaturn::test::Slurp(path_ + ".corrupt"), c.text) << "the player's bytes are kept";
    store.SetInt("Level", 1);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(aquaturn::test::Slurp(path_ + ".corrupt"), c.text);
  }
}

TEST_F(FileStoreTest, ASecondCorruptFileDoesNotReplaceTheFirstOneSetAside) {
  WriteFile("first broken");
  { FileSettingsStore store(path_); }
  WriteFile("second broken");
  { FileSettingsStore store(path_); }
  EXPECT_EQ(aquaturn::test::Slurp(path_ + ".corrupt"), "first broken");
  EXPECT_EQ(aquaturn::test::Slurp(path_ + ".corrupt.1"), "second broken");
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

namespace engine {
namespace {

TEST_F(FileStoreTest, ValuesTheStoreCannotHoldAreReportedAndTheFileKeptAsItWas) {
  struct Case {
    const char* text;
    std::map<std::string, SettingsStore::Value> loaded;
    const char* aside;  // "" none, "copied" or "moved"
  };
  const Case cases[] = {
      {R"({"Level": 6, "F": 1.5, "S": "x", "Max": 2147483647, "Min": -2147483648, "Big": 3.4e38})",
       {{"Level", 6},
        {"F", 1.5f},
        {"S", "x"},
        {"Max", 2147483647},
        {"Min", -2147483647 - 1},
        {"Big", 3.4e38f}},
       ""},
      {R"({"Level": 12, "TotalAdRevenue": 1e39})", {{"Level", 12}}, "copied"},
      {R"({"Level": 18446744073709551615, "SoundOn": 1})", {{"SoundOn", 1}}, "copied"},
      {R"({"Level": 2147483648})", {}, "copied"},
      {R"({"Level": -2147483649})", {}, "copied"},
      {R"({"A": null, "B": true, "C": [1], "D": 2})", {{"D", 2}}, "copied"},
      {R"({"Level": 1e400, "SoundOn": 1})", {}, "moved"},
      {R"({"Level": 7, "x": -1e400})", {}, "moved"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    WriteFile(c.text);
    LogRecorder log;
    std::map<std::string, SettingsStore::Value> loaded;
    {
      FileSettingsStore store(path_);
      loaded = store.values();
      store.SetInt("Written", 1);
      ASSERT_TRUE(store.Flush());
    }
    EXPECT_EQ(loaded, c.loaded);
    const std::string aside = c.aside;
    EXPECT_EQ(log.Mentions(aside + " aside to " + path_ + ".corrupt"), aside.empty() ? 0 : 1);
    EXPECT_EQ(log.lines().size(), aside.empty() ? 0u : 1u);
    if (!aside.empty()) {
      EXPECT_EQ(aquaturn::test::Slurp(path_ + ".corrupt"), c.text) << "the player's bytes are kept";
    }
    FileSettingsStore again(path_);
    EXPECT_EQ(again.GetInt("Written"), 1) << "what the game wrote back reads again";
    EXPECT_EQ(again.values().size(), c.loaded.size() + 1);
  }
}

TEST_F(FileStoreTest, AValueOfAnotherTypeIsReportedOnceAndKeptAsideBeforeItIsReplaced) {
  struct Case {
    const char* text;
    const char* held;
  };
  for (const Case& c :
       {Case{R"({"Level": 6.0})", "a float"}, Case{R"({"Level": "6"})", "a text"}}) {
    SCOPED_TRACE(c.text);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    WriteFile(c.text);
    LogRecorder log;
    FileSettingsStore store(path_);
    EXPECT_EQ(store.GetInt("Level", 1), 1);
    EXPECT_EQ(store.GetInt("Level", 1), 1);
    EXPECT_EQ(log.Mentions(std::string("\"Level\" is ") + c.held + ", not an integer"), 1)
        << "said once";
    store.SetInt("Level", 2);  // the next win
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(aquaturn::test::Slurp(path_ + ".corrupt"), c.text) << "the stored 6 is not lost";
    EXPECT_EQ(FileSettingsStore(path_).GetInt("Level"), 2);
    store.SetInt("Level", 3);
    ASSERT_TRUE(store.Flush());
    EXPECT_FALSE(fs::exists(path_ + ".corrupt.1")) << "kept aside once, not at every write";
  }
  // A key of another type that the game only reads, read again between writes: its value stays
  // in the file as it was, kept aside once, not once per write.
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  WriteFile(R"({"Level": 4, "UserAdNetwork": 7})");
  FileSettingsStore store(path_);
  for (int level = 5; level <= 7; ++level) {
    EXPECT_EQ(store.GetString("UserAdNetwork", "none"), "none");
    store.SetInt("Level", level);
    ASSERT_TRUE(store.Flush());
  }
  EXPECT_TRUE(fs::exists(path_ + ".corrupt"));
  EXPECT_FALSE(fs::exists(path_ + ".corrupt.1")) << "one copy, however often the key is read";
  EXPECT_EQ(FileSettingsStore(path_).GetInt("UserAdNetwork"), 7)
      << "the value the game cannot read stays stored";
}

// A back end whose writes fail while `failing` is set; it counts the attempts.
class FlakyBackend final : public SettingsBackend {
 public:
  bool failing = true;
  int saves = 0;
  std::string Name() const override { return "flaky"; }
  bool Load(std::optional<std::string>* text, std::string*) override {
    text->reset();
    return true;
  }
  bool Save(const std::string&, std::string* error) override {
    ++saves;
    if (failing) *error = "no such folder";
    return !failing;
  }
  bool KeepAside(bool, std::string* where, std::string*) override {
    where->clear();
    return true;
  }
};

TEST(SettingsRetryTest, AFailingWriteIsRetriedLessAndLessOftenAndSaidOnce) {
  auto owned = std::make_unique<FlakyBackend>();
  FlakyBackend* backend = owned.get();
  PersistentSettingsStore store(std::move(owned));
  {
    LogRecorder log;
    Engine engine;
    Engine::SetSettings(&store);
    engine.Start();
    // Two seconds of frames, each changing the store: tried at 0, 1 and 3 s, not every frame.
    for (int frame = 0; frame < 121; ++frame) {
      store.SetInt("Level", frame);
      engine.RunFrame(1.0 / 60);
    }
    EXPECT_EQ(backend->saves, 2) << "at the first frame and one second later";
    EXPECT_EQ(log.Mentions("could not be written (no such folder)"), 1);
    for (int frame = 0; frame < 60 * 60; ++frame) engine.RunFrame(1.0 / 60);  // a minute more
    EXPECT_LE(backend->saves, 8) << "waits of 2, 4, 8, 16, 32 s";
    EXPECT_EQ(log.Mentions("could not be written"), 1);
    backend->failing = false;
    for (int frame = 0; frame < 60 * 61; ++frame) engine.RunFrame(1.0 / 60);
    EXPECT_FALSE(store.dirty()) << "written within a minute once the folder is back";
    EXPECT_EQ(log.Mentions("written again"), 1);
    const int saves = backend->saves;
    store.SetInt("Level", 999);
    engine.RunFrame(1.0 / 60);
    EXPECT_EQ(backend->saves, saves + 1) << "working writes land at the end of the frame again";
  }
}

// A back end that holds `stored` (or cannot read it) and cannot keep a copy aside while
// `keep_fails` is set: the stored text must then never be written over.
class NoRoomAsideBackend final : public SettingsBackend {
 public:
  std::optional<std::string> stored;
  bool unreadable = false;
  bool keep_fails = true;
  int saves = 0;
  int kept = 0;
  std::string Name() const override { return "store"; }
  bool Load(std::optional<std::string>* text, std::string* error) override {
    if (unreadable) *error = "read error";
    *text = stored;
    return !unreadable;
  }
  bool Save(const std::string& text, std::string*) override {
    ++saves;
    stored = text;
    return true;
  }
  bool KeepAside(bool, std::string* where, std::string* error) override {
    where->clear();
    if (keep_fails) {
      *error = "disk full";
      return false;
    }
    ++kept;
    *where = "store.corrupt";
    return true;
  }
};

TEST(SettingsKeepAsideTest, WhatCannotBeKeptAsideIsNeverWrittenOver) {
  struct Case {
    const char* name;
    const char* stored;
    bool unreadable;
    bool read_as_float;  // the game reads the stored float as an integer first
  };
  const Case cases[] = {
      {"unreadable", R"({"Level": 7})", true, false},
      {"not a store", "{\"Level\": 7", false, false},
      {"a value the store cannot hold", R"({"Level": 7, "big": 1e99})", false, false},
      {"a value of another type", R"({"Level": 7.5})", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto owned = std::make_unique<NoRoomAsideBackend>();
    NoRoomAsideBackend* backend = owned.get();
    backend->stored = c.stored;
    backend->unreadable = c.unreadable;
    LogRecorder log;
    PersistentSettingsStore store(std::move(owned));
    if (c.read_as_float) {
      EXPECT_EQ(store.GetInt("Level", 1), 1);
    }
    store.SetInt("Level", 2);
    EXPECT_FALSE(store.Flush()) << "refused, not reported as written";
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(backend->saves, 0);
    EXPECT_EQ(backend->stored, std::optional<std::string>(c.stored)) << "the only copy is intact";
    EXPECT_EQ(store.GetInt("Level"), 2) << "the player's progress stays in memory";
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(log.Mentions("not written: what it holds could not be kept aside (disk full)"), 1)
        << "said once";

    backend->keep_fails = false;  // room again: kept first, then written
    EXPECT_TRUE(store.Flush());
    EXPECT_GE(backend->kept, 1);
    EXPECT_EQ(backend->saves, 1);
    EXPECT_NE(backend->stored->find("\"Level\":2"), std::string::npos);
  }
}

}  // namespace
}  // namespace engine
