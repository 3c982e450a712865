// The settings file at its edges: a file far too large, memory running out, a link to a file
// kept elsewhere, and two games writing one file at once.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/settings_store.h"
#include "game/allocation_counter.h"
#include "platform/common/file_settings_store.h"
#include "platform/common/replace_file.h"
#include "scratch_folder.h"

namespace aquaturn::platform {
namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public aquaturn::test::ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    path_ = (dir_ / "settings.json").string();
  }
  // The names in the folder (a temporary file left behind shows here).
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string path_;
};

// A settings file is a few KB: one of 1 GB (sparse here, so the test writes nothing) is moved
// aside unread, and the game starts with defaults; the size is checked before anything is read.
TEST_F(SettingsFileTest, AFileFarTooLargeIsMovedAsideUnread) {
  struct Case {
    const char* what;
    std::uint64_t size;
    bool kept;
  };
  const Case cases[] = {
      {"1 GB", 1ull << 30, false},
      {"one byte over the limit", SettingsFile::kMaxBytes + 1, false},
      {"at the limit (blanks around a store)", SettingsFile::kMaxBytes, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    {
      std::ofstream out(path_);
      out << "{\"Level\": 7}";
    }
    fs::resize_file(path_, c.size);  // the rest is NUL bytes, or blanks below
    if (c.kept) {
      std::string text = "{\"Level\": 7}";
      text.resize(c.size, ' ');
      std::ofstream(path_, std::ios::binary) << text;
    }
    engine::LogRecorder log;
    FileSettingsStore store(path_);
    EXPECT_EQ(store.GetInt("Level", 1), c.kept ? 7 : 1);
    if (!c.kept) {
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_NE(log.lines()[0].text.find(path_ + " is " + std::to_string(c.size) +
                                         " bytes, more than the 1048576 a settings file can be"),
                std::string::npos)
          << log.lines()[0].text;
      EXPECT_EQ(fs::file_size(path_ + ".corrupt"), c.size) << "kept aside whole";
    }
  }
}

// Memory that runs out while the file is read is reported like any unreadable file: the game
// starts, nothing is thrown at it, and the player's file is kept aside.
TEST_F(SettingsFileTest, MemoryRunningOutWhileReadingIsReportedNotThrown) {
  std::string text = "{\"Level\": 7, \"UserDeeplinkURL\": \"";
  text += std::string(300000, 'a') + "\"}";
  std::ofstream(path_, std::ios::binary) << text;
  struct Case {
    const char* what;
    std::size_t largest;  // the largest allocation that succeeds
  };
  // Too little to hold the file; enough for the file, not for the parsed text.
  for (const Case& c : {Case{"reading", 100000}, Case{"parsing", 400000}}) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<FileSettingsStore> store;
    engine::LogRecorder log;
    {
      testing::AllocationLimit limit(c.largest);
      EXPECT_NO_THROW(store = std::make_unique<FileSettingsStore>(path_));
    }
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("Level", 1), 1);
    ASSERT_FALSE(log.lines().empty());
    EXPECT_NE(log.lines()[0].text.find("too large to read into memory"), std::string::npos)
        << log.lines()[0].text;
    EXPECT_EQ(aquaturn::test::Slurp(path_ + ".corrupt"), text) << "the player's file is kept";
    fs::rename(path_ + ".corrupt", path_);
  }
}

// A player who keeps the file elsewhere and links it into the game's folder keeps it there:
// the link stays a link, its target holds the progress, and copies kept aside sit beside the
// target. A link whose target does not exist yet gets the target made.
TEST_F(SettingsFileTest, ALinkedFileIsWrittenThroughTheLink) {
  fs::create_directories(dir_ / "elsewhere");
  struct Case {
    const char* what;
    const char* target;       // relative to the link's folder
    const char* target_text;  // nullptr: not there yet
  };
  const Case cases[] = {
      {"a link to a file", "elsewhere/kept.json", "{\"Level\": 5}"},
      {"a link to a file not made yet", "elsewhere/new.json", nullptr},
      {"a link to a broken file", "elsewhere/broken.json", "{\"Level\": "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(path_);
    const fs::path target = dir_ / c.target;
    if (c.target_text) std::ofstream(target) << c.target_text;
    fs::create_symlink(c.target, path_);
    {
      FileSettingsStore store(path_);
      store.SetInt("Level", store.GetInt("Level", 1) + 10);
      ASSERT_TRUE(store.Flush());
    }
    EXPECT_TRUE(fs::is_symlink(path_)) << "the link is not replaced by a plain file";
    FileSettingsStore again(target.string());
    const bool had_level = c.target_text && std::string(c.target_text) == "{\"Level\": 5}";
    EXPECT_EQ(again.GetInt("Level"), had_level ? 15 : 11);
    if (c.target_text && !had_level) {
      EXPECT_EQ(aquaturn::test::Slurp(target.string() + ".corrupt"), c.target_text)
          << "kept beside the target";
    }
  }
}

// Two games on one file (three writers here, each its own store, as three processes would
// be): a reader never finds the file empty or cut, no temporary file is left, and the highest
// level any of them reached is what the file keeps.
TEST_F(SettingsFileTest, WritersAtOnceNeverLeaveAnEmptyFileNorLoseTheHighestLevel) {
  constexpr int kWriters = 3, kWrites = 60;
  { FileSettingsStore first(path_); }
  std::atomic<int> running{kWriters};
  std::atomic<long> reads{0}, bad{0};
  std::thread reader([&] {
    while (running.load() > 0) {
      std::ifstream in(path_, std::ios::binary);
      if (!in) continue;  // before the first write
      const std::string text(std::istreambuf_iterator<char>(in), {});
      ++reads;
      engine::MemorySettingsStore parsed;
      if (!parsed.FromJson(text, nullptr)) ++bad;
    }
  });
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      FileSettingsStore store(path_);
      for (int i = 1; i <= kWrites; ++i) {
        // Writer 0 climbs highest; the others write lower levels after it.
        store.SetInt("Level", w == 0 ? i * 2 : i);
        store.SetInt("Writer" + std::to_string(w), i);
        store.Flush();
      }
      --running;
    });
  }
  for (std::thread& t : writers) t.join();
  reader.join();
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(bad.load(), 0) << "of " << reads.load() << " reads";
  EXPECT_EQ(Names(), std::vector<std::string>{"settings.json"});
  FileSettingsStore after(path_);
  EXPECT_EQ(after.GetInt("Level"), kWrites * 2) << "the highest level stays";
}

// A game that loaded an older file does not take back the level another game stored since;
// its own other values are written.
TEST_F(SettingsFileTest, TheHigherLevelOfTwoGamesWins) {
  FileSettingsStore a(path_), b(path_);
  a.SetInt("Level", 40);
  ASSERT_TRUE(a.Flush());
  b.SetInt("Level", 3);
  b.SetInt("SoundOn", 1);
  ASSERT_TRUE(b.Flush());
  FileSettingsStore after(path_);
  EXPECT_EQ(after.GetInt("Level"), 40);
  EXPECT_EQ(after.GetInt("SoundOn"), 1);
  b.SetInt("Level", 41);
  ASSERT_TRUE(b.Flush());
  EXPECT_EQ(FileSettingsStore(path_).GetInt("Level"), 41);
}

// A failed replacement leaves the old file and nothing else behind.
TEST_F(SettingsFileTest, AFailedReplacementLeavesNoTemporaryFile) {
  std::ofstream(path_) << "old";
  fs::create_directories(dir_ / "folder.json");
  std::ofstream(dir_ / "folder.json" / "inside") << "x";
  std::string error;
  EXPECT_FALSE(ReplaceFile((dir_ / "folder.json").string(), "new", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Names(), (std::vector<std::string>{"folder.json", "settings.json"}));
  EXPECT_EQ(aquaturn::test::Slurp(path_), "old");
}

}  // namespace
}  // namespace aquaturn::platform
