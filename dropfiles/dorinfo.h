#pragma once
// DORINFOx.DEF: a 13-line text drop file whose name carries the node number (DORINFO1.DEF
// for node 1). Drop type 6.
namespace quorvan {

struct Session;

constexpr int kDorInfoLines = 13;

void readDorInfo(Session& session);
void writeDorInfo(Session& session);

}  // namespace quorvan
