#pragma once
// PCBoard's files on disk: PCBOARD.SYS with PCBOARD.DAT and the users file (DropFormat::kPcbSys),
// and USERS.SYS with the PCBOARD.SYS beside it (DropFormat::kUsersSys). The readers check and read
// each file in turn and hand its bytes to the record parsers; the write-backs make every
// record and read every file they rewrite before the first write, so a fault found on the
// way leaves all the files as they were.
namespace quorvan {

class Session;
class VisitStart;

void readPcbSys(VisitStart& start);
// PCBOARD.DAT (named by PCBDAT, else beside the drop file): the users file's path and the
// sysop-exit setting, read for both PCBoard drop files.
void readPcbDat(VisitStart& start);
void writePcbSys(Session& session);
void readUsersSys(VisitStart& start);
// USERS.SYS's long record (version 1500 and later, with the alias) alone, without the
// files beside it; readUsersSys takes it whenever the version asks for it.
void readUsersSys15(VisitStart& start);
void writeUsersSys(Session& session);
// Only USERS.SYS, with the door's fields stored: the users file and PCBOARD.SYS stay.
void writeUsersSys15(Session& session);

}  // namespace quorvan
