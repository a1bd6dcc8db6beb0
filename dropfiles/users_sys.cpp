#include "dropfiles/users_sys.h"

#include <algorithm>

#include "display/helpers.h"
#include "door/error_trap.h"
#include "dropfiles/locations.h"
#include "dropfiles/pcboard_sys.h"
#include "dropfiles/text_reader.h"
#include "platform/files.h"
#include "session/session.h"
#include "session/session_end.h"

namespace quorvan {

namespace {

// Text with NUL bytes turned into blanks, then trimmed.
std::string nulPadded(std::string_view record, binary::TextField field) {
  std::string text = binary::text(record, field);
  std::replace(text.begin(), text.end(), '\0', ' ');
  return trimBlanks(text);
}

// The PCBOARD.SYS beside USERS.SYS is too short: a message on the local screen, a wait a
// key may cut short, and the end, with nothing logged or written back.
[[noreturn]] void pcbSysTooShort(Session& session) {
  session.platform.console.beep();
  session.local.write("Error reading PCBOARD.SYS");
  session.platform.console.present(session.local);
  session.platform.log.report("Error reading PCBOARD.SYS: " + session.drop.pcbSysPath +
                              " is shorter than its 128-byte record");
  delayOrLocalKey(session, 4);
  throw SessionEnd{0};
}

// The fields of the record up to offset 220, and the alias of the long record.
void takeUsersSysFields(Session& session) {
  auto& c = session.caller;
  auto& d = session.drop;
  const std::string& r = d.usersSysRecord;
  d.usersSysVersion = binary::int16At(r, userssys::kVersion);
  c.userName = nulPadded(r, userssys::kUserName);
  c.location = nulPadded(r, userssys::kLocation);
  c.password = nulPadded(r, userssys::kPassword);
  c.dataPhone = trimBlanks(binary::text(r, userssys::kDataPhone));
  c.homePhone = trimBlanks(binary::text(r, userssys::kHomePhone));
  c.expertMode.assign(1, binary::byteAt(r, userssys::kExpertMode) == 1 ? 'Y' : 'N');
  c.protocol = binary::text(r, userssys::kProtocol);
  c.securityLevel = binary::int16At(r, userssys::kSecurityLevel);
  c.timesOn = binary::int16At(r, userssys::kTimesOn);
  c.pageLength = binary::byteAt(r, userssys::kPageLength);
  c.uploads = binary::int16At(r, userssys::kUploads);
  c.downloads = binary::int16At(r, userssys::kDownloads);
  d.comment = nulPadded(r, userssys::kComment);
  c.usedToday = binary::int16At(r, userssys::kUsedToday);
  if (r.size() >= userssys::kLongRecord) {
    c.alias = r[userssys::kAliasFlag] == '0' ? "" : nulPadded(r, userssys::kAlias);
  }
}

// Reads record 1 of USERS.SYS, `length` bytes long.
std::string readUsersSysRecord(Session& session, std::size_t length) {
  auto record = readBytesAt(session.config.dropFilePath, 0, length);
  if (!record)
    endInErrorTrap(session, error_code::kFileNotFound, location::kUsersSysRead);
  if (record->size() < length)
    endInErrorTrap(session, error_code::kInputPastEnd, location::kUsersSysRead);
  return std::move(*record);
}

}  // namespace

std::int32_t dayNumber(std::int32_t year, std::int32_t month, std::int32_t day) {
  static constexpr std::int32_t kDaysBefore[12] = {0,   31,  59,  90,  120, 151,
                                                   181, 212, 243, 273, 304, 334};
  std::int64_t number = (static_cast<std::int64_t>(year) * 36525 - 69397500) / 100 + day;
  if (month >= 1 && month <= 12)
    number += kDaysBefore[month - 1];
  return static_cast<std::int32_t>(number);
}

std::uint16_t dayNumberOfYymmdd(std::string_view yymmdd) {
  auto part = [&](std::size_t first) {
    return static_cast<std::int32_t>(leadingNumber(mid(yymmdd, first, 2)).value_or(0));
  };
  return static_cast<std::uint16_t>(dayNumber(1900 + part(1), part(3), part(5)) & 0xFFFF);
}

void readUsersSys(Session& session) {
  auto& d = session.drop;
  session.caller.dropType = 2;
  const std::string& drop = session.config.dropFilePath;
  d.path = drop;
  d.pcbSysPath = findCaseInsensitive(
      drop.substr(0, drop.size() - std::min<std::size_t>(9, drop.size())) + "PCBOARD.SYS");
  if (!canOpenForReading(d.pcbSysPath)) {
    endInErrorTrap(session, error_code::kFileNotFound, location::kUsersSysPcbSys);
  }
  auto record = readBytesAt(d.pcbSysPath, 0, pcbsys::kRecordLength);
  if (!record)
    endInErrorTrap(session, error_code::kFileNotFound, location::kUsersSysPcbSys);
  if (record->size() < pcbsys::kRecordLength)
    pcbSysTooShort(session);
  d.record = std::move(*record);
  takePcbSysFields(session, PcbSysNames::Skip);
  readPcbDat(session);
  readUsersRecord(session);
  takeLastCallDate(session);

  if (!canOpenForReading(drop)) {
    endInErrorTrap(session, error_code::kFileNotFound, location::kUsersSysRead);
  }
  d.usersSysRecord = readUsersSysRecord(session, userssys::kShortRecord);
  if (binary::int16At(d.usersSysRecord, userssys::kVersion) >= userssys::kLongVersion) {
    readUsersSys15(session);
    return;
  }
  takeUsersSysFields(session);
}

void readUsersSys15(Session& session) {
  session.drop.usersSysRecord = readUsersSysRecord(session, userssys::kLongRecord);
  takeUsersSysFields(session);
}

namespace {

// Stores the fields the door sets into the held record (the alias only into the long
// one).
void storeUsersSys(Session& session) {
  const auto& c = session.caller;
  auto& d = session.drop;
  std::string& r = d.usersSysRecord;
  binary::putByte(r, userssys::kWrittenFlag, 1);
  binary::putText(r, userssys::kTime, clockHourMinute(session) + " ");
  binary::putText(r, userssys::kProtocol, c.protocol);
  binary::putInt16(r, userssys::kSecurityLevel,
                   static_cast<std::uint16_t>(c.securityLevel & 0xFFFF));
  binary::putByte(r, userssys::kPageLength, static_cast<std::uint8_t>(c.pageLength));
  binary::putInt16(r, userssys::kUploads, static_cast<std::uint16_t>(c.uploads & 0xFFFF));
  binary::putInt16(r, userssys::kDownloads, static_cast<std::uint16_t>(c.downloads & 0xFFFF));
  // Minutes used today change only by the sysop's adjustment.
  binary::putInt16(r, userssys::kUsedToday,
                   static_cast<std::uint16_t>((c.usedToday + session.timing.sysopAdjust) & 0xFFFF));
  binary::putInt16(r, userssys::kDayNumber,
                   dayNumberOfYymmdd(binary::text(d.usersRecord, users::kExpiration)));
  if (r.size() >= userssys::kLongRecord)
    binary::putText(r, userssys::kAlias, c.alias);
}

PreparedWrite prepareUsersSys(Session& session) {
  storeUsersSys(session);
  return prepareRecordOne(session, session.drop.path, session.drop.usersSysRecord,
                          location::kUsersSysWrite);
}

}  // namespace

// Every record is stored and both record files read before the first write, so a fault
// found on the way leaves all three files as they were.
void writeUsersSys(Session& session) {
  auto& d = session.drop;
  // The users file takes what USERS.SYS gave, with its comment cut to the users file's
  // 30 characters.
  storeUsersRecord(session, &d.comment);
  storePcbSysFields(session, false);
  PreparedWrite pcbSys = prepareRecordOne(session, d.pcbSysPath, d.record, location::kPcbSysWrite);
  PreparedWrite usersSys = prepareUsersSys(session);
  writeUsersRecord(session);
  writePrepared(session, pcbSys);
  writePrepared(session, usersSys);
}

void writeUsersSys15(Session& session) {
  writePrepared(session, prepareUsersSys(session));
}

}  // namespace quorvan
