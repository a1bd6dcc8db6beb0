#pragma once
// The start of a kit door's visit: the visit's start (visit/start.h) with the kit's own
// settings, then the terminal's questions the game's start asks too, and the output set
// for doors that write line by line.
#include <string>
#include <vector>

#include "session/session.h"

namespace quorvan::kit {

// Clears the caller's screen (and the sysop's text rows) and puts the cursor home.
void clearTheScreen(Session& session);

// Starts the visit from the command-line words for the door named `title`. The caller gets
// colour when the drop file says the terminal takes graphics (DOOR.SYS GR, a DORINFO
// graphics caller, DOOR32.SYS emulation ...) or the terminal answers as ANSI. Keys reach
// the door as typed (a "*" on a connection handed over is a key). The configuration file's
// lines after the kit's own stay unread, for the door. The door's text starts at the top of
// a clear screen, where the sysop's screen has it too.
void startKitVisit(Session& session, const std::vector<std::string>& words,
                   const std::string& title);

}  // namespace quorvan::kit
