#pragma once
// PCBoard's files: the 128-byte PCBOARD.SYS record, PCBOARD.DAT (line 29 names the users
// file, line 78 the sysop's exit flag) and the users file of 400-byte records. Drop type 1
// reads and writes all of them; USERS.SYS (drop type 2) shares the pieces below.
//
// Each record is held as read for the whole session and written back with only the
// fields the door sets changed. The users file is the BBS's database, open in other nodes:
// the caller's record is written in place with one write, never by replacing the file.
#include <cstddef>
#include <string>

#include "dropfiles/binary_fields.h"

namespace quorvan {

struct Session;

namespace pcbsys {
constexpr std::size_t kRecordLength = 128;
constexpr std::size_t kLocalDisplay = 0;  // "-1" on, anything else off (2 characters)
constexpr std::size_t kPrinterOn = 2;
constexpr std::size_t kPageBell = 4;
constexpr std::size_t kCallerAlarm = 6;
constexpr std::size_t kSysopNext = 8;        // " ", "N" or "X"
constexpr std::size_t kErrorCorrecting = 9;  // "-1" yes (2 characters)
constexpr std::size_t kGraphics = 11;        // "Y" colour
constexpr binary::TextField kPortSpeed{13, 5};
constexpr binary::TextField kConnectSpeed{18, 5};
constexpr std::size_t kUserRecord = 23;  // 16-bit
constexpr binary::TextField kFirstName{25, 15};
constexpr binary::TextField kPassword{40, 12};
constexpr std::size_t kLogonMinute = 52;  // 16-bit
constexpr std::size_t kMinutesOn = 54;    // 16-bit, written
constexpr binary::TextField kLogonTime{56, 5};
constexpr binary::TextField kKeptText80{80, 4};
constexpr binary::TextField kUserName{84, 25};
constexpr std::size_t kMinutes = 109;  // 16-bit: allowed when read, left when written
constexpr std::size_t kNode = 111;     // byte
constexpr std::size_t kComPort = 125;  // a digit
}  // namespace pcbsys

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

void readPcbSys(Session& session);
void readPcbDat(Session& session);
void writePcbSys(Session& session);

// The shared steps, for USERS.SYS.
enum class PcbSysNames { Take, Skip };
// Takes the PCBOARD.SYS fields of the held record into the caller record (UserName and
// Password only with Take). An empty connect speed ends the program at once, silently.
void takePcbSysFields(Session& session, PcbSysNames names);
// Reads record UserRecord of the users file into the held buffer.
void readUsersRecord(Session& session);
// LastCallDate from the held users record (yymmdd reshaped to mm-dd-yy).
void takeLastCallDate(Session& session);
// Checks the security level and page length and stores the users-file fields into the
// held record (with `comment` at offset 123 when given).
void storeUsersRecord(Session& session, const std::string* comment);
// Writes the held users-file record in place.
void writeUsersRecord(Session& session);
// Stores the console toggles, the sysop flag, graphics, minutes on and minutes left into
// the held PCBOARD.SYS record (and the kept text at offset 80 when asked).
void storePcbSysFields(Session& session, bool keptText80);

// A whole-file write made ready before anything is written, so that a write-back finds
// every fault it can before it changes the first file.
struct PreparedWrite {
  std::string path;
  std::string contents;
  int location = 0;
};
// The file at `path` as it is now (a regular file, read up to kMaxRecordFileSize), with
// `record` over its first bytes; a device or FIFO gets the record alone. A file that
// cannot be read or is larger ends in the error trap (code 75) at `location`.
PreparedWrite prepareRecordOne(Session& session, const std::string& path, const std::string& record,
                               int location);
void writePrepared(Session& session, const PreparedWrite& write);

// Larger than any PCBOARD.SYS or USERS.SYS a BBS writes.
constexpr std::size_t kMaxRecordFileSize = 1 << 20;

}  // namespace quorvan
