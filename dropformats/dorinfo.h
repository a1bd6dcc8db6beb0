#pragma once
// DORINFOx.DEF: a 13-line text drop file whose name carries the node number (DORINFO1.DEF
// for node 1). DropFormat::kDorInfo.
#include <string>
#include <string_view>
#include <vector>

#include "dropformats/drop_fault.h"
#include "dropformats/text_drop.h"
#include "platform/clock.h"

namespace quorvan {

constexpr int kDorInfoLines = 13;

// The file's bytes into `caller` (DropFormat::kDorInfo); `path` is the file's name as configured
// (its node digit), `now` the logon time.
Parsed<TextDrop> parseDorInfo(std::string_view bytes, CallerRecord caller, std::string_view path,
                              const WallTime& now);
std::string dorInfoBytes(const CallerRecord& caller, std::vector<std::string> lines);

}  // namespace quorvan
