#pragma once
// PCBoard's files on disk: PCBOARD.SYS with PCBOARD.DAT and the users file (drop type 1),
// and USERS.SYS with the PCBOARD.SYS beside it (drop type 2). The readers check and read
// each file in turn and hand its bytes to the record parsers; the write-backs make every
// record and read every file they rewrite before the first write, so a fault found on the
// way leaves all the files as they were.
namespace quorvan {

struct Session;

void readPcbSys(Session& session);
void writePcbSys(Session& session);
void readUsersSys(Session& session);
void writeUsersSys(Session& session);

}  // namespace quorvan
