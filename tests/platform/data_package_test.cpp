// The browser's data package: its folders as the game reads them, and damaged packages refused
// with the entry and the reason.
#include "platform/common/data_package.h"

#include <gtest/gtest.h>

#include <string>

namespace aquaturn::platform {
namespace {

// Checks how a package held in one string is split into files, and how a damaged one is refused. A
// marker line comes first, then an index of sizes and names, an empty line, and the contents end
// to end in index order: here 2, 0, 3 and 4 bytes. DataPackage::Read yields the package; Folder
// then gives a data source for one folder, and File finds a file by its full name. The last four
// bytes need an explicit length, since a plain literal would end at the NUL.
const std::string kGood = std::string("AQDATA1\n") +
                          "2 tuning.json\n"
                          "0 build.json\n"
                          "3 levels/level001.json\n"
                          "4 font/font.atlas\n"
                          "\n"
                          "{}abc" +
                          std::string("\0\n\xFF ", 4);

TEST(DataPackageTest, ItsFoldersReadAsTheGameReadsThem) {
  std::string error;
  const auto package = DataPackage::Read(kGood, "aquaturn.data", &error);
  ASSERT_TRUE(package) << error;
  const engine::MemoryDataSource top = package->Folder("");
  std::string bytes;
  ASSERT_TRUE(top.Read("tuning.json", &bytes, &error)) << error;
  EXPECT_EQ(bytes, "{}");
  ASSERT_TRUE(top.Read("build.json", &bytes, &error)) << error;
  // An empty file reads as a success and clears the {} left in the buffer by the read before.
  EXPECT_EQ(bytes, "");
  EXPECT_FALSE(top.Exists("level001.json")) << "a file of a folder is not in the top";
  EXPECT_FALSE(top.Exists("font.atlas"));
  const engine::MemoryDataSource levels = package->Folder("levels");
  ASSERT_TRUE(levels.Read("level001.json", &bytes, &error)) << error;
  EXPECT_EQ(bytes, "abc");
  EXPECT_EQ(levels.Where("level007.json"), "aquaturn.data/levels/level007.json");
  EXPECT_FALSE(levels.Read("level007.json", &bytes, &error));
  EXPECT_EQ(error, "aquaturn.data/levels/level007.json: cannot open the file");
  ASSERT_NE(package->File("font/font.atlas"), nullptr);
  EXPECT_EQ(*package->File("font/font.atlas"), std::string("\0\n\xFF ", 4));
  EXPECT_EQ(package->File("font.atlas"), nullptr);
}

TEST(DataPackageTest, ADamagedPackageIsRefusedWithTheEntryAndTheReason) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", "", "not a data package"},
      {"another file", "\x89PNG\r\n\x1a\n", "not a data package"},
      {"index cut short", "AQDATA1\n2 tuning.json\n", "its index is cut short"},
      {"no size", "AQDATA1\ntuning.json\n\n", "index line 2 is not \"<bytes> <name>\""},
      {"a size that is no number", "AQDATA1\n2 a.json\nx2 b.json\n\n{}",
       "index line 3 is not \"<bytes> <name>\""},
      {"no name", "AQDATA1\n2 \n\n{}", "index line 2 is not"},
      {"a size past the end", "AQDATA1\n2 a.json\n9 b.json\n\n{}{}",
       "b.json (9 bytes) runs past the end of the package (2 bytes left)"},
      {"a size too large for any package", "AQDATA1\n999999999 a.json\n\n{}",
       "a.json (999999999 bytes) runs past the end"},
      {"a size of ten digits", "AQDATA1\n1000000000 a.json\n\n{}", "index line 2 is not"},
      {"a file twice", "AQDATA1\n1 a.json\n1 a.json\n\nxy", "a.json is in it twice"},
      {"bytes after the last file", "AQDATA1\n1 a.json\n\nxyz", "2 bytes after its last file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(DataPackage::Read(c.bytes, "site/aquaturn.data", &error));
    EXPECT_EQ(error.rfind("site/aquaturn.data: ", 0), 0u) << error;
    // Some reasons in the table are just part of the message, so the text may stand anywhere in
    // it.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace aquaturn::platform
