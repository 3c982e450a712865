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

void Log::Write(LogLevel level, std::string_view text) {
  // Lines are built in one reused buffer per thread, so a line logged inside a fixed step (an
  // overflow) allocates nothing once the buffer has grown to it; a sink that keeps a line
  // copies it. A line logged by a sink while it handles one gets a buffer of its own.
  thread_local LogLine reused{LogLevel::kInfo, std::string()};
  thread_local int depth = 0;
  auto to_sinks = [](const LogLine& line) {
    for (Context* c = &Context::Current(); c; c = c->parent()) {
      for (const Entry& entry : sinks_.in(*c).entries) entry.sink(line);
    }
  };
  if (depth > 0) {
    to_sinks(LogLine{level, std::string(text)});
    return;
  }
  ++depth;
  reused.level = level;
  reused.text.assign(text);
  to_sinks(reused);
  --depth;
}

int Log::AddSink(Sink sink) {
  Sinks& sinks = sinks_;
  int id = sinks.next_id++;
  sinks.entries.push_back({id, std::move(sink)});
  return id;
}

void Log::RemoveSink(int id) {
  auto& sinks = sinks_->entries;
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

LogRecorder::LogRecorder()
    : context_(&Context::Current()),
      id_(Log::AddSink([this](const LogLine& l) { lines_.push_back(l); })) {}

LogRecorder::~LogRecorder() {
  Context::Scope scope(context_);
  Log::RemoveSink(id_);
}

bool LogRecorder::Contains(std::string_view text) const { return Count(text) > 0; }

int LogRecorder::Count(std::string_view text) const {
  int n = 0;
  for (const LogLine& l : lines_) n += (l.text == text);
  return n;
}

int LogRecorder::Mentions(std::string_view text) const {
  int n = 0;
  for (const LogLine& l : lines_) n += l.text.find(text) != std::string::npos;
  return n;
}

}  // namespace engine
