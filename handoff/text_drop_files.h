#pragma once
// The text formats' file steps: each reader checks the drop file named by DropFilePath,
// reads it within its bound, hands the bytes to the format's parser and keeps what the
// write-back needs; each writer replaces the file with the writer's bytes.
namespace quorvan {

class Session;
class VisitStart;

void readDoorSys(VisitStart& start);
void writeDoorSys(Session& session);
void readCallInfo(VisitStart& start);
void writeCallInfo(Session& session);
void readDorInfo(VisitStart& start);
void writeDorInfo(Session& session);
void readSfDoors(VisitStart& start);
void writeSfDoors(Session& session);
// USERINFO.DAT over the DOOR.SYS read before it.
void readUserInfo(VisitStart& start);
void writeUserInfo(Session& session);
// GTUSER.BBS after the port and node the configuration gave; nothing is written back.
void readGtUser(VisitStart& start);
void readTriBbs(VisitStart& start);
void writeTriBbs(Session& session);
// DOOR32.SYS has no write-back: the BBS does not read it.
void readDoor32Sys(VisitStart& start);

}  // namespace quorvan
