// Placeholder until the error trap is written.
#include "display/error_trap.h"

#include "door/session.h"
#include "door/session_end.h"
#include "platform/files.h"

namespace quorvan {

std::string errorText(int) { return "Undefined error"; }

std::string errorLogLine(int code, int location, const std::string& date,
                         const std::string& time) {
  return "Jambrel: ERROR # " + std::to_string(code) + " in Line " + std::to_string(location) +
         " ON " + date + " AT " + time;
}

void ERRORTRAP(Session& session, int code, int location) {
  WallTime now = session.platform.clock.wallNow();
  // The line is appended to JAMBRL.ERR in the work path with a CRLF ending, before the session is
  // ended.
  appendToFile(session.workPath("JAMBRL.ERR"),
               errorLogLine(code, location, dateText(now), clockText(now)) + "\r\n");
  // Nothing after a call to ERRORTRAP runs, because the exception unwinds out of the caller.
  throw SessionEnd{0};
}

}  // namespace quorvan
