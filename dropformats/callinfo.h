#pragma once
// CALLINFO.BBS: a text drop file of up to 36 lines whose connect speed is a one-digit
// code. DropFormat::kCallInfo; always written back as 36 lines.
#include <string>
#include <string_view>
#include <vector>

#include "dropformats/drop_fault.h"
#include "dropformats/text_drop.h"

namespace quorvan {

constexpr int kCallInfoLines = 36;

// The speed code of line 2 both ways; a code or a speed outside the table passes unchanged.
std::string speedOfCode(const std::string& code);
std::string codeOfSpeed(const std::string& speed);

// The file's bytes into `caller` (DropFormat::kCallInfo); the first bad field in file order is the
// fault.
Parsed<TextDrop> parseCallInfo(std::string_view bytes, CallerRecord caller);
std::string callInfoBytes(const CallerRecord& caller, std::vector<std::string> lines);

}  // namespace quorvan
