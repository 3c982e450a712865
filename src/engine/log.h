// Log lines at three levels, delivered to any number of sinks (console, browser, tests).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/context.h"

namespace engine {

enum class LogLevel { kInfo, kWarning, kError };

const char* LogLevelName(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;

  static void Info(std::string_view text) { Write(LogLevel::kInfo, text); }
  static void Warning(std::string_view text) { Write(LogLevel::kWarning, text); }
  static void Error(std::string_view text) { Write(LogLevel::kError, text); }
  static void Write(LogLevel level, std::string_view text);

  // A sink belongs to the context running when it is added (see engine/context.h) and hears
  // its lines and those of every context started from it (a game's lines also reach the sinks
  // of the code that started the game), until removed; the returned id removes it.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);

 private:
  struct Entry {
    int id;
    Sink sink;
  };
  struct Sinks {
    std::vector<Entry> entries;
    int next_id = 1;
  };
  static inline PerGame<Sinks> sinks_;
};

// Sink that writes "[level] text" lines to stderr.
void ConsoleLogSink(const LogLine& line);

// Collects every line while alive; what tests and the headless runner read.
class LogRecorder {
 public:
  LogRecorder();
  ~LogRecorder();
  LogRecorder(const LogRecorder&) = delete;
  LogRecorder& operator=(const LogRecorder&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  // Whether a line is `text`, and how many are.
  bool Contains(std::string_view text) const;
  int Count(std::string_view text) const;
  // How many lines have `text` in them.
  int Mentions(std::string_view text) const;
  void Clear() { lines_.clear(); }

 private:
  Context* context_;  // the game whose lines it hears
  int id_;
  std::vector<LogLine> lines_;
};

}  // namespace engine
