// A headless run's input: touches and control calls at given game times, parsed from options.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace aquaturn::tools {

struct ScriptEvent {
  enum class Kind { kDown, kUp, kCall };
  Kind kind = Kind::kDown;
  double time = 0;  // game time, seconds
  int finger = 0;   // touches
  float x = 0;      // world position on the board plane (touches)
  float y = 0;
  std::string call;  // control calls: OpenSettings, SetSoundFX, ...
  std::string argument;
};

// Parses "--tap T:X,Y" (down at T, up 0.05 s later), "--down T:F:X,Y", "--up T:F" and
// "--call T:Name[:arg]" values. Returns the error text, or "" and appends to `events`.
std::string ParseTap(const std::string& value, int finger, std::vector<ScriptEvent>* events);
std::string ParseDown(const std::string& value, std::vector<ScriptEvent>* events);
std::string ParseUp(const std::string& value, std::vector<ScriptEvent>* events);
std::string ParseCall(const std::string& value, std::vector<ScriptEvent>* events);

// Sorts by time, keeping the given order among events of equal time.
void SortScript(std::vector<ScriptEvent>* events);

}  // namespace aquaturn::tools
