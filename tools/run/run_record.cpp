// Recorded plays on disk, for the headless runner.
#include "run/run_record.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace aquaturn::tools {

std::string LoadPlayRecord(const std::string& path, PlayRecord* record) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read the record " + path + ": " + std::strerror(errno);
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return "cannot read the record " + path;
  std::string error;
  if (!ParsePlayRecord(text.str(), path, record, &error)) return error;
  return "";
}

std::string SavePlayRecord(const std::string& path, const PlayRecord& record) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot write the record " + path + ": " + std::strerror(errno);
    out << PlayRecordText(record);
    out.flush();
    if (!out) {
      std::remove(temporary.c_str());
      return "cannot write the record " + path;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::string reason = std::strerror(errno);
    std::remove(temporary.c_str());
    return "cannot write the record " + path + ": " + reason;
  }
  return "";
}

std::string CheckReplayFits(const PlayRecord& record, const GameData& data) {
  auto it = data.layouts.find(record.layout);
  if (it == data.layouts.end()) {
    return "the record plays layout " + std::to_string(record.layout) + ", which these levels lack";
  }
  if (it->second.name != record.layout_name) {
    return "the record was made on layout " + std::to_string(record.layout) + " \"" +
           record.layout_name + "\", these levels have \"" + it->second.name + "\" there";
  }
  if (record.step_seconds != data.tuning.fixed_step_seconds) {
    return "the record's fixed step is " + std::to_string(record.step_seconds) +
           " s, this tuning's is " + std::to_string(data.tuning.fixed_step_seconds) + " s";
  }
  return "";
}

}  // namespace aquaturn::tools
