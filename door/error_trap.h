#pragma once
// The end of the line for faults: shows the fault on the local screen, appends one line
// to JAMBRL.ERR, reports it to the system log and ends the program (throws SessionEnd with
// exit code 0).
#include <string>

namespace quorvan {

struct Session;

namespace error_code {
constexpr int kIllegalFunctionCall = 5;
constexpr int kOverflow = 6;
constexpr int kOutOfMemory = 7;
constexpr int kSubscriptOutOfRange = 9;
constexpr int kTypeMismatch = 13;
constexpr int kDeviceTimeout = 24;
constexpr int kFieldOverflow = 50;
constexpr int kBadFileNumber = 52;
constexpr int kFileNotFound = 53;
constexpr int kBadFileMode = 54;
constexpr int kDeviceIoError = 57;
constexpr int kDiskFull = 61;
constexpr int kInputPastEnd = 62;
constexpr int kBadRecordNumber = 63;
constexpr int kBadFileName = 64;
constexpr int kDeviceUnavailable = 68;
constexpr int kPermissionDenied = 70;
constexpr int kPathFileAccessError = 75;
constexpr int kPathNotFound = 76;
}  // namespace error_code

// The table's text for `code`, or "Undefined error".
std::string errorText(int code);
// The JAMBRL.ERR line for a fault, without its line end. The file or device the fault
// was about, when there is one, follows the time as " (file: PATH)"; tools that read
// the line's first part find it as before.
std::string errorLogLine(int code, int location, const std::string& date, const std::string& time,
                         const std::string& path = {});
// Appends the fault's line to JAMBRL.ERR and reports it to the system log, saying so
// when the error log itself could not be written. The session goes on.
void logFault(Session& session, int code, int location, const std::string& path = {});
// `path`: the file or device the fault was about, "" when none.
[[noreturn]] void endInErrorTrap(Session& session, int code, int location,
                                 const std::string& path = {});

}  // namespace quorvan
