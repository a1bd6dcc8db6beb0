#pragma once
// PCBOARD.SYS: PCBoard's 128-byte drop-file record. DropFormat::kPcbSys reads it with PCBOARD.DAT
// and the users file (dropformats/pcb_dat.h, dropformats/users_file.h); USERS.SYS (DropFormat::
// kUsersSys) reads it too. The record is held as read for the whole session and written back
// with only the fields the door sets changed.
#include <cstddef>
#include <string>
#include <string_view>

#include "dropformats/binary_fields.h"
#include "dropformats/caller_record.h"
#include "dropformats/drop_fault.h"

namespace quorvan {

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

// Larger than any PCBOARD.SYS or USERS.SYS a BBS writes.
constexpr std::size_t kMaxRecordFileSize = 1 << 20;

// The record from the file's first bytes; a file shorter than the record is a fault
// (code 62) at the PCBOARD.SYS read location.
Parsed<std::string> pcbSysRecordOf(std::string_view bytes);

enum class PcbSysNames { kTake, kSkip };
// The record's fields into `caller` (UserName and Password only with Take). An empty
// connect speed means the BBS handed over no caller: the door ends, silently.
CallerRecord withPcbSysFields(CallerRecord caller, std::string_view record, PcbSysNames names);

// The record with the console toggles, the sysop flag, graphics, minutes on and minutes
// left stored (and the kept text at offset 80 trimmed when asked).
std::string pcbSysBytes(const CallerRecord& caller, std::string record, bool keptText80);

// A record file's bytes for the write-back: `record` over the first bytes of the file as
// it is now, whatever follows the record kept.
std::string recordOverFile(std::string record, std::string_view fileNow);

}  // namespace quorvan
