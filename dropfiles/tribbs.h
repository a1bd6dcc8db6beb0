#pragma once
// TRIBBS.SYS: an 18-line text drop file that also names the BBS and its sysop. Its lines
// are read as they stand; only some are trimmed. Drop type 10.
namespace quorvan {

struct Session;

constexpr int kTriBbsLines = 18;

void readTriBbs(Session& session);
void writeTriBbs(Session& session);

}  // namespace quorvan
