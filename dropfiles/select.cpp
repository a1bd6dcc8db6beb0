// Placeholder until the configuration file and the drop files are read.
#include "dropfiles/select.h"

#include "display/error_trap.h"
#include "door/session.h"

namespace quorvan {

void readConfigurationFile(Session& session, const std::string&) {
  ERRORTRAP(session, 53, 10);
}

void SELECTDROPFILE(Session&) {}

void completeCallerRecord(Session& session) {
  auto& c = session.caller;
  if (c.FirstName.empty()) {
    auto blank = c.UserName.find(' ');
    if (blank != std::string::npos) c.FirstName = c.UserName.substr(0, blank);
  }
  c.LocalMode = c.ConnectSpeed == "LOCAL" ? 1 : 0;
}

void SYSFILECHECK(Session&, const std::string&, int) {}

void WRITEBACK(Session&) {}

}  // namespace quorvan
