// `aquaturn font` end to end: it bakes a readable atlas, and says which font file failed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "render/ui_font_atlas.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

class FontCommandTest : public aquaturn::test::ScratchFolderTest {
 protected:
  aquaturn::test::CommandResult Font(const std::string& args) {
    return aquaturn::test::RunAquaturn(dir_, "font " + args);
  }
};

TEST_F(FontCommandTest, BakesTheRegularFaceTooAndRefusesWhatIsNoFont) {
  const fs::path out = dir_ / "regular";
  ASSERT_EQ(
      Font("--ttf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf --out " + out.string()).status,
      0);
  std::string error;
  auto atlas = render::FontAtlas::Parse(aquaturn::test::SlurpBytes(out / "font.atlas"), "", &error);
  ASSERT_TRUE(atlas) << error;
  EXPECT_EQ(atlas->Find(0xF1)->codepoint, 0xF1u);  // ñ
  for (const auto& e : fs::directory_iterator(out)) {
    EXPECT_EQ(e.path().filename(), "font.atlas") << "no temporary file is left";
  }

  const std::string not_a_font = (dir_ / "notes.txt").string();
  std::ofstream(not_a_font) << "hello";
  // The first kilobyte of a real font: its directory names tables that are not there.
  const std::string cut = (dir_ / "cut.ttf").string();
  {
    std::ifstream whole("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    std::vector<char> head(1024);
    whole.read(head.data(), static_cast<std::streamsize>(head.size()));
    std::ofstream(cut, std::ios::binary)
        .write(head.data(), static_cast<std::streamsize>(head.size()));
  }
  struct Case {
    std::string args;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {"--out " + dir_.string() + " --ttf /nonexistent.ttf", 1,
       "/nonexistent.ttf: cannot open the font: cannot open the file"},
      {"--out " + dir_.string() + " --ttf /tmp", 1,
       "/tmp: cannot open the font: is a folder, not a file"},
      {"--out " + dir_.string() + " --ttf " + not_a_font, 1, not_a_font + ": not a TrueType font"},
      {"--out " + dir_.string() + " --ttf " + cut, 1,
       cut + ": not a TrueType font (a table lies past the end"},
      {"--ttf", 2, "--ttf: missing value"},
      {"", 2, "--out: no folder given"},
      {"--bold", 2, "--bold: unknown option"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const aquaturn::test::CommandResult o = Font(c.args);
    EXPECT_EQ(o.status, c.status);
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
  }
}

}  // namespace
