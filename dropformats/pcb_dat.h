#pragma once
// PCBOARD.DAT, PCBoard's settings file, read for DropFormat::kPcbSys and kUsersSys: line 29 names
// the users file and line 78 is -1 when the sysop asked to exit to DOS after this caller.
#include <string>
#include <string_view>

#include "dropformats/caller_record.h"
#include "dropformats/drop_fault.h"

namespace quorvan {

constexpr std::size_t kPcbDatLines = 119;

struct PcbDat {
  std::string usersFilePath;  // as written
  bool exitAfterCaller = false;
};

// A line too long (14), fewer than 119 lines (62) or a line 78 too large for its field (6),
// all at the PCBOARD.DAT location, are faults.
Parsed<PcbDat> parsePcbDat(std::string_view bytes);
// The sysop's exit to DOS, when the PCBOARD.SYS record asked for nothing else.
CallerRecord withSysopExit(CallerRecord caller, const PcbDat& dat);

}  // namespace quorvan
