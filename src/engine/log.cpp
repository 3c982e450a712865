// Log dispatch to registered sinks.
#include "engine/log.h"

#include <cstdio>
#include <utility>

namespace engine {

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::kInfo:
      return "info";
    case LogLevel::kWarning:
      return "warning";
    case LogLevel::kError:
      return "error";
  }
  return "info";
}

std::vector<Log::Entry>& Log::Sinks() {
  static std::vector<Entry> sinks;
  return sinks;
}

void Log::Write(LogLevel level, std::string_view text) {
  LogLine line{level, std::string(text)};
  for (const Entry& entry : Sinks()) entry.sink(line);
}

int Log::AddSink(Sink sink) {
  static int next_id = 1;
  int id = next_id++;
  Sinks().push_back({id, std::move(sink)});
  return id;
}

void Log::RemoveSink(int id) {
  auto& sinks = Sinks();
  for (auto it = sinks.begin(); it != sinks.end(); ++it) {
    if (it->id == id) {
      sinks.erase(it);
      return;
    }
  }
}

void ConsoleLogSink(const LogLine& line) {
  std::fprintf(stderr, "[%s] %s\n", LogLevelName(line.level), line.text.c_str());
}

LogRecorder::LogRecorder() : id_(Log::AddSink([this](const LogLine& l) { lines_.push_back(l); })) {}

LogRecorder::~LogRecorder() { Log::RemoveSink(id_); }

bool LogRecorder::Contains(std::string_view text) const { return Count(text) > 0; }

int LogRecorder::Count(std::string_view text) const {
  int n = 0;
  for (const LogLine& l : lines_) n += (l.text == text);
  return n;
}

}  // namespace engine
