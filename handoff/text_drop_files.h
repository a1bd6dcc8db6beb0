#pragma once
// The handoff of the text formats: each read step checks the drop file named by
// dropFilePath, reads it within its bound, hands the bytes to the format's parser and keeps
// what the write-back needs; each write-back replaces the file with the format's writer's
// bytes.
#include "handoff/handoff_fault.h"
#include "handoff/handoff_state.h"

namespace quorvan {

HandoffResult readDoorSys(HandoffReading& reading);
HandoffResult writeDoorSys(const HandoffWriting& writing);
HandoffResult readCallInfo(HandoffReading& reading);
HandoffResult writeCallInfo(const HandoffWriting& writing);
HandoffResult readDorInfo(HandoffReading& reading);
HandoffResult writeDorInfo(const HandoffWriting& writing);
HandoffResult readSfDoors(HandoffReading& reading);
HandoffResult writeSfDoors(const HandoffWriting& writing);
// USERINFO.DAT over the DOOR.SYS read before it.
HandoffResult readUserInfo(HandoffReading& reading);
HandoffResult writeUserInfo(const HandoffWriting& writing);
// GTUSER.BBS after the port and node the configuration gave; nothing is written back.
HandoffResult readGtUser(HandoffReading& reading);
HandoffResult readTriBbs(HandoffReading& reading);
HandoffResult writeTriBbs(const HandoffWriting& writing);
// DOOR32.SYS has no write-back: the BBS does not read it.
HandoffResult readDoor32Sys(HandoffReading& reading);

}  // namespace quorvan
