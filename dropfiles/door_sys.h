#pragma once
// DOOR.SYS: a text drop file of up to 52 lines, one value a line. Read for drop type 3 and,
// from beside USERINFO.DAT, for drop type 8; written back for drop type 3 as 32, 33 or 52
// lines, as the file's lines 33 and 34 ask.
namespace quorvan {

struct Session;

constexpr int kDoorSysLines = 52;

// Reads the file named by DropFilePath into the caller record; keeps the lines for the
// write-back. Sets DropType 3 first.
void readDoorSys(Session& session);
void writeDoorSys(Session& session);

}  // namespace quorvan
