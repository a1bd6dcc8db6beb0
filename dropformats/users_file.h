#pragma once
// PCBoard's users file: 400-byte records, the caller's numbered by PCBOARD.SYS. It is the
// BBS's database, open in other nodes: the caller's record is written in place with one
// write, never by replacing the file.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dropformats/binary_fields.h"
#include "dropformats/caller_record.h"
#include "dropformats/drop_fault.h"

namespace quorvan {

namespace users {
constexpr std::size_t kRecordLength = 400;
constexpr binary::TextField kLocation{25, 24};
constexpr binary::TextField kDataPhone{61, 13};
constexpr binary::TextField kHomePhone{74, 13};
constexpr binary::TextField kLastCallDate{87, 6};  // yymmdd
constexpr binary::TextField kExpertMode{98, 1};
constexpr binary::TextField kProtocol{99, 1};
constexpr std::size_t kSecurityLevel = 107;  // byte
constexpr std::size_t kTimesOn = 108;        // 16-bit
constexpr std::size_t kPageLength = 110;     // byte
constexpr std::size_t kUploads = 111;        // 16-bit
constexpr std::size_t kDownloads = 113;      // 16-bit
constexpr binary::TextField kComment{123, 30};
constexpr binary::TextField kExpiration{185, 6};  // yymmdd
}  // namespace users

// Where record `userRecord` starts; record 0 or below is a fault (code 63).
Parsed<std::uint64_t> usersRecordOffset(std::int16_t userRecord);
// The record from the bytes read at its offset; fewer bytes (the record lies past the
// file's end) are a fault (code 63).
Parsed<std::string> usersRecordOf(std::string_view bytes);

// LastCallDate of a users record: yymmdd (blanks trimmed) as mm-dd-yy.
std::string lastCallDateOf(std::string_view usersRecord);
// The users-record fields PCBOARD.SYS's reader takes into `caller`.
CallerRecord withUsersFields(CallerRecord caller, std::string_view usersRecord);

// The record with the caller's fields stored (and `comment` when given). A security
// level or page length outside 0-255 is a fault (code 5) at its own location.
Parsed<std::string> usersRecordBytes(const CallerRecord& caller, std::string usersRecord,
                                     const std::optional<std::string>& comment);

}  // namespace quorvan
