#pragma once
// CALLINFO.BBS: a text drop file of up to 36 lines whose connect speed is a one-digit
// code. Drop type 4; always written back as 36 lines.
#include <string>

namespace quorvan {

struct Session;

constexpr int kCallInfoLines = 36;

// The speed code of line 2 both ways; a code or a speed outside the table passes unchanged.
std::string speedOfCode(const std::string& code);
std::string codeOfSpeed(const std::string& speed);

void readCallInfo(Session& session);
void writeCallInfo(Session& session);

}  // namespace quorvan
