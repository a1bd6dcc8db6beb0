#pragma once
// The configuration file, the choice of drop-file format by the end of its path, and the
// write-back dispatch at the end: together, the formats the door's start and end reach.
#include <string>

namespace quorvan {

class Session;
class DropFiles;
class VisitStart;

// Every format the door reads, as startVisit takes them: reading runs
// readConfigurationFile and readDropFileByName, writing back runs writeBackDropFile.
DropFiles& dropFileFormats();

// Opens the configuration file `name` (as written), reads lines 1-4 into DropFilePath
// (tokens substituted), BbsName and the sysop's names, and keeps the rest for the game.
// A file that cannot be read or has fewer than 4 lines ends in the error trap.
void readConfigurationFile(VisitStart& start, const std::string& name);
// The door started by a drop file's path instead of a configuration file: the drop file
// is read by its name's format, and the BBS's and sysop's names come from it (bbsNamesOf).
// No configuration file is open, so the game finds no further lines in it.
void readDropFileAlone(VisitStart& start, const std::string& path);
// Picks the reader by the end of DropFilePath and runs it; an unknown name ends the
// program with the configuration error.
void readDropFileByName(VisitStart& start);
// Shows the error and ends in the error trap (code 53 at `location`) when `path` cannot
// be opened for reading.
void requireReadableDropFile(Session& session, const std::string& path, int location);
// Runs the write-back of the caller record's DropFormat (none for GTUSER.BBS and DOOR32.SYS); other
// types without one show "Error writing System File!!".
void writeBackDropFile(Session& session);

}  // namespace quorvan
