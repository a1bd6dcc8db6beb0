#pragma once
// PCBoard's files on disk: PCBOARD.SYS with PCBOARD.DAT and the users file (DropFormat::kPcbSys),
// and USERS.SYS with the PCBOARD.SYS beside it (DropFormat::kUsersSys). The read steps check and
// read each file in turn and hand its bytes to the record parsers; the write-backs make every
// record and read every file they rewrite before the first write, so a fault found on the
// way leaves all the files as they were.
#include "handoff/handoff_fault.h"
#include "handoff/handoff_state.h"

namespace quorvan {

HandoffResult readPcbSys(HandoffReading& reading);
// PCBOARD.DAT (named by PCBDAT, else beside the drop file): the users file's path and the
// sysop-exit setting, read for both PCBoard drop files.
HandoffResult readPcbDat(HandoffReading& reading);
HandoffResult writePcbSys(HandoffWriting& writing);
HandoffResult readUsersSys(HandoffReading& reading);
// USERS.SYS's long record (version 1500 and later, with the alias) alone, without the
// files beside it; readUsersSys takes it whenever the version asks for it.
HandoffResult readUsersSys15(HandoffReading& reading);
HandoffResult writeUsersSys(HandoffWriting& writing);
// Only USERS.SYS, with the door's fields stored: the users file and PCBOARD.SYS stay.
HandoffResult writeUsersSys15(HandoffWriting& writing);

}  // namespace quorvan
