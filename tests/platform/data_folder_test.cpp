// The data folder: whole files by name, and a clear refusal of anything that is not a file.
#include "platform/common/data_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "scratch_folder.h"

namespace aquaturn::platform {
namespace {

namespace fs = std::filesystem;

class FolderSourceTest : public aquaturn::test::ScratchFolderTest {
 protected:
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
};

TEST_F(FolderSourceTest, ReadsFilesWholeAndRefusesWhatIsNoFileByName) {
  // Bytes a text read would change (a NUL, CR LF, a high byte) and more than one read chunk.
  const std::string binary = std::string("a\0b\r\n\xff", 6) + std::string(45000, '\x7f');
  Write("level001.json", binary);
  Write("empty.json", "");
  fs::create_directory(dir_ / "level002.json");
  fs::create_symlink(dir_ / "level001.json", dir_ / "linked.json");
  fs::create_symlink(dir_ / "level002.json", dir_ / "linked_folder.json");
  fs::create_symlink(dir_ / "gone.json", dir_ / "dangling.json");
  // Opening a pipe for reading would wait for a writer for ever.
  ASSERT_EQ(mkfifo((dir_ / "pipe.json").c_str(), 0600), 0);
  // One byte over the limit (a sparse file: nothing is written), refused before it is read.
  Write("huge.json", "");
  fs::resize_file(dir_ / "huge.json", DataFolder::kMaxFileBytes + 1);

  struct Case {
    const char* name;
    bool exists;
    std::string bytes;  // when it reads
    std::string error;  // after the folder's path; "" when it reads
  };
  const Case cases[] = {
      {"level001.json", true, binary, ""},
      {"empty.json", true, "", ""},
      {"linked.json", true, binary, ""},
      {"missing.json", false, "", "/missing.json: cannot open the file"},
      {"dangling.json", false, "", "/dangling.json: cannot open the file"},
      {"level002.json", true, "", "/level002.json: is a folder, not a file"},
      {"linked_folder.json", true, "", "/linked_folder.json: is a folder, not a file"},
      {"pipe.json", true, "", "/pipe.json: is not a regular file"},
      {"huge.json", true, "",
       "/huge.json: is 16777217 bytes, more than the 16777216 a data file can be"},
  };
  const DataFolder folder(dir_.string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = "left over", error;
    EXPECT_EQ(folder.Exists(c.name), c.exists);
    EXPECT_EQ(folder.Read(c.name, &bytes, &error), c.error.empty());
    if (c.error.empty()) {
      EXPECT_TRUE(bytes == c.bytes) << bytes.size() << " bytes read of " << c.bytes.size();
    } else {
      EXPECT_EQ(error, dir_.string() + c.error);
      EXPECT_EQ(bytes, "left over");  // a refused read leaves the caller's buffer alone
    }
  }
}

TEST_F(FolderSourceTest, NamesFilesInMessagesAsTheyWereGiven) {
  Write("tuning.json", "{}");
  const std::string path = (dir_ / "tuning.json").string();
  struct Case {
    std::string dir;
    std::string name;
    std::string where;
  };
  const Case cases[] = {
      {dir_.string(), "tuning.json", path},
      {dir_.string() + "/", "tuning.json", path},
      {"", path, path},  // no folder: the name is the path
      {"data", "levels/level007.json", "data/levels/level007.json"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DataFolder(c.dir).Where(c.name), c.where) << c.dir << " + " << c.name;
  }
  std::string bytes, error;
  EXPECT_TRUE(DataFolder("").Read(path, &bytes, &error)) << error;
  EXPECT_EQ(bytes, "{}");
  EXPECT_EQ(DataFolder(dir_.string()).Name(), dir_.string());
}

}  // namespace
}  // namespace aquaturn::platform
