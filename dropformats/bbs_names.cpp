/*
 * Picks the BBS and sysop names out of a drop file's lines by format, then fills any name left
 * empty with "the BBS" or "Sysop".
 */
#include "dropformats/bbs_names.h"

#include "platform/text.h"

namespace quorvan {

namespace {

constexpr const char* kAnyBbs = "the BBS";
constexpr const char* kAnySysop = "Sysop";

// Line n (from 1) trimmed, or empty when the file had no such line.
std::string lineOf(const std::vector<std::string>& lines, std::size_t n) {
  return n <= lines.size() ? trimBlanks(lines[n - 1]) : "";
}

// A full name: the first word is the first name, the rest the last name.
BbsNames withSysop(std::string bbsName, const std::string& fullName) {
  // "First Middle Last" gives first name "First" and last name "Middle Last"; with no blank,
  // substr to npos keeps the whole name as the first name and the last name is empty.
  auto blank = fullName.find(' ');
  return BbsNames{
      .bbsName = std::move(bbsName),
      .sysopFirstName = fullName.substr(0, blank),
      .sysopLastName = blank == std::string::npos ? "" : trimBlanks(fullName.substr(blank + 1)),
      .sysopName = fullName};
}

BbsNames givenNames(DropFormat format, const std::vector<std::string>& lines) {
  switch (format) {
    case DropFormat::kDorInfo:
      return withSysop(lineOf(lines, 1), trimBlanks(lineOf(lines, 2) + " " + lineOf(lines, 3)));
    case DropFormat::kTriBbs:
      return withSysop(lineOf(lines, 17), lineOf(lines, 18));
    case DropFormat::kDoorSys:
      return withSysop("", lineOf(lines, 35));
    case DropFormat::kDoor32Sys:
      return withSysop(lineOf(lines, 4), "");
    case DropFormat::kPcbSys:
    case DropFormat::kUsersSys:
    case DropFormat::kCallInfo:
    case DropFormat::kSfDoors:
    case DropFormat::kUserInfo:
    case DropFormat::kGtUser:
    case DropFormat::kUnknown:
      break;
  }
  return {};
}

}  // namespace

BbsNames bbsNamesOf(DropFormat format, const std::vector<std::string>& lines) {
  BbsNames names = givenNames(format, lines);
  if (names.bbsName.empty())
    names.bbsName = kAnyBbs;
  if (names.sysopName.empty())
    names = withSysop(std::move(names.bbsName), kAnySysop);
  return names;
}

}  // namespace quorvan
