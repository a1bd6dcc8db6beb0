#pragma once
// SFDOORS.DAT: a text drop file of up to 33 lines with the port and node as plain numbers,
// "TRUE"/"FALSE" switches and the logon time in seconds since midnight. Drop type 7.
namespace quorvan {

struct Session;

constexpr int kSfDoorsLines = 33;

void readSfDoors(Session& session);
void writeSfDoors(Session& session);

}  // namespace quorvan
