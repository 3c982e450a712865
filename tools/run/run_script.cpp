// Parsing of scripted touches and calls.
#include "run/run_script.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

#include "common/numbers.h"

namespace aquaturn::tools {
namespace {

bool ParseNumber(const std::string& text, double* out) {
  return ParseDecimal(text, -HUGE_VAL, HUGE_VAL, out);
}

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

// Fingers are the engine's touch ids, 32-bit integers.
bool ParseFinger(const std::string& text, int* finger) {
  double v = 0;
  if (!ParseNumber(text, &v) || v < 0 || v > std::numeric_limits<int>::max() || v != std::floor(v))
    return false;
  *finger = static_cast<int>(v);
  return true;
}

// World points far beyond any board (a million units) are refused before they become floats.
constexpr double kMaxWorldCoordinate = 1e6;

std::string ParsePoint(const std::string& text, float* x, float* y) {
  auto xy = Split(text, ',');
  double vx = 0, vy = 0;
  if (xy.size() != 2 || !ParseNumber(xy[0], &vx) || !ParseNumber(xy[1], &vy) ||
      std::fabs(vx) > kMaxWorldCoordinate || std::fabs(vy) > kMaxWorldCoordinate) {
    return "\"" + text + "\" is not a world point X,Y";
  }
  *x = static_cast<float>(vx);
  *y = static_cast<float>(vy);
  return "";
}

std::string ParseTime(const std::string& text, double* t) {
  if (!ParseNumber(text, t) || *t < 0) return "\"" + text + "\" is not a game time in seconds";
  return "";
}

}  // namespace

std::string ParseTap(const std::string& value, int finger, std::vector<ScriptEvent>* events) {
  auto parts = Split(value, ':');
  if (parts.size() != 2) return "--tap " + value + ": expected T:X,Y";
  ScriptEvent down;
  if (auto e = ParseTime(parts[0], &down.time); !e.empty()) return "--tap " + value + ": " + e;
  if (auto e = ParsePoint(parts[1], &down.x, &down.y); !e.empty())
    return "--tap " + value + ": " + e;
  down.finger = finger;
  ScriptEvent up = down;
  up.kind = ScriptEvent::Kind::kUp;
  up.time = down.time + 0.05;  // long enough for a fixed step to see the finger down
  events->push_back(down);
  events->push_back(up);
  return "";
}

std::string ParseDown(const std::string& value, std::vector<ScriptEvent>* events) {
  auto parts = Split(value, ':');
  if (parts.size() != 3) return "--down " + value + ": expected T:FINGER:X,Y";
  ScriptEvent down;
  if (auto e = ParseTime(parts[0], &down.time); !e.empty()) return "--down " + value + ": " + e;
  if (!ParseFinger(parts[1], &down.finger)) {
    return "--down " + value + ": finger must be a whole number 0 .. 2147483647";
  }
  if (auto e = ParsePoint(parts[2], &down.x, &down.y); !e.empty())
    return "--down " + value + ": " + e;
  events->push_back(down);
  return "";
}

std::string ParseUp(const std::string& value, std::vector<ScriptEvent>* events) {
  auto parts = Split(value, ':');
  if (parts.size() != 2) return "--up " + value + ": expected T:FINGER";
  ScriptEvent up;
  up.kind = ScriptEvent::Kind::kUp;
  if (auto e = ParseTime(parts[0], &up.time); !e.empty()) return "--up " + value + ": " + e;
  if (!ParseFinger(parts[1], &up.finger)) {
    return "--up " + value + ": finger must be a whole number 0 .. 2147483647";
  }
  events->push_back(up);
  return "";
}

std::string ParseCall(const std::string& value, std::vector<ScriptEvent>* events) {
  static const std::set<std::string> kWithBool = {"OpenSettings", "SetSoundFX", "SetVibration"};
  static const std::set<std::string> kPlain = {"ClickedRetry", "OpenPrivacyPolicy", "OpenTOS"};
  auto parts = Split(value, ':');
  if (parts.size() < 2 || parts.size() > 3) return "--call " + value + ": expected T:NAME[:ARG]";
  ScriptEvent call;
  call.kind = ScriptEvent::Kind::kCall;
  if (auto e = ParseTime(parts[0], &call.time); !e.empty()) return "--call " + value + ": " + e;
  call.call = parts[1];
  call.argument = parts.size() == 3 ? parts[2] : "";
  if (kWithBool.count(call.call)) {
    if (call.argument != "true" && call.argument != "false") {
      return "--call " + value + ": " + call.call + " needs :true or :false";
    }
  } else if (kPlain.count(call.call)) {
    if (!call.argument.empty()) return "--call " + value + ": " + call.call + " takes no argument";
  } else if (call.call == "HandleTutorial") {
    double n = 0;
    if (!ParseNumber(call.argument, &n) || n != std::floor(n) ||
        n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
      return "--call " + value + ": HandleTutorial needs a whole number";
    }
  } else {
    return "--call " + value + ": unknown call " + call.call;
  }
  events->push_back(call);
  return "";
}

void SortScript(std::vector<ScriptEvent>* events) {
  std::stable_sort(events->begin(), events->end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
}

}  // namespace aquaturn::tools
