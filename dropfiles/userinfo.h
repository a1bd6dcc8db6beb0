#pragma once
// USERINFO.DAT: a 19-line text file that comes with a DOOR.SYS in the same directory. The
// DOOR.SYS is read first; USERINFO.DAT's values replace its values where both give a
// field. Drop type 8; only USERINFO.DAT is written back.
namespace quorvan {

struct Session;

constexpr int kUserInfoLines = 19;

void readUserInfo(Session& session);
void writeUserInfo(Session& session);

}  // namespace quorvan
