#pragma once
// The configuration file the door is started with: the drop file's path, the BBS's name
// and the sysop's names, and the further lines the game reads on.
#include <string>

#include "handoff/handoff_fault.h"
#include "handoff/handoff_state.h"

namespace quorvan {

// Opens the configuration file `name` (as written), reads lines 1-4 into dropFilePath
// (tokens substituted), bbsName and the sysop's names, and opens the rest for the game.
// A file that cannot be read or has fewer than 4 lines is an error-trap fault.
HandoffResult readConfigurationFile(HandoffReading& reading, const std::string& name);

}  // namespace quorvan
