#pragma once
// The choice of the drop file to read: the command line's word names a configuration file
// or a drop file itself, and the drop file's format is chosen by the end of its name.
#include <string>

#include "handoff/handoff_fault.h"
#include "handoff/handoff_state.h"

namespace quorvan {

// Reads the file the command line's first word names into the record and settings: a
// configuration file and then the drop file it names, or a drop file itself (BBS packages
// on Linux start a door with the drop file's path).
HandoffResult readHandoff(HandoffReading& reading, const std::string& name);
// The door started by a drop file's path instead of a configuration file: the drop file
// is read by its name's format, and the BBS's and sysop's names come from it (bbsNamesOf).
// No configuration file is open, so the game finds no further lines in it.
HandoffResult readDropFileAlone(HandoffReading& reading, const std::string& path);
// Picks the read step by the end of dropFilePath and runs it; an unknown name is a
// kUnknownFormat fault.
HandoffResult readDropFileByName(HandoffReading& reading);

}  // namespace quorvan
