#pragma once
// startVisit: the session's start from the command line, the configuration file and the
// drop file, up to an open line to the caller with the carrier watch armed.
#include <functional>
#include <string>
#include <vector>

#include "handoff/handoff_state.h"
#include "session/session.h"
#include "session/visit_start.h"

namespace quorvan {

// Parses the command words into commandTail, startedLocal, irqNumber and lineKind; the
// switches count only as separate words (a path such as /usr/local/... is no switch).
// Returns the configuration file name (the first word that is not a switch), or "".
std::string parseCommandLine(VisitConfig& config, const Environment& environment,
                             const std::vector<std::string>& words);
// The door's own parts of its start; either may be left empty.
struct VisitStartSteps {
  // The door's settings (its title, the inactivity limit ...), before anything is read.
  std::function<void(VisitConfig&)> settings{};
  // The door's steps once the line to the caller is open (the terminal's questions, the
  // configuration file's further lines ...): the last of the start.
  std::function<void(VisitStart&)> lineOpen{};
};

// Reads the configuration and drop files the command line names (a fault is shown and
// ends the program). The start (VisitStart) ends with this call: from here on the caller
// record and the settings are only read.
void startVisit(Session& session, const std::vector<std::string>& words,
                const VisitStartSteps& steps);
// The start's record and settings as the handoff fills them.
HandoffReading handoffReadingOf(VisitStart& start);
// firstName from userName when empty; localMode exactly when connectSpeed is "LOCAL".
void completeCallerRecord(VisitStart& start);
// The local set-up: the caller record of a session started with LOCAL at `now`.
void setUpLocalSession(CallerRecord& caller, VisitConfig& config, WallTime now);
// Opens the line to the caller by port number with the start-up's options. The inherited
// connection must answer as present, else "Fossil driver not initialized!" ends the
// session; a serial port that cannot be opened ends in the error trap (device unavailable).
void openCallerLine(Session& session);
// Where a serial port that cannot be opened is reported in the error log.
constexpr int kSerialOpenLocation = 1012;

}  // namespace quorvan
