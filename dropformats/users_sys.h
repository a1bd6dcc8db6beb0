#pragma once
// USERS.SYS: PCBoard's richer drop file, a header and the caller's user record in one
// binary record (258 bytes before version 1500, 285 bytes with the alias from 1500 on),
// with PCBOARD.SYS beside it. DropFormat::kUsersSys. Write-back updates the users file and
// PCBOARD.SYS, then USERS.SYS with the minutes used today, the time and the day number of
// the caller's expiration date.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dropformats/binary_fields.h"
#include "dropformats/caller_record.h"
#include "dropformats/drop_fault.h"
#include "platform/clock.h"

namespace quorvan {

namespace userssys {
constexpr std::size_t kShortRecord = 258;
constexpr std::size_t kLongRecord = 285;
constexpr std::int16_t kLongVersion = 1500;
constexpr std::size_t kVersion = 0;       // 16-bit
constexpr std::size_t kWrittenFlag = 39;  // byte, set to 1
constexpr binary::TextField kUserName{40, 26};
constexpr binary::TextField kLocation{66, 25};
constexpr binary::TextField kPassword{91, 13};
constexpr binary::TextField kDataPhone{104, 14};
constexpr binary::TextField kHomePhone{118, 14};
constexpr binary::TextField kTime{134, 6};  // "hh:mm "
constexpr std::size_t kExpertMode = 140;    // byte, 1 = expert
constexpr binary::TextField kProtocol{141, 1};
constexpr std::size_t kSecurityLevel = 145;  // 16-bit
constexpr std::size_t kTimesOn = 147;        // 16-bit
constexpr std::size_t kPageLength = 149;     // byte
constexpr std::size_t kUploads = 150;        // 16-bit
constexpr std::size_t kDownloads = 152;      // 16-bit
constexpr binary::TextField kComment{158, 31};
constexpr std::size_t kUsedToday = 220;  // 16-bit
constexpr std::size_t kDayNumber = 222;  // unsigned 16-bit
constexpr std::size_t kAliasFlag = 258;  // "0" = no alias (long record only)
constexpr binary::TextField kAlias{259, 26};
}  // namespace userssys

// The day number of a date: 1 January 1900 is day 1 and every year counts 365.25 days.
std::int32_t dayNumber(std::int32_t year, std::int32_t month, std::int32_t day);
// The day number of a yymmdd text (blanks give 0 for each part), reduced to 16 bits.
std::uint16_t dayNumberOfYymmdd(std::string_view yymmdd);

// The record from the file's first bytes: 258 bytes, or 285 when its version is 1500 or
// later. A file shorter than its record is a fault (code 62) at the USERS.SYS location.
Parsed<std::string> usersSysRecordOf(std::string_view bytes);

struct UsersSysDrop {
  CallerRecord caller;
  std::int16_t version = 0;
  std::string comment;  // the caller's, for the users file
};
// The record's fields up to offset 220 into `caller`, and the alias of the long record.
UsersSysDrop withUsersSysFields(CallerRecord caller, std::string_view record);

// The record with the fields the door sets stored: the written flag, the time `now`, the
// minutes used today with the sysop's adjustment, the day number of the users record's
// expiration date, and the alias (long record only).
std::string usersSysBytes(const CallerRecord& caller, std::string record,
                          std::string_view usersRecord, std::int16_t sysopAdjust,
                          const WallTime& now);

}  // namespace quorvan
