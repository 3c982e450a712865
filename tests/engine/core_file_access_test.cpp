// The core reads no files and includes no platform header: data comes through the platform's
// data sources, so the same core runs where there is no file system to open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Why a line of core source reaches for files or the platform; "" when it does not.
std::string FileAccessIn(const std::string& line) {
  static const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
  static const std::set<std::string> headers = {
      "fstream",     "filesystem", "experimental/filesystem",
      "unistd.h",    "fcntl.h",    "dirent.h",
      "stdio_ext.h", "io.h",       "direct.h",
      "windows.h"};
  static const char* const prefixes[] = {"sys/", "SDL",        "GL/",     "GLES",
                                         "EGL",  "emscripten", "android/"};
  static const std::regex call(
      R"(\b(fopen|freopen|fdopen|popen|tmpfile|opendir)\s*\(|\b(ifstream|ofstream|fstream|filebuf)\b|std::filesystem\b)");
  std::smatch m;
  if (std::regex_search(line, m, include)) {
    const std::string header = m[1];
    if (headers.count(header)) return "includes <" + header + ">";
    for (const char* prefix : prefixes) {
      if (header.rfind(prefix, 0) == 0) return "includes the platform header <" + header + ">";
    }
    return "";
  }
  const std::string code = line.substr(0, line.find("//"));
  if (std::regex_search(code, m, call)) return "uses " + m.str(0);
  return "";
}

TEST(CoreFileAccessTest, TheCheckSeesIncludesAndFileCallsButNotComments) {
  struct Case {
    const char* line;
    std::string problem;
  };
  const Case cases[] = {
      {"#include <fstream>", "includes <fstream>"},
      {"#  include <filesystem>", "includes <filesystem>"},
      {"#include <unistd.h>", "includes <unistd.h>"},
      {"#include <sys/stat.h>", "includes the platform header <sys/stat.h>"},
      {"#include <SDL2/SDL.h>", "includes the platform header <SDL2/SDL.h>"},
      {"#include <emscripten/html5.h>", "includes the platform header <emscripten/html5.h>"},
      {"  std::FILE* f = std::fopen(name.c_str(), \"rb\");", "uses fopen("},
      {"  std::ifstream in(path, std::ios::binary);", "uses ifstream"},
      {"namespace fs = std::filesystem;", "uses std::filesystem"},
      {"#include <cstdio>", ""},  // snprintf
      {"#include \"engine/data_source.h\"", ""},
      {"// the folder source reads with std::ifstream", ""},
      {"  engine::OpenPage(url);  // not fopen(", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FileAccessIn(c.line), c.problem) << c.line;
}

TEST(CoreFileAccessTest, NoCoreFileReadsFilesOrIncludesAPlatformHeader) {
  const fs::path root = AQUATURN_SOURCE_DIR;
  std::vector<std::string> problems;
  std::set<std::string> seen;
  for (const char* layer : {"src/engine", "src/game", "src/framework", "src/sdk"}) {
    ASSERT_TRUE(fs::is_directory(root / layer)) << root / layer;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / layer)) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".hpp")) continue;
      const std::string file = fs::relative(e.path(), root).generic_string();
      seen.insert(file);
      std::ifstream in(e.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n) {
        if (std::string p = FileAccessIn(line); !p.empty()) {
          problems.push_back(file + ":" + std::to_string(n) + ": " + p);
        }
      }
    }
  }
  // The files that load the game's data are among those looked at.
  for (const char* file : {"src/game/game_scene.cpp", "src/game/levels/level_layout.cpp",
                           "src/game/tuning.cpp", "src/engine/settings_store.cpp"}) {
    EXPECT_TRUE(seen.count(file)) << file << " was not looked at";
  }
  std::string all;
  for (const std::string& p : problems) all += p + "\n";
  EXPECT_TRUE(problems.empty()) << "the core must read data through engine::DataSource and "
                                   "leave files to src/platform:\n"
                                << all;
}

}  // namespace
