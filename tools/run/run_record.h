// `aquaturn run --record FILE` and `--replay FILE`: saving a play and reading one back.
#pragma once

#include <string>

#include "game/play_record.h"

namespace aquaturn::tools {

// Reads a recorded play from `path`; "" or the error, naming the file.
std::string LoadPlayRecord(const std::string& path, PlayRecord* record);
// Writes it to `path` through a temporary file, so a failed write leaves any old one whole.
std::string SavePlayRecord(const std::string& path, const PlayRecord& record);
// Whether the record fits the game data it is to be replayed on: its layout is there under
// the same name and the fixed step is as long. "" or what differs.
std::string CheckReplayFits(const PlayRecord& record, const GameData& data);

}  // namespace aquaturn::tools
