#pragma once
// endDoor: goodbye lines when asked ("Y"), the write-back of the drop file, the serial
// line closed without hanging the caller up, and the end of the program (exit code 0).
#include <string>

namespace quorvan {

struct Session;

[[noreturn]] void endDoor(Session& session, const std::string& mode);
// The padding of a plain-terminal goodbye line: (80 - length of `text` cut to 78) / 2,
// rounded to the nearest whole number, halves to even.
int goodbyePadding(const std::string& text);

}  // namespace quorvan
