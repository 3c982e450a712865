// The `aquaturn sounds` subcommand: writes the game's sound effects as WAV files.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "framework/sound_synth.h"
#include "platform/common/replace_file.h"

namespace aquaturn::tools {
namespace {

constexpr const char* kUsage =
    "usage: aquaturn sounds --out DIR\n"
    "Writes one 16-bit mono WAV file (22050 samples a second) per sound effect into DIR,\n"
    "creating it: <clip>.wav for every clip the game's audio sources name.\n"
    "  --out DIR  folder for the .wav files\n"
    "  --list     print the clips and what each should sound like, and exit\n"
    "  --help     print this and exit\n";

}  // namespace

int SoundsCommand(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::string out_dir;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--list") {
      for (const SoundClip& clip : SoundClips())
        std::cout << clip.name << "\t" << clip.description << "\n";
      return 0;
    }
    if (arg == "--out" && i + 1 < argc) {
      out_dir = argv[++i];
      continue;
    }
    std::cerr << "aquaturn sounds: "
              << (arg == "--out" ? "--out: missing folder" : "unknown argument '" + arg + "'")
              << "\n"
              << kUsage;
    return 2;
  }
  if (out_dir.empty()) {
    std::cerr << "aquaturn sounds: --out: no folder given\n" << kUsage;
    return 2;
  }
  std::error_code ec;
  fs::create_directories(out_dir, ec);
  if (!fs::is_directory(out_dir, ec)) {
    std::cerr << "aquaturn sounds: " << out_dir << ": cannot create the folder\n";
    return 1;
  }
  for (const SoundClip& clip : SoundClips()) {
    const std::vector<std::uint8_t> wav = EncodeWav(SynthesizeClip(clip.name), kSoundRate);
    const fs::path path = fs::path(out_dir) / (std::string(clip.name) + ".wav");
    if (std::string why; !platform::ReplaceFile(
            path.string(), std::string_view(reinterpret_cast<const char*>(wav.data()), wav.size()),
            &why, false)) {
      std::cerr << "aquaturn sounds: " << path.string() << ": cannot write the file: " << why
                << "\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace aquaturn::tools
