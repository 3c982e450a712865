// The aquaturn command line: one program, one subcommand per job.
#include <cstring>
#include <iostream>
#include <string>

#include "engine/version.h"
#include "run/run_command.h"

namespace aquaturn::tools {
int MasksCommand(int argc, char** argv);
int ShotCommand(int argc, char** argv);
int GenerateCommand(int argc, char** argv);
int LevelsCommand(int argc, char** argv);
int FontCommand(int argc, char** argv);
int SoundsCommand(int argc, char** argv);
int DailyCommand(int argc, char** argv);
int LinkCommand(int argc, char** argv);
}  // namespace aquaturn::tools

namespace {

const char* const kUsage =
    "usage: aquaturn COMMAND [options]   (aquaturn COMMAND --help for its options)\n"
    "  run      play a layout headless with scripted touches and print JSON state lines\n"
    "  masks    write the pipe collision masks\n"
    "  sounds   write the sound effects as WAV files\n"
    "  shot     play a layout headless and write PNG pictures at chosen game times\n"
    "  levels   check layouts (folders, files, level links): solvable, not solved at the\n"
    "           start, won in the simulation\n"
    "  daily    write a date's daily puzzle, or prove a run of dates\n"
    "  link     a layout file as a level link, and back\n"
    "  generate write the layouts of the curriculum (data/levels)\n"
    "  font     bake the interface font into a distance atlas\n"
    "aquaturn --version prints the game's version\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
    std::cout << kUsage;
    return argc < 2 ? 2 : 0;
  }
  std::string command = argv[1];
  if (command == "--version") {
    std::cout << "aquaturn " << engine::GameVersion() << "\n";
    return 0;
  }
  if (command == "run") return aquaturn::tools::RunCommand(argc - 1, argv + 1);
  if (command == "masks") return aquaturn::tools::MasksCommand(argc - 1, argv + 1);
  if (command == "sounds") return aquaturn::tools::SoundsCommand(argc - 1, argv + 1);
  if (command == "shot") return aquaturn::tools::ShotCommand(argc - 1, argv + 1);
  if (command == "levels") return aquaturn::tools::LevelsCommand(argc - 1, argv + 1);
  if (command == "link") return aquaturn::tools::LinkCommand(argc - 1, argv + 1);
  if (command == "daily") return aquaturn::tools::DailyCommand(argc - 1, argv + 1);
  if (command == "font") return aquaturn::tools::FontCommand(argc - 1, argv + 1);
  if (command == "generate") return aquaturn::tools::GenerateCommand(argc - 1, argv + 1);
  std::cerr << "aquaturn: unknown command \"" << command << "\"\n" << kUsage;
  return 2;
}
