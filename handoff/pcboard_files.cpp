#include "handoff/pcboard_files.h"

#include <algorithm>

#include "visit/error_trap.h"
#include "visit/visit_wait.h"
#include "handoff/drop_file_access.h"
#include "handoff/select.h"
#include "dropformats/locations.h"
#include "dropformats/pcb_dat.h"
#include "dropformats/pcboard_sys.h"
#include "dropformats/text_lines.h"
#include "dropformats/users_file.h"
#include "dropformats/users_sys.h"
#include "platform/files.h"
#include "session/session.h"
#include "session/session_end.h"
#include "session/visit_start.h"

namespace quorvan {

namespace {

// Up to `count` bytes of a file the door writes back, from `offset`; a file that cannot be
// read is a fault (openFaultCode) at `location`.
std::string readBytesAt(Session& session, const std::string& path, std::uint64_t offset,
                        std::size_t count, int location) {
  FileRead read = readFileAt(path, offset, count, kWrittenBackLinks);
  if (!read.ok())
    endInFault(session, {openFaultCode(read.error), location}, path);
  return std::move(read.contents);
}

// The PCBOARD.SYS record's fields into the caller record. No connect speed: the BBS handed
// over no caller; the door ends without a word to anyone but the system.
void takePcbSysRecord(VisitStart& start, std::string record, PcbSysNames names) {
  Session& session = start.session();
  session.drop.record = std::move(record);
  start.caller() = withPcbSysFields(session.caller, session.drop.record, names);
  if (session.caller.connectSpeed.empty()) {
    session.platform.log.report(session.drop.pcbSysPath +
                                " holds no connect speed: no caller, the door ends");
    throw SessionEnd{0};
  }
}

// PCBOARD.DAT is named by PCBDAT, else it lies beside the drop file.
std::string pcbDatPath(Session& session) {
  std::string path = session.platform.environment.get("PCBDAT").value_or("");
  if (!path.empty())
    return path;
  std::string drop = trimBlanks(session.config.dropFilePath);
  if (session.caller.dropFormat == DropFormat::kPcbSys)
    return drop.substr(0, drop.size() - std::min<std::size_t>(3, drop.size())) + "DAT";
  return drop.substr(0, drop.size() - std::min<std::size_t>(9, drop.size())) + "PCBOARD.DAT";
}

// Record UserRecord of the users file, held for the write-back.
void readUsersRecord(Session& session) {
  auto& d = session.drop;
  std::string path = findCaseInsensitive(d.usersFilePath);
  if (int error = openForReadingError(path, kWrittenBackLinks); error != 0)
    endInFault(session, {openFaultCode(error), location::kUsersFileRead}, path);
  d.usersFilePath = path;
  std::uint64_t offset = valueOrEnd(session, usersRecordOffset(session.caller.userRecord), path);
  std::string bytes =
      readBytesAt(session, path, offset, users::kRecordLength, location::kUsersFileRead);
  d.usersRecord = valueOrEnd(session, usersRecordOf(bytes), path);
}

// A whole-file write made ready before anything is written.
struct PreparedWrite {
  std::string path;
  std::string contents;
  int location = 0;
};

// The file at `path` as it is now (a regular file, read up to kMaxRecordFileSize) with
// `record` over its first bytes; a device or FIFO gets the record alone. A file that
// cannot be read or is larger is a fault (code 75) at `location`.
PreparedWrite prepareRecordOne(Session& session, const std::string& path, std::string record,
                               int location) {
  if (fileKind(path, kWrittenBackLinks) != FileKind::kRegular)
    return {.path = path, .contents = std::move(record), .location = location};
  FileRead read = readFile(path, kMaxRecordFileSize, {}, kWrittenBackLinks);
  if (read.status == ReadStatus::kNotRead || read.status == ReadStatus::kTooLarge)
    endInFault(session, {error_code::kPathFileAccessError, location}, path);
  return {.path = path,
          .contents = recordOverFile(std::move(record), read.contents),
          .location = location};
}

void writePrepared(Session& session, const PreparedWrite& write) {
  replaceDropFile(session, write.path, write.contents, write.location);
}

// The caller's users-file record, written in place with one write.
void writeUsersRecord(Session& session) {
  const auto& d = session.drop;
  auto offset = static_cast<std::uint64_t>(session.caller.userRecord - 1) * users::kRecordLength;
  if (!writeFileAt(d.usersFilePath, offset, d.usersRecord, kWrittenBackLinks).ok())
    endInFault(session, {error_code::kPathFileAccessError, location::kUsersFileWrite},
               d.usersFilePath);
}

// The PCBOARD.SYS beside USERS.SYS is too short: a message on the local screen, a wait a
// key may cut short, and the end, with nothing logged or written back.
[[noreturn]] void pcbSysTooShort(Session& session) {
  session.platform.console.beep();
  session.output.local().write("Error reading PCBOARD.SYS");
  session.platform.console.present(session.output.local());
  session.platform.log.report("Error reading PCBOARD.SYS: " + session.drop.pcbSysPath +
                              " is shorter than its 128-byte record");
  pauseOrSysopKey(session, pauseUnits(4));
  throw SessionEnd{0};
}

// The PCBOARD.SYS beside USERS.SYS, found whatever its case.
void readPcbSysBesideUsersSys(VisitStart& start) {
  Session& session = start.session();
  auto& d = session.drop;
  const std::string& drop = session.config.dropFilePath;
  d.pcbSysPath = findCaseInsensitive(
      drop.substr(0, drop.size() - std::min<std::size_t>(9, drop.size())) + "PCBOARD.SYS");
  if (int error = openForReadingError(d.pcbSysPath, kWrittenBackLinks); error != 0)
    endInFault(session, {openFaultCode(error), location::kUsersSysPcbSys}, d.pcbSysPath);
  std::string bytes =
      readBytesAt(session, d.pcbSysPath, 0, pcbsys::kRecordLength, location::kUsersSysPcbSys);
  if (bytes.size() < pcbsys::kRecordLength)
    pcbSysTooShort(session);
  takePcbSysRecord(start, std::move(bytes), PcbSysNames::kSkip);
}

}  // namespace

void readPcbDat(VisitStart& start) {
  Session& session = start.session();
  auto& d = session.drop;
  d.pcbDatPath = findCaseInsensitive(pcbDatPath(session));
  if (!canOpenForReading(d.pcbDatPath))
    endInFault(session, {error_code::kFileNotFound, location::kPcbDatRead}, d.pcbDatPath);
  std::string bytes = valueOrEnd(
      session, readTextBytes(d.pcbDatPath, kPcbDatLines, location::kPcbDatRead), d.pcbDatPath);
  PcbDat dat = valueOrEnd(session, parsePcbDat(bytes), d.pcbDatPath);
  d.usersFilePath = dat.usersFilePath;
  start.caller() = withSysopExit(session.caller, dat);
}

void readPcbSys(VisitStart& start) {
  Session& session = start.session();
  start.caller().dropFormat = DropFormat::kPcbSys;
  const std::string& path = session.config.dropFilePath;
  requireReadableDropFile(session, path, location::kPcbSysCheck);
  std::string bytes = readBytesAt(session, path, 0, pcbsys::kRecordLength, location::kPcbSysRead);
  std::string record = valueOrEnd(session, pcbSysRecordOf(bytes), path);
  session.drop.path = path;
  session.drop.pcbSysPath = path;
  takePcbSysRecord(start, std::move(record), PcbSysNames::kTake);
  readPcbDat(start);
  readUsersRecord(session);
  start.caller() = withUsersFields(session.caller, session.drop.usersRecord);
}

void writePcbSys(Session& session) {
  auto& d = session.drop;
  const CallerRecord back = session.recordToWriteBack();
  d.usersRecord = valueOrEnd(session, usersRecordBytes(back, d.usersRecord, {}));
  d.record = pcbSysBytes(back, d.record, true);
  PreparedWrite pcbSys = prepareRecordOne(session, d.pcbSysPath, d.record, location::kPcbSysWrite);
  writeUsersRecord(session);
  writePrepared(session, pcbSys);
}

namespace {

void takeUsersSysRecord(VisitStart& start, std::string record) {
  auto& d = start.session().drop;
  d.usersSysRecord = std::move(record);
  UsersSysDrop fields = withUsersSysFields(start.caller(), d.usersSysRecord);
  start.caller() = std::move(fields.caller);
  d.usersSysVersion = fields.version;
  d.comment = std::move(fields.comment);
}

// The held USERS.SYS record with the door's fields stored, ready to be written.
PreparedWrite prepareUsersSys(Session& session, const CallerRecord& back) {
  auto& d = session.drop;
  d.usersSysRecord =
      usersSysBytes(back, d.usersSysRecord, d.usersRecord, session.visitClock.sysopMinutes(),
                    session.platform.clock.wallNow());
  return prepareRecordOne(session, d.path, d.usersSysRecord, location::kUsersSysWrite);
}

}  // namespace

void readUsersSys(VisitStart& start) {
  Session& session = start.session();
  auto& d = session.drop;
  start.caller().dropFormat = DropFormat::kUsersSys;
  const std::string& drop = session.config.dropFilePath;
  d.path = drop;
  readPcbSysBesideUsersSys(start);
  readPcbDat(start);
  readUsersRecord(session);
  start.caller().lastCallDate = lastCallDateOf(d.usersRecord);

  if (int error = openForReadingError(drop, kWrittenBackLinks); error != 0)
    endInFault(session, {openFaultCode(error), location::kUsersSysRead}, drop);
  std::string bytes = readBytesAt(session, drop, 0, userssys::kLongRecord, location::kUsersSysRead);
  takeUsersSysRecord(start, valueOrEnd(session, usersSysRecordOf(bytes), drop));
}

void readUsersSys15(VisitStart& start) {
  Session& session = start.session();
  const std::string bytes = readBytesAt(session, session.config.dropFilePath, 0,
                                        userssys::kLongRecord, location::kUsersSysRead);
  if (bytes.size() < userssys::kLongRecord)
    endInFault(session, {error_code::kInputPastEnd, location::kUsersSysRead},
               session.config.dropFilePath);
  takeUsersSysRecord(start, bytes.substr(0, userssys::kLongRecord));
}

// Every record is made and both record files read before the first write. The time
// figures, the sysop's marks and display go back as the visit left them, as they do for
// PCBOARD.SYS alone.
void writeUsersSys(Session& session) {
  auto& d = session.drop;
  const CallerRecord back = session.recordToWriteBack();
  // The users file takes what USERS.SYS gave, with its comment cut to the users file's
  // 30 characters.
  d.usersRecord = valueOrEnd(session, usersRecordBytes(back, d.usersRecord, d.comment));
  d.record = pcbSysBytes(back, d.record, false);
  PreparedWrite pcbSys = prepareRecordOne(session, d.pcbSysPath, d.record, location::kPcbSysWrite);
  PreparedWrite usersSys = prepareUsersSys(session, back);
  writeUsersRecord(session);
  writePrepared(session, pcbSys);
  writePrepared(session, usersSys);
}

void writeUsersSys15(Session& session) {
  writePrepared(session, prepareUsersSys(session, session.recordToWriteBack()));
}

}  // namespace quorvan
