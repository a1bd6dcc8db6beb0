/*
 * Cuts the 128-byte PCBOARD.SYS record from a file, copies its fixed-offset fields into a caller
 * record, and later stores the door's changes back into that same record text. The string
 * pcbSysRecordOf returns is the one pcbSysBytes edits, so bytes outside the written fields keep
 * their read values. recordOverFile then lays the record over the file as it is now, so anything
 * after byte 128 survives the write-back.
 */
#include "dropformats/pcboard_sys.h"

#include "dropformats/drop_fault.h"
#include "dropformats/locations.h"
#include "platform/text.h"

namespace quorvan {

namespace {

// Only the exact two characters "-1" count as on; " 0", blanks or anything else read as off.
bool onOff(std::string_view record, std::size_t offset) {
  return binary::text(record, {offset, 2}) == "-1";
}

// A flag as the file stores it, a signed number in two characters: "-1" on, " 0" off.
void putOnOff(std::string& record, std::size_t offset, bool flag) {
  binary::putText(record, {offset, 2}, flag ? "-1" : " 0");
}

}  // namespace

Parsed<std::string> pcbSysRecordOf(std::string_view bytes) {
  if (bytes.size() < pcbsys::kRecordLength)
    return DropFault{error_code::kInputPastEnd, location::kPcbSysRead};
  return std::string(bytes.substr(0, pcbsys::kRecordLength));
}

// With kSkip, the caller's userName and password stay as they came in.
CallerRecord withPcbSysFields(CallerRecord c, std::string_view r, PcbSysNames names) {
  c.connectSpeed = asciiUpper(trimBlanks(binary::text(r, pcbsys::kConnectSpeed)));
  c.portSpeed = trimBlanks(binary::text(r, pcbsys::kPortSpeed));
  c.localDisplay = onOff(r, pcbsys::kLocalDisplay);
  c.printerOn = onOff(r, pcbsys::kPrinterOn);
  c.pageBell = onOff(r, pcbsys::kPageBell);
  c.callerAlarm = onOff(r, pcbsys::kCallerAlarm);
  c.sysopNext = trimBlanks(binary::text(r, {pcbsys::kSysopNext, 1}));
  c.errorCorrecting = binary::text(r, {pcbsys::kErrorCorrecting, 2}) == "-1";
  bool colour = r[pcbsys::kGraphics] == 'Y';
  c.graphicsMode.assign(1, colour ? 'Y' : 'N');
  c.colourOn = colour;
  c.userRecord = binary::int16At(r, pcbsys::kUserRecord);
  c.firstName = trimBlanks(binary::text(r, pcbsys::kFirstName));
  if (names == PcbSysNames::kTake)
    c.password = trimBlanks(binary::text(r, pcbsys::kPassword));
  c.logonMinute = binary::int16At(r, pcbsys::kLogonMinute);
  c.logonTime = binary::text(r, pcbsys::kLogonTime);
  if (names == PcbSysNames::kTake)
    c.userName = trimBlanks(binary::text(r, pcbsys::kUserName));
  c.minutesAllowed = binary::int16At(r, pcbsys::kMinutes);
  c.nodeNumber = binary::byteAt(r, pcbsys::kNode);
  char port = r[pcbsys::kComPort];
  // A non-digit at this offset gives port 0; the character '3' gives 3.
  c.comPort = static_cast<std::int16_t>(port >= '0' && port <= '9' ? port - '0' : 0);
  return c;
}

// Offset 109 held minutes allowed when read but receives minutes left here. Negative counts wrap
// through the 16-bit cast, so -1 is stored as 65535.
std::string pcbSysBytes(const CallerRecord& c, std::string r, bool keptText80) {
  putOnOff(r, pcbsys::kLocalDisplay, c.localDisplay);
  putOnOff(r, pcbsys::kPrinterOn, c.printerOn);
  putOnOff(r, pcbsys::kPageBell, c.pageBell);
  putOnOff(r, pcbsys::kCallerAlarm, c.callerAlarm);
  binary::putText(r, {pcbsys::kSysopNext, 1}, c.sysopNext);
  binary::putText(r, {pcbsys::kGraphics, 1}, c.graphicsMode);
  binary::putInt16(r, pcbsys::kMinutesOn, static_cast<std::uint16_t>(c.minutesOn));
  if (keptText80) {
    binary::putText(r, pcbsys::kKeptText80, trimBlanks(binary::text(r, pcbsys::kKeptText80)));
  }
  binary::putInt16(r, pcbsys::kMinutes, static_cast<std::uint16_t>(c.minutesLeft));
  return r;
}

// A 130-byte file and a 128-byte record give the record plus the file's last 2 bytes; a file no
// longer than the record adds nothing.
std::string recordOverFile(std::string record, std::string_view fileNow) {
  if (fileNow.size() > record.size())
    record += fileNow.substr(record.size());
  return record;
}

}  // namespace quorvan
