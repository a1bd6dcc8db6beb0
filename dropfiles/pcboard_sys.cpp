/*
 * Reads PCBoard's drop type 1 from three files in turn: the 128-byte PCBOARD.SYS record,
 * PCBOARD.DAT for the users-file path and the sysop's exit flag, then the caller's 400-byte record
 * in that users file. Fields go into the caller record, and both records stay in session.drop for
 * the write-back. readPcbSys needs this order: readPcbDat uses the drop type and the sysop flag
 * already taken, and readUsersRecord needs the users path and the record number. writePcbSys
 * stores the caller fields into both held records and prepares PCBOARD.SYS, each of which can end
 * in the error trap, before it writes the users record in place and then replaces PCBOARD.SYS.
 */
#include "dropfiles/pcboard_sys.h"

#include "door/error_trap.h"
#include "dropfiles/locations.h"
#include "dropfiles/select.h"
#include "dropfiles/text_reader.h"
#include "platform/files.h"
#include "session/session.h"
#include "session/session_end.h"

namespace quorvan {

namespace {

constexpr std::size_t kPcbDatLines = 119;

// Only the exact pair "-1" reads as on; " 0", "0 ", blanks or any other two characters read as
// off.
bool onOff(const std::string& record, std::size_t offset) {
  return binary::text(record, {offset, 2}) == "-1";
}

// A flag as the file stores it, a signed number in two characters: "-1" on, " 0" off.
void putOnOff(std::string& record, std::size_t offset, bool flag) {
  binary::putText(record, {offset, 2}, flag ? "-1" : " 0");
}

}  // namespace

// Expects session.drop.record to hold a full kRecordLength record. readPcbSys checks its length
// before calling.
void takePcbSysFields(Session& session, PcbSysNames names) {
  auto& c = session.caller;
  const std::string& r = session.drop.record;
  // Upper-cased, so a later comparison with "LOCAL" matches whatever case the BBS wrote.
  c.connectSpeed = asciiUpper(trimBlanks(binary::text(r, pcbsys::kConnectSpeed)));
  c.portSpeed = trimBlanks(binary::text(r, pcbsys::kPortSpeed));
  // No connect speed: the BBS handed over no caller; the door ends without a word to
  // anyone but the system.
  if (c.connectSpeed.empty()) {
    session.platform.log.report(session.drop.pcbSysPath +
                                " holds no connect speed: no caller, the door ends");
    // The throw unwinds out of the reader, so readPcbSys never opens PCBOARD.DAT or the users file
    // for a record without a caller.
    throw SessionEnd{0};
  }
  c.localDisplay = onOff(r, pcbsys::kLocalDisplay);
  c.printerOn = onOff(r, pcbsys::kPrinterOn);
  c.pageBell = onOff(r, pcbsys::kPageBell);
  c.callerAlarm = onOff(r, pcbsys::kCallerAlarm);
  // A blank flag trims to empty. readPcbDat treats empty and " " alike.
  c.sysopNext = trimBlanks(binary::text(r, {pcbsys::kSysopNext, 1}));
  c.errorCorrecting = binary::text(r, {pcbsys::kErrorCorrecting, 2}) == "-1";
  // Only 'Y' counts as colour. Any other byte becomes "N", and storePcbSysFields writes that "N"
  // back at the same offset.
  bool colour = r[pcbsys::kGraphics] == 'Y';
  c.graphicsMode = colour ? "Y" : "N";
  c.colourOn = colour;
  // The 1-based record number in the users file. readUsersRecord rejects values below 1.
  c.userRecord = binary::int16At(r, pcbsys::kUserRecord);
  c.firstName = trimBlanks(binary::text(r, pcbsys::kFirstName));
  if (names == PcbSysNames::Take)
    c.password = trimBlanks(binary::text(r, pcbsys::kPassword));
  // The binary logon minute and the five-character logon time are taken separately; neither is
  // derived from the other.
  c.logonMinute = binary::int16At(r, pcbsys::kLogonMinute);
  c.logonTime = binary::text(r, pcbsys::kLogonTime);
  if (names == PcbSysNames::Take)
    c.userName = trimBlanks(binary::text(r, pcbsys::kUserName));
  // The offset holds minutes allowed when read. storePcbSysFields overwrites it with the minutes
  // left.
  c.minutesAllowed = binary::int16At(r, pcbsys::kMinutes);
  c.nodeNumber = binary::byteAt(r, pcbsys::kNode);
  char port = r[pcbsys::kComPort];
  // A digit gives its value ('2' gives 2); a blank or any other byte gives 0.
  c.comPort = static_cast<std::int16_t>(port >= '0' && port <= '9' ? port - '0' : 0);
}

void readPcbSys(Session& session) {
  session.caller.dropType = 1;
  requireReadableDropFile(session, session.config.dropFilePath, location::kPcbSysCheck);
  // No bytes at all ends with file not found. A file shorter than 128 bytes, for example 100, ends
  // with input past end.
  auto record = readBytesAt(session.config.dropFilePath, 0, pcbsys::kRecordLength);
  if (!record)
    endInErrorTrap(session, error_code::kFileNotFound, location::kPcbSysRead);
  if (record->size() < pcbsys::kRecordLength) {
    endInErrorTrap(session, error_code::kInputPastEnd, location::kPcbSysRead);
  }
  // Both paths start as the drop file: drop.path for the general write-back, pcbSysPath for
  // writePcbSys and the no-caller report.
  session.drop.path = session.config.dropFilePath;
  session.drop.pcbSysPath = session.config.dropFilePath;
  session.drop.record = std::move(*record);
  takePcbSysFields(session, PcbSysNames::Take);
  readPcbDat(session);
  readUsersRecord(session);

  auto& c = session.caller;
  const std::string& u = session.drop.usersRecord;
  // These offsets are in the users record that readUsersRecord has just loaded, not in
  // PCBOARD.SYS.
  c.location = trimBlanks(binary::text(u, users::kLocation));
  c.dataPhone = trimBlanks(binary::text(u, users::kDataPhone));
  c.homePhone = trimBlanks(binary::text(u, users::kHomePhone));
  takeLastCallDate(session);
  c.expertMode = binary::text(u, users::kExpertMode);
  c.protocol = binary::text(u, users::kProtocol);
  // A single byte, so 0-255. storeUsersRecord rejects anything outside that range before it stores
  // it.
  c.securityLevel = binary::byteAt(u, users::kSecurityLevel);
  c.timesOn = binary::int16At(u, users::kTimesOn);
  c.pageLength = binary::byteAt(u, users::kPageLength);
  c.uploads = binary::int16At(u, users::kUploads);
  c.downloads = binary::int16At(u, users::kDownloads);
}

// PCBOARD.DAT is named by PCBDAT, else it lies beside the drop file; line 29 names the
// users file and line 78 is -1 when the sysop asked to exit to DOS after this caller.
void readPcbDat(Session& session) {
  auto& d = session.drop;
  std::string path = session.platform.environment.get("PCBDAT").value_or("");
  if (path.empty()) {
    std::string drop = trimBlanks(session.config.dropFilePath);
    if (session.caller.dropType == 1) {
      // The last 3 characters are replaced, so "C:\PCB\PCBOARD.SYS" becomes "C:\PCB\PCBOARD.DAT".
      // A path shorter than 3 characters leaves only "DAT".
      path = drop.substr(0, drop.size() - std::min<std::size_t>(3, drop.size())) + "DAT";
    } else {
      // The last 9 characters are replaced, so "C:\PCB\USERS.SYS" (USERS.SYS is 9 characters)
      // becomes "C:\PCB\PCBOARD.DAT".
      path = drop.substr(0, drop.size() - std::min<std::size_t>(9, drop.size())) + "PCBOARD.DAT";
    }
  }
  d.pcbDatPath = findCaseInsensitive(path);
  if (!canOpenForReading(d.pcbDatPath)) {
    endInErrorTrap(session, error_code::kFileNotFound, location::kPcbDatRead);
  }
  std::size_t present = 0;
  // Lines are kept untrimmed. `present` reports how many the file actually had, which the check
  // below needs.
  auto line = readTextLines(session, d.pcbDatPath, kPcbDatLines, Trim::None, location::kPcbDatRead,
                            &present);
  if (present < kPcbDatLines)
    endInErrorTrap(session, error_code::kInputPastEnd, location::kPcbDatRead);
  d.usersFilePath = line[28];
  std::int16_t exitFlag = number16(session, line[77], location::kPcbDatRead);
  auto& next = session.caller.sysopNext;
  // The exit flag fills in "X" only when PCBOARD.SYS left the sysop flag empty or blank. An "N" or
  // "X" already there stays.
  if ((next.empty() || next == " ") && exitFlag == -1)
    next = "X";
}

void readUsersRecord(Session& session) {
  auto& d = session.drop;
  std::string path = findCaseInsensitive(d.usersFilePath);
  if (!canOpenForReading(path)) {
    endInErrorTrap(session, error_code::kFileNotFound, location::kUsersFileRead);
  }
  // The resolved name is kept, so writeUsersRecord writes the same file that was read.
  d.usersFilePath = path;
  std::int16_t number = session.caller.userRecord;
  if (number < 1)
    endInErrorTrap(session, error_code::kBadRecordNumber, location::kUsersFileRead);
  // Records are 400 bytes from offset 0: record 3 starts at byte 800.
  auto offset = static_cast<std::uint64_t>(number - 1) * users::kRecordLength;
  auto record = readBytesAt(path, offset, users::kRecordLength);
  if (!record)
    endInErrorTrap(session, error_code::kFileNotFound, location::kUsersFileRead);
  // A record past the end of the file reports a bad record number, not input past end.
  if (record->size() < users::kRecordLength) {
    endInErrorTrap(session, error_code::kBadRecordNumber, location::kUsersFileRead);
  }
  d.usersRecord = std::move(*record);
}

namespace {

// yymmdd (blanks trimmed) as mm-dd-yy.
std::string lastCallDateOf(const std::string& usersRecord) {
  std::string date = trimBlanks(binary::text(usersRecord, users::kLastCallDate));
  // mid counts from 1: "950714" gives "07-14-95". A trimmed field shorter than 6 characters yields
  // shorter pieces around the dashes.
  return mid(date, 3, 2) + "-" + mid(date, 5, 2) + "-" + mid(date, 1, 2);
}

}  // namespace

void takeLastCallDate(Session& session) {
  session.caller.lastCallDate = lastCallDateOf(session.drop.usersRecord);
}

// Both range checks come before any field is stored, so a bad value ends the program with the held
// record unchanged.
void storeUsersRecord(Session& session, const std::string* comment) {
  const auto& c = session.caller;
  auto& d = session.drop;
  if (c.securityLevel < 0 || c.securityLevel > 255) {
    endInErrorTrap(session, error_code::kIllegalFunctionCall, location::kUsersSecurity);
  }
  if (c.pageLength < 0 || c.pageLength > 255) {
    endInErrorTrap(session, error_code::kIllegalFunctionCall, location::kUsersPageLength);
  }
  std::string& u = d.usersRecord;
  binary::putText(u, users::kLocation, c.location);
  binary::putText(u, users::kDataPhone, c.dataPhone);
  binary::putText(u, users::kHomePhone, c.homePhone);
  // mm-dd-yy back to yymmdd. A date as read comes back as the bytes it was read from: a
  // field that held no yymmdd date (blanks in a new caller's record) is not turned into
  // dashes.
  const std::string& date = c.lastCallDate;
  if (date != lastCallDateOf(u)) {
    // Turns mm-dd-yy back into yymmdd: "07-14-95" gives "95" + "07" + "14", which is "950714".
    binary::putText(u, users::kLastCallDate, right(date, 2) + mid(date, 1, 2) + mid(date, 4, 2));
  }
  binary::putText(u, users::kExpertMode, c.expertMode);
  binary::putText(u, users::kProtocol, c.protocol);
  binary::putByte(u, users::kSecurityLevel, static_cast<std::uint8_t>(c.securityLevel));
  binary::putInt16(u, users::kTimesOn, static_cast<std::uint16_t>(c.timesOn));
  binary::putByte(u, users::kPageLength, static_cast<std::uint8_t>(c.pageLength));
  // Only the low 16 bits are stored: 70000 uploads become 4464.
  binary::putInt16(u, users::kUploads, static_cast<std::uint16_t>(c.uploads & 0xFFFF));
  binary::putInt16(u, users::kDownloads, static_cast<std::uint16_t>(c.downloads & 0xFFFF));
  // writePcbSys passes no comment, so the comment field goes back as read.
  if (comment != nullptr)
    binary::putText(u, users::kComment, *comment);
}

void writeUsersRecord(Session& session) {
  const auto& d = session.drop;
  // The offset is computed as in readUsersRecord, so the 400 bytes go back over the record they
  // came from while userRecord is unchanged. The rest of the file is not touched.
  auto offset = static_cast<std::uint64_t>(session.caller.userRecord - 1) * users::kRecordLength;
  if (!writeBytesAt(d.usersFilePath, offset, d.usersRecord)) {
    endInErrorTrap(session, error_code::kPathFileAccessError, location::kUsersFileWrite);
  }
}

void storePcbSysFields(Session& session, bool keptText80) {
  const auto& c = session.caller;
  std::string& r = session.drop.record;
  putOnOff(r, pcbsys::kLocalDisplay, c.localDisplay);
  putOnOff(r, pcbsys::kPrinterOn, c.printerOn);
  putOnOff(r, pcbsys::kPageBell, c.pageBell);
  putOnOff(r, pcbsys::kCallerAlarm, c.callerAlarm);
  binary::putText(r, {pcbsys::kSysopNext, 1}, c.sysopNext);
  binary::putText(r, {pcbsys::kGraphics, 1}, c.graphicsMode);
  binary::putInt16(r, pcbsys::kMinutesOn, static_cast<std::uint16_t>(c.minutesOn));
  if (keptText80) {
    // The four characters at offset 80 are put back as their blank-trimmed text.
    binary::putText(r, pcbsys::kKeptText80, trimBlanks(binary::text(r, pcbsys::kKeptText80)));
  }
  // The minutes left go into the same offset that supplied minutes allowed on the read.
  binary::putInt16(r, pcbsys::kMinutes, static_cast<std::uint16_t>(c.minutesLeft));
}

PreparedWrite prepareRecordOne(Session& session, const std::string& path, const std::string& record,
                               int location) {
  PreparedWrite write{.path = path, .contents = record, .location = location};
  // A device or FIFO is not read; its contents become the record alone.
  if (fileKind(path) != FileKind::kRegular)
    return write;
  // Whatever follows record 1 in the file stays as it is now.
  FileRead read = readFile(path, kMaxRecordFileSize);
  if (read.status == ReadStatus::kNotRead || read.status == ReadStatus::kTooLarge)
    endInErrorTrap(session, error_code::kPathFileAccessError, location);
  // Bytes past the record survive: a 130-byte file keeps its last 2 bytes after the new 128. A
  // file no longer than the record is replaced by the record alone.
  if (read.contents.size() > record.size())
    write.contents += read.contents.substr(record.size());
  return write;
}

void writePrepared(Session& session, const PreparedWrite& write) {
  replaceDropFile(session, write.path, write.contents, write.location);
}

void writePcbSys(Session& session) {
  // Both stores and the prepare can end in the error trap, and all three run before the first
  // write. The users record is then written before PCBOARD.SYS is replaced.
  storeUsersRecord(session, nullptr);
  storePcbSysFields(session, true);
  PreparedWrite pcbSys = prepareRecordOne(session, session.drop.pcbSysPath, session.drop.record,
                                          location::kPcbSysWrite);
  writeUsersRecord(session);
  writePrepared(session, pcbSys);
}

}  // namespace quorvan
