#pragma once
// TRIBBS.SYS: an 18-line text drop file that also names the BBS and its sysop. Its lines
// are read as they stand; only some are trimmed. DropFormat::kTriBbs.
#include <string>
#include <string_view>
#include <vector>

#include "dropformats/drop_fault.h"
#include "dropformats/text_drop.h"
#include "platform/clock.h"

namespace quorvan {

constexpr int kTriBbsLines = 18;

// The sysop's names, as the configuration file gave them and line 18 may replace them.
struct SysopNames {
  std::string name;
  std::string firstName;
  std::string lastName;
};

struct TriBbsDrop {
  TextDrop text;
  SysopNames sysop;
};

// The file's bytes into `caller` (DropFormat::kTriBbs) and over `sysop`; `now` is the logon time.
Parsed<TriBbsDrop> parseTriBbs(std::string_view bytes, CallerRecord caller, SysopNames sysop,
                               const WallTime& now);
std::string triBbsBytes(const CallerRecord& caller, std::vector<std::string> lines,
                        const std::string& sysopName);

}  // namespace quorvan
