/*
 * Locates a caller's 400-byte record in PCBoard's users file, copies its fields into a caller
 * record, and stores the caller's values back into that record text. usersRecordOffset gives where
 * to read, usersRecordOf cuts the record from those bytes, and withUsersFields fills the caller.
 * usersRecordBytes edits the same record string, so bytes outside the listed fields keep their
 * read values.
 */
#include "dropformats/users_file.h"

#include "dropformats/drop_fault.h"
#include "dropformats/locations.h"
#include "dropformats/text_lines.h"

namespace quorvan {

Parsed<std::uint64_t> usersRecordOffset(std::int16_t userRecord) {
  if (userRecord < 1)
    return DropFault{error_code::kBadRecordNumber, location::kUsersFileRead};
  // Record 1 starts at 0 and record 2 at 400; the 64-bit product puts record 32767 at 13106400.
  return static_cast<std::uint64_t>(userRecord - 1) * users::kRecordLength;
}

Parsed<std::string> usersRecordOf(std::string_view bytes) {
  if (bytes.size() < users::kRecordLength)
    return DropFault{error_code::kBadRecordNumber, location::kUsersFileRead};
  return std::string(bytes.substr(0, users::kRecordLength));
}

std::string lastCallDateOf(std::string_view usersRecord) {
  std::string date = trimBlanks(binary::text(usersRecord, users::kLastCallDate));
  // Reorders yymmdd to mm-dd-yy, so "800115" gives "01-15-80"; charactersAt keeps a short date
  // from going out of range.
  return charactersAt(date, 2, 2) + "-" + charactersAt(date, 4, 2) + "-" + date.substr(0, 2);
}

CallerRecord withUsersFields(CallerRecord c, std::string_view u) {
  c.location = trimBlanks(binary::text(u, users::kLocation));
  c.dataPhone = trimBlanks(binary::text(u, users::kDataPhone));
  c.homePhone = trimBlanks(binary::text(u, users::kHomePhone));
  c.lastCallDate = lastCallDateOf(u);
  c.expertMode = binary::text(u, users::kExpertMode);
  c.protocol = binary::text(u, users::kProtocol);
  c.securityLevel = binary::byteAt(u, users::kSecurityLevel);
  c.timesOn = binary::int16At(u, users::kTimesOn);
  c.pageLength = binary::byteAt(u, users::kPageLength);
  c.uploads = binary::int16At(u, users::kUploads);
  c.downloads = binary::int16At(u, users::kDownloads);
  return c;
}

Parsed<std::string> usersRecordBytes(const CallerRecord& c, std::string u,
                                     const std::optional<std::string>& comment) {
  // Both ranges are checked before any field is written, so a fault returns with nothing stored.
  if (c.securityLevel < 0 || c.securityLevel > 255)
    return DropFault{error_code::kIllegalFunctionCall, location::kUsersSecurity};
  if (c.pageLength < 0 || c.pageLength > 255)
    return DropFault{error_code::kIllegalFunctionCall, location::kUsersPageLength};
  binary::putText(u, users::kLocation, c.location);
  binary::putText(u, users::kDataPhone, c.dataPhone);
  binary::putText(u, users::kHomePhone, c.homePhone);
  // mm-dd-yy back to yymmdd. A date as read comes back as the bytes it was read from: a
  // field that held no yymmdd date (blanks in a new caller's record) is not turned into
  // dashes.
  const std::string& date = c.lastCallDate;
  // Only a changed date is rebuilt: "01-15-80" becomes "80" + "01" + "15".
  if (date != lastCallDateOf(u)) {
    binary::putText(u, users::kLastCallDate,
                    lastCharacters(date, 2) + date.substr(0, 2) + charactersAt(date, 3, 2));
  }
  binary::putText(u, users::kExpertMode, c.expertMode);
  binary::putText(u, users::kProtocol, c.protocol);
  binary::putByte(u, users::kSecurityLevel, static_cast<std::uint8_t>(c.securityLevel));
  binary::putInt16(u, users::kTimesOn, static_cast<std::uint16_t>(c.timesOn));
  binary::putByte(u, users::kPageLength, static_cast<std::uint8_t>(c.pageLength));
  // Only the low 16 bits are stored, so 70000 uploads is written as 4464.
  binary::putInt16(u, users::kUploads, static_cast<std::uint16_t>(c.uploads & 0xFFFF));
  binary::putInt16(u, users::kDownloads, static_cast<std::uint16_t>(c.downloads & 0xFFFF));
  // With no comment, the stored comment bytes stay as read.
  if (comment)
    binary::putText(u, users::kComment, *comment);
  return u;
}

}  // namespace quorvan
