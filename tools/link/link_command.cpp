// `aquaturn link`: a layout file as a level link's fragment, and a fragment back as a file.
#include <fstream>
#include <iostream>
#include <string>

#include "game/level_link.h"
#include "platform/common/game_data_files.h"

namespace aquaturn::tools {

int LinkCommand(int argc, char** argv) {
  const char* usage =
      "usage: aquaturn link FILE          print the level link fragment of a layout file\n"
      "       aquaturn link --read FRAGMENT  print the layout a fragment holds, as a layout file\n";
  if (argc == 2 && std::string(argv[1]) != "--help" && std::string(argv[1]) != "-h") {
    LayoutReadResult read = ReadLevelLayout(std::string(argv[1]));
    if (!read.layout) {
      std::cerr << "aquaturn link: " << read.error << "\n";
      return 1;
    }
    std::string error;
    const std::string link = EncodeLevelLink(*read.layout, nullptr, &error);
    if (link.empty()) {
      std::cerr << "aquaturn link: " << argv[1] << ": " << error << "\n";
      return 1;
    }
    std::cout << "#" << link << "\n";
    return 0;
  }
  if (argc == 3 && std::string(argv[1]) == "--read") {
    LinkReadResult read = DecodeLevelLink(argv[2]);
    if (!read.contents || !read.contents->layout) {
      std::cerr << "aquaturn link: " << (read.contents ? "link: no level in it" : read.error)
                << "\n";
      return 1;
    }
    std::cout << WriteLevelLayout(*read.contents->layout);
    return 0;
  }
  std::cout << usage;
  return argc == 2 ? 0 : 2;
}

}  // namespace aquaturn::tools
