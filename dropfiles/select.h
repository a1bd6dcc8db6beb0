#pragma once
// The configuration file, the choice of drop-file format by the end of its path, the
// completion of the caller record, and the write-back dispatch at the end.
#include <string>

namespace quorvan {

struct Session;

// Opens the configuration file `name` (as written), reads lines 1-4 into DropFilePath
// (tokens substituted), BbsName and the sysop's names, and keeps the rest for the game.
// A file that cannot be read or has fewer than 4 lines ends in the error trap.
void readConfigurationFile(Session& session, const std::string& name);
// Picks the reader by the end of DropFilePath and runs it; an unknown name ends the
// program with the configuration error.
void SELECTDROPFILE(Session& session);
// FirstName from UserName when empty; LocalMode = 1 exactly when ConnectSpeed is "LOCAL".
void completeCallerRecord(Session& session);
// Shows the error and ends in the error trap (code 53 at `location`) when `path` cannot
// be opened for reading.
void SYSFILECHECK(Session& session, const std::string& path, int location);
// Runs the write-back of DropType; types without one show "Error writing System File!!".
void WRITEBACK(Session& session);

}  // namespace quorvan
