#pragma once
// The end of the line for faults: shows the fault on the local screen, appends one line
// to JAMBRL.ERR, reports it to the system log and ends the program (throws SessionEnd with
// exit code 0).
#include <string>

#include "dropformats/drop_fault.h"

namespace quorvan {

class Session;

// The table's text for `code`, or "Undefined error".
std::string errorText(int code);
// The JAMBRL.ERR line for a fault, without its line end. The file or device the fault
// was about, when there is one, follows the time as " (file: PATH)", and then what the
// fault said of itself, when it said anything, as " (fault: TEXT)" (control characters
// shown as "?", cut to 200 bytes); tools that read the line's first part find it as
// before.
std::string errorLogLine(int code, int location, const std::string& date, const std::string& time,
                         const std::string& path = {}, const std::string& faultText = {});
// Appends the fault's line to JAMBRL.ERR and reports it to the system log, saying so
// when the error log itself could not be written. The session goes on.
void logFault(Session& session, int code, int location, const std::string& path = {},
              const std::string& faultText = {});
// `path`: the file or device the fault was about, "" when none; `faultText`: what the
// fault said of itself, "" when nothing.
[[noreturn]] void endInErrorTrap(Session& session, int code, int location,
                                 const std::string& path = {}, const std::string& faultText = {});

}  // namespace quorvan
