#pragma once
// GTUSER.BBS: a one-line drop file of fields separated by blanks, read only. Its port and
// node come from configuration lines 5 and 6. DropFormat::kGtUser.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dropformats/drop_fault.h"
#include "dropformats/text_drop.h"
#include "platform/clock.h"

namespace quorvan {

// The security level of the line's first character: "0"-"9" give 62-53, "A"-"Z" 52-27,
// "a"-"z" 26-1, anything else (or no character) 63.
std::int32_t gtUserSecurity(int firstCharacter);

// A configuration line giving GTUSER.BBS's port or node; a number too large is a fault
// (code 6) at the configuration's number location.
Parsed<std::int16_t> configNumberOf(std::string_view line);

// The file's bytes into `caller` (DropFormat::kGtUser), which holds the port and node already;
// `now` takes the minutes since the logon off the minutes left.
Parsed<TextDrop> parseGtUser(std::string_view bytes, CallerRecord caller, const WallTime& now);

}  // namespace quorvan
