#pragma once
// SFDOORS.DAT: a text drop file of up to 33 lines with the port and node as plain numbers,
// "TRUE"/"FALSE" switches and the logon time in seconds since midnight. DropFormat::kSfDoors.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dropformats/drop_fault.h"
#include "dropformats/text_drop.h"
#include "platform/clock.h"

namespace quorvan {

constexpr int kSfDoorsLines = 33;

struct SfDoorsDrop {
  TextDrop text;
  // Line 16, taken as a number and written back as the same number (held in the unit of
  // the line, as it is read; nothing else in the door uses it).
  std::int32_t line16 = 0;
};

// The file's bytes into `caller` (DropFormat::kSfDoors); `now` gives the last call's date and the
// door's start, from which the minutes on count.
Parsed<SfDoorsDrop> parseSfDoors(std::string_view bytes, CallerRecord caller, const WallTime& now);
std::string sfDoorsBytes(const CallerRecord& caller, std::vector<std::string> lines,
                         std::int32_t line16);

}  // namespace quorvan
