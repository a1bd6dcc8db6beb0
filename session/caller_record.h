#pragma once
// The caller record: who the caller is, on which line, how much time is left, what the
// terminal shows and how the sysop's console toggles stand. Filled once at start-up from
// the drop file (or by the local set-up) and written back into the drop file at the end.
#include <cstdint>
#include <string>

namespace quorvan {

// Display and terminal flags: -1 on, 0 off.
constexpr std::int16_t kOn = -1;
constexpr std::int16_t kOff = 0;

struct CallerRecord {
  std::string UserName;
  std::string FirstName;
  std::string LastName;
  std::string Alias;
  std::string Location;
  std::string HomePhone;
  std::string DataPhone;
  std::string Password;
  std::int16_t UserRecord = 0;
  std::int32_t SecurityLevel = 0;
  std::int16_t TimesOn = 0;
  std::string LastCallDate;
  std::string ExpertMode;
  std::string Protocol;
  std::int16_t PageLength = 0;
  std::int32_t Uploads = 0;
  std::int32_t Downloads = 0;
  std::int16_t ComPort = 0;
  std::string ConnectSpeed;
  std::string PortSpeed;
  std::int16_t LocalMode = 0;  // 1 = no caller on the line
  std::int16_t NodeNumber = 0;
  std::int16_t ErrorCorrecting = 0;
  std::string GraphicsMode;
  std::int16_t ColourOn = 0;
  std::int16_t AnsiOn = 0;
  std::int16_t RipOn = 0;  // the terminal answered as RIPscrip (1)
  std::int16_t LocalDisplay = 0;
  std::int16_t PrinterOn = 0;
  std::int16_t PageBell = 0;
  std::int16_t CallerAlarm = 0;
  std::string SysopNext = " ";  // " ", "N" (sysop next) or "X" (exit to DOS)
  std::int16_t MinutesAllowed = 0;
  std::string LogonTime;  // hh:mm
  std::int16_t LogonMinute = 0;
  std::int16_t MinuteNow = 0;
  std::int16_t MinutesInDoor = 0;
  std::int16_t MinutesOn = 0;
  std::int16_t MinutesLeft = 0;
  std::int16_t UsedToday = 0;
  std::int16_t DropType = 0;
};

}  // namespace quorvan
