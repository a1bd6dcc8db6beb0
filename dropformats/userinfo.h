#pragma once
// USERINFO.DAT: a 19-line text file that comes with a DOOR.SYS in the same directory. The
// DOOR.SYS is read first; USERINFO.DAT's values replace its values where both give a
// field. DropFormat::kUserInfo; only USERINFO.DAT is written back.
#include <string>
#include <string_view>
#include <vector>

#include "dropformats/drop_fault.h"
#include "dropformats/text_drop.h"

namespace quorvan {

constexpr int kUserInfoLines = 19;

// The file's bytes over `caller`, the record its DOOR.SYS gave (DropFormat::kUserInfo).
Parsed<TextDrop> parseUserInfo(std::string_view bytes, CallerRecord caller);
std::string userInfoBytes(const CallerRecord& caller, std::vector<std::string> lines);

}  // namespace quorvan
