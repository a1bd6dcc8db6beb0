#pragma once
// The configuration file's text and the drop-file format its first line names, taken
// apart without touching a file.
#include <string>
#include <string_view>
#include <vector>

#include "dropformats/drop_fault.h"
#include "dropformats/drop_format.h"

namespace quorvan {

// The configuration file holds the four lines, two more for GTUSER.BBS and the game's
// two; more than this many lines are never looked at.
constexpr std::size_t kConfigLinesKept = 256;

// The file's lines as written (at most kConfigLinesKept). A line longer than a line can be
// is a fault (code 14 at the unreadable location); fewer than four lines is code 62.
Parsed<std::vector<std::string>> parseConfiguration(std::string_view bytes);

// The format by the end of the drop file's path, tested in a fixed order on an upper-cased
// copy, so door.sys and DOOR.SYS both name DOOR.SYS (and door32.sys DOOR32.SYS).
DropFormat formatOfName(std::string_view path);

}  // namespace quorvan
