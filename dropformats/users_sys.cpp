/*
 * Reads a USERS.SYS record, whose length depends on its version field, into a caller record plus
 * the version and comment. It then writes the door's values back into the same record text. Text
 * fields may be NUL-padded and are cleaned by nulPadded. The alias exists only in the long record.
 * On write, the stored day number comes from the users file record's expiration date, so
 * usersSysBytes needs that record as well.
 */
#include "dropformats/users_sys.h"

#include <algorithm>

#include "dropformats/drop_fault.h"
#include "dropformats/locations.h"
#include "dropformats/text_lines.h"
#include "dropformats/users_file.h"

namespace quorvan {

namespace {

// Text with NUL bytes turned into blanks, then trimmed.
std::string nulPadded(std::string_view record, binary::TextField field) {
  std::string text = binary::text(record, field);
  // NULs become blanks first, so trimBlanks removes padding of either kind.
  std::replace(text.begin(), text.end(), '\0', ' ');
  return trimBlanks(text);
}

}  // namespace

std::int32_t dayNumber(std::int32_t year, std::int32_t month, std::int32_t day) {
  static constexpr std::int32_t kDaysBefore[12] = {0,   31,  59,  90,  120, 151,
                                                   181, 212, 243, 273, 304, 334};
  // For 1980-03-01: (1980 x 36525 - 69397500) / 100 + 1 = 29221, and adding 59 days before March
  // gives 29280.
  std::int64_t number = (static_cast<std::int64_t>(year) * 36525 - 69397500) / 100 + day;
  // A month outside 1-12 adds no days.
  if (month >= 1 && month <= 12)
    number += kDaysBefore[month - 1];
  return static_cast<std::int32_t>(number);
}

std::uint16_t dayNumberOfYymmdd(std::string_view yymmdd) {
  auto part = [&](std::size_t offset) {
    return static_cast<std::int32_t>(leadingNumber(charactersAt(yymmdd, offset, 2)).value_or(0));
  };
  // A two-character part with no number counts as 0, and all three at 0 give 0, since 1900 x 36525
  // equals 69397500. The mask keeps the low 16 bits.
  return static_cast<std::uint16_t>(dayNumber(1900 + part(0), part(2), part(4)) & 0xFFFF);
}

Parsed<std::string> usersSysRecordOf(std::string_view bytes) {
  const DropFault tooShort{error_code::kInputPastEnd, location::kUsersSysRead};
  if (bytes.size() < userssys::kShortRecord)
    return tooShort;
  // The version is read only after the short length is known to be present; a version at or above
  // kLongVersion needs the long length too.
  std::size_t length = binary::int16At(bytes, userssys::kVersion) >= userssys::kLongVersion
                           ? userssys::kLongRecord
                           : userssys::kShortRecord;
  if (bytes.size() < length)
    return tooShort;
  return std::string(bytes.substr(0, length));
}

UsersSysDrop withUsersSysFields(CallerRecord c, std::string_view r) {
  UsersSysDrop drop;
  drop.version = binary::int16At(r, userssys::kVersion);
  c.userName = nulPadded(r, userssys::kUserName);
  c.location = nulPadded(r, userssys::kLocation);
  c.password = nulPadded(r, userssys::kPassword);
  c.dataPhone = trimBlanks(binary::text(r, userssys::kDataPhone));
  c.homePhone = trimBlanks(binary::text(r, userssys::kHomePhone));
  // Only a byte of exactly 1 gives "Y".
  c.expertMode.assign(1, binary::byteAt(r, userssys::kExpertMode) == 1 ? 'Y' : 'N');
  c.protocol = binary::text(r, userssys::kProtocol);
  c.securityLevel = binary::int16At(r, userssys::kSecurityLevel);
  c.timesOn = binary::int16At(r, userssys::kTimesOn);
  c.pageLength = binary::byteAt(r, userssys::kPageLength);
  c.uploads = binary::int16At(r, userssys::kUploads);
  c.downloads = binary::int16At(r, userssys::kDownloads);
  drop.comment = nulPadded(r, userssys::kComment);
  c.usedToday = binary::int16At(r, userssys::kUsedToday);
  // A '0' alias flag clears the alias; short records leave the caller's alias untouched.
  if (r.size() >= userssys::kLongRecord)
    c.alias = r[userssys::kAliasFlag] == '0' ? "" : nulPadded(r, userssys::kAlias);
  drop.caller = std::move(c);
  return drop;
}

// Used minutes plus sysopAdjust are masked to 16 bits, so 30 with an adjustment of -10 stores 20,
// and a sum of -5 stores 65531.
std::string usersSysBytes(const CallerRecord& c, std::string r, std::string_view usersRecord,
                          std::int16_t sysopAdjust, const WallTime& now) {
  binary::putByte(r, userssys::kWrittenFlag, 1);
  binary::putText(r, userssys::kTime, hourMinuteOf(now) + " ");
  binary::putText(r, userssys::kProtocol, c.protocol);
  binary::putInt16(r, userssys::kSecurityLevel,
                   static_cast<std::uint16_t>(c.securityLevel & 0xFFFF));
  binary::putByte(r, userssys::kPageLength, static_cast<std::uint8_t>(c.pageLength));
  binary::putInt16(r, userssys::kUploads, static_cast<std::uint16_t>(c.uploads & 0xFFFF));
  binary::putInt16(r, userssys::kDownloads, static_cast<std::uint16_t>(c.downloads & 0xFFFF));
  // Minutes used today change only by the sysop's adjustment.
  binary::putInt16(r, userssys::kUsedToday,
                   static_cast<std::uint16_t>((c.usedToday + sysopAdjust) & 0xFFFF));
  // The expiration date is taken from the users file record, not from USERS.SYS.
  binary::putInt16(r, userssys::kDayNumber,
                   dayNumberOfYymmdd(binary::text(usersRecord, users::kExpiration)));
  if (r.size() >= userssys::kLongRecord)
    binary::putText(r, userssys::kAlias, c.alias);
  return r;
}

}  // namespace quorvan
