#pragma once
// GTUSER.BBS: a one-line drop file of fields separated by blanks, read only. Its port and
// node come from configuration lines 5 and 6. Drop type 9.
#include <cstdint>

namespace quorvan {

struct Session;

// The security level of the line's first character: "0"-"9" give 62-53, "A"-"Z" 52-27,
// "a"-"z" 26-1, anything else (or no character) 63.
std::int32_t gtUserSecurity(int firstCharacter);

void readGtUser(Session& session);

}  // namespace quorvan
