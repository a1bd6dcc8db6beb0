#pragma once
// startDoor: the session's start from the command line, the configuration file and the
// drop file, up to an open line to the caller with the carrier watch armed.
#include <string>
#include <vector>

#include "session/session.h"

namespace quorvan {

class DropFiles;

// Parses the command words into commandTail, startedLocal, irqNumber and lineKind; the
// switches count only as separate words (a path such as /usr/local/... is no switch).
// Returns the configuration file name (the first word that is not a switch), or "".
std::string parseCommandLine(VisitConfig& config, const Environment& environment,
                             const std::vector<std::string>& words);
// `dropFiles` reads the configuration and drop files; it is kept in the session for the
// write-back at the end.
void startDoor(Session& session, const std::vector<std::string>& words, DropFiles& dropFiles);
// firstName from userName when empty; localMode exactly when connectSpeed is "LOCAL".
void completeCallerRecord(Session& session);
// The local set-up: the caller record of a session started with LOCAL at `now`.
void setUpLocalSession(CallerRecord& caller, VisitConfig& config, WallTime now);
// Opens the line to the caller by port number with the start-up's options. The inherited
// connection must answer as present, else "Fossil driver not initialized!" ends the
// session; a serial port that cannot be opened ends in the error trap (device unavailable).
void openSerialLine(Session& session);
// Where a serial port that cannot be opened is reported in the error log.
constexpr int kSerialOpenLocation = 1012;

}  // namespace quorvan
