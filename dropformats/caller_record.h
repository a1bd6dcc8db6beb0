#pragma once
// The caller record: who the caller is, on which line, how much time is left, what the
// terminal shows and how the sysop's console toggles stand. Filled once at start-up from
// the drop file (or by the local set-up) and written back into the drop file at the end.
#include <cstdint>
#include <string>

#include "dropformats/drop_format.h"

namespace quorvan {

struct CallerRecord {
  std::string userName;
  std::string firstName;
  std::string lastName;
  std::string alias;
  std::string location;
  std::string homePhone;
  std::string dataPhone;
  std::string password;
  std::int16_t userRecord = 0;
  std::int32_t securityLevel = 0;
  std::int16_t timesOn = 0;
  std::string lastCallDate;
  std::string expertMode;
  std::string protocol;
  std::int16_t pageLength = 0;
  std::int32_t uploads = 0;
  std::int32_t downloads = 0;
  std::int16_t comPort = 0;
  std::string connectSpeed;
  std::string portSpeed;
  bool localMode = false;  // no caller on the line
  std::int16_t nodeNumber = 0;
  bool errorCorrecting = false;
  std::string graphicsMode;
  bool colourOn = false;
  bool ansiOn = false;
  bool ripOn = false;  // the terminal answered as RIPscrip
  bool utf8 = false;   // the terminal takes UTF-8 (else code page 437, byte for byte)
  bool localDisplay = false;
  bool printerOn = false;
  bool pageBell = false;
  bool callerAlarm = false;
  std::string sysopNext = " ";  // " ", "N" (sysop next) or "X" (exit to DOS)
  std::int16_t minutesAllowed = 0;
  std::string logonTime;  // hh:mm
  std::int16_t logonMinute = 0;
  std::int16_t minuteNow = 0;
  std::int16_t minutesInDoor = 0;
  std::int16_t minutesOn = 0;
  std::int16_t minutesLeft = 0;
  std::int16_t usedToday = 0;
  // The connection a BBS hands over by its descriptor (DOOR32.SYS), and whether it
  // speaks telnet; -1 when none is named.
  int connectionHandle = -1;
  bool connectionTelnet = false;
  DropFormat dropFormat = DropFormat::kUnknown;  // the drop file read, and written back
};

}  // namespace quorvan
