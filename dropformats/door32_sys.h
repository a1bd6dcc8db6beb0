#pragma once
// DOOR32.SYS: an 11-line text drop file that names the caller's connection by the
// descriptor the door inherits. DropFormat::kDoor32Sys; the BBS does not read it back, so the door
// never writes it.
#include <string>
#include <string_view>

#include "dropformats/drop_fault.h"
#include "dropformats/text_drop.h"
#include "platform/clock.h"

namespace quorvan {

constexpr int kDoor32SysLines = 11;

// The file's bytes into `caller` (DropFormat::kDoor32Sys); `now` gives the logon time, which the
// file does not carry. A comm type other than 0-2 is a fault (code 5); so is a connection handle
// that is not a plain non-negative number on a call that is not local (code 6 on line 2); a number
// too large for its field is code 6 on its line.
Parsed<TextDrop> parseDoor32Sys(std::string_view bytes, CallerRecord caller, const WallTime& now);

}  // namespace quorvan
