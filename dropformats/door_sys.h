#pragma once
// DOOR.SYS: a text drop file of up to 52 lines, one value a line. Read for DropFormat::kDoorSys
// and, from beside USERINFO.DAT, for DropFormat::kUserInfo; written back for DropFormat::kDoorSys
// as 32, 33 or 52 lines, as the file's lines 33 and 34 ask.
#include <string>
#include <string_view>
#include <vector>

#include "dropformats/drop_fault.h"
#include "dropformats/text_drop.h"
#include "platform/clock.h"

namespace quorvan {

constexpr int kDoorSysLines = 52;

// The file's bytes into `caller` (DropFormat::kDoorSys); `now` gives the logon time when line 44
// has none. The first bad field in file order is the fault.
Parsed<TextDrop> parseDoorSys(std::string_view bytes, CallerRecord caller, const WallTime& now);
// The lines as read with the session's changes, as the file's bytes.
std::string doorSysBytes(const CallerRecord& caller, std::vector<std::string> lines);

}  // namespace quorvan
