// Recorded plays on disk, for the headless runner.
#include "run/run_record.h"

#include "engine/utf8.h"
#include "platform/common/data_folder.h"
#include "platform/common/replace_file.h"

namespace aquaturn::tools {
namespace {

// A name from the record as a message quotes it: at most 100 bytes, so a hostile record cannot
// make the message as long as itself.
std::string Clipped(const std::string& name) {
  return name.size() <= 100 ? name : engine::ValidUtf8(name.substr(0, 100)) + "...";
}

}  // namespace

std::string LoadPlayRecord(const std::string& path, PlayRecord* record) {
  std::string text, error;
  if (!platform::ReadWholeFile(path, kMaxRecordBytes, "a recorded play", &text, &error)) {
    return "cannot read the record " + path + ": " + error;
  }
  if (!ParsePlayRecord(text, path, record, &error)) return error;
  return "";
}

std::string SavePlayRecord(const std::string& path, const PlayRecord& record) {
  std::string error;
  if (!platform::ReplaceFile(path, PlayRecordText(record), &error)) {
    return "cannot write the record " + path + ": " + error;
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
           Clipped(record.layout_name) + "\", these levels have \"" + it->second.name + "\" there";
  }
  if (record.step_seconds != data.tuning.fixed_step_seconds) {
    return "the record's fixed step is " + std::to_string(record.step_seconds) +
           " s, this tuning's is " + std::to_string(data.tuning.fixed_step_seconds) + " s";
  }
  return "";
}

}  // namespace aquaturn::tools
