/*
 * Turns the configuration file's bytes into its lines, and maps a drop file's path to its format.
 * parseConfiguration keeps at most kConfigLinesKept untrimmed lines and faults when fewer than
 * four are present. formatOfName tests an upper-cased copy of the path against each format's
 * ending in a fixed order, so the first match wins; kUnknown means none matched.
 */
#include "dropformats/configuration.h"

#include "dropformats/drop_fault.h"
#include "dropformats/locations.h"
#include "dropformats/text_lines.h"

namespace quorvan {

Parsed<std::vector<std::string>> parseConfiguration(std::string_view bytes) {
  auto text = textLinesOf(bytes, kConfigLinesKept, Trim::kNone, location::kConfigUnreadable);
  if (!text.ok())
    return text.fault();
  TextLines lines = std::move(text).value();
  // Cuts the vector to the lines the bytes actually held, so the result's size is that count.
  lines.lines.resize(lines.present);
  if (lines.present < 4)
    return DropFault{error_code::kInputPastEnd, location::kConfigShort};
  return std::move(lines.lines);
}

DropFormat formatOfName(std::string_view path) {
  const std::string name = asciiUpper(path);
  if (name.ends_with("PCBOARD.SYS"))
    return DropFormat::kPcbSys;
  if (name.ends_with("USERS.SYS"))
    return DropFormat::kUsersSys;
  // Tested before DOOR.SYS and DORINFO, so that neither can ever take a DOOR32.SYS.
  if (name.ends_with("DOOR32.SYS"))
    return DropFormat::kDoor32Sys;
  if (name.ends_with("DOOR.SYS"))
    return DropFormat::kDoorSys;
  if (name.ends_with("CALLINFO.BBS"))
    return DropFormat::kCallInfo;
  // DORINFO may appear anywhere in the last 12 characters, so "C:\BBS\DORINFO3.DEF" matches
  // whatever its node digit is.
  if (lastCharacters(name, 12).find("DORINFO") != std::string::npos)
    return DropFormat::kDorInfo;
  if (name.ends_with("SFDOORS.DAT"))
    return DropFormat::kSfDoors;
  if (name.ends_with("USERINFO.DAT"))
    return DropFormat::kUserInfo;
  if (name.ends_with("GTUSER.BBS"))
    return DropFormat::kGtUser;
  if (name.ends_with("TRIBBS.SYS"))
    return DropFormat::kTriBbs;
  return DropFormat::kUnknown;
}

}  // namespace quorvan
