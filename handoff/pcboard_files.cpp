#include "handoff/pcboard_files.h"

#include <algorithm>
#include <optional>
#include <string>

#include "dropformats/locations.h"
#include "dropformats/pcb_dat.h"
#include "dropformats/pcboard_sys.h"
#include "dropformats/text_lines.h"
#include "dropformats/users_file.h"
#include "dropformats/users_sys.h"
#include "handoff/file_access.h"
#include "platform/files.h"
#include "platform/text.h"

namespace quorvan {

namespace {

// Up to `count` bytes of a file the door writes back, from `offset`; a file that cannot be
// read is a fault (openFaultCode) at `location`.
Parsed<std::string> readBytesAt(const std::string& path, std::uint64_t offset, std::size_t count,
                                int location) {
  FileRead read = readFileAt(path, offset, count, kWrittenBackLinks);
  if (!read.ok())
    return DropFault{openFaultCode(read.error), location};
  return std::move(read.contents);
}

// The PCBOARD.SYS record's fields into the caller record. No connect speed: the BBS handed
// over no caller; the door ends without a word to anyone but the system.
HandoffResult takePcbSysRecord(HandoffReading& reading, std::string record, PcbSysNames names) {
  auto& d = reading.drop;
  d.record = std::move(record);
  reading.caller = withPcbSysFields(reading.caller, d.record, names);
  if (reading.caller.connectSpeed.empty()) {
    return HandoffFault{
        .kind = HandoffFaultKind::kNoCaller,
        .fault = {},
        .path = d.pcbSysPath,
        .shown = {},
        .logged = d.pcbSysPath + " holds no connect speed: no caller, the door ends"};
  }
  return {};
}

// PCBOARD.DAT is named by PCBDAT, else it lies beside the drop file.
std::string pcbDatPath(const HandoffReading& reading) {
  std::string path = reading.environment.get("PCBDAT").value_or("");
  if (!path.empty())
    return path;
  std::string drop = trimBlanks(reading.config.dropFilePath);
  if (reading.caller.dropFormat == DropFormat::kPcbSys)
    return drop.substr(0, drop.size() - std::min<std::size_t>(3, drop.size())) + "DAT";
  return drop.substr(0, drop.size() - std::min<std::size_t>(9, drop.size())) + "PCBOARD.DAT";
}

// Record UserRecord of the users file, held for the write-back.
HandoffResult readUsersRecord(HandoffReading& reading) {
  auto& d = reading.drop;
  std::string path = findCaseInsensitive(d.usersFilePath);
  if (int error = openForReadingError(path, kWrittenBackLinks); error != 0)
    return trappedAt({openFaultCode(error), location::kUsersFileRead}, path);
  d.usersFilePath = path;
  Parsed<std::uint64_t> offset = usersRecordOffset(reading.caller.userRecord);
  if (!offset.ok())
    return trappedAt(offset.fault(), path);
  Parsed<std::string> bytes =
      readBytesAt(path, offset.value(), users::kRecordLength, location::kUsersFileRead);
  if (!bytes.ok())
    return trappedAt(bytes.fault(), path);
  Parsed<std::string> record = usersRecordOf(bytes.value());
  if (!record.ok())
    return trappedAt(record.fault(), path);
  d.usersRecord = std::move(record).value();
  return {};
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
HandoffResult prepareRecordOne(PreparedWrite& write, const std::string& path, std::string record,
                               int location) {
  write = {.path = path, .contents = std::move(record), .location = location};
  if (fileKind(path, kWrittenBackLinks) != FileKind::kRegular)
    return {};
  FileRead read = readFile(path, kMaxRecordFileSize, {}, kWrittenBackLinks);
  if (read.status == ReadStatus::kNotRead || read.status == ReadStatus::kTooLarge)
    return trappedAt({error_code::kPathFileAccessError, location}, path);
  write.contents = recordOverFile(std::move(write.contents), read.contents);
  return {};
}

HandoffResult writePrepared(const PreparedWrite& write) {
  return replaceDropFile(write.path, write.contents, write.location);
}

// The caller's users-file record, written in place with one write.
HandoffResult writeUsersRecord(const HandoffWriting& writing) {
  const auto& d = writing.drop;
  auto offset = static_cast<std::uint64_t>(writing.record.userRecord - 1) * users::kRecordLength;
  if (!writeFileAt(d.usersFilePath, offset, d.usersRecord, kWrittenBackLinks).ok())
    return trappedAt({error_code::kPathFileAccessError, location::kUsersFileWrite},
                     d.usersFilePath);
  return {};
}

// The users file's record with the door's fields stored; `comment` as USERS.SYS gave it.
HandoffResult storeUsersRecord(HandoffWriting& writing, const std::optional<std::string>& comment) {
  auto& d = writing.drop;
  Parsed<std::string> record = usersRecordBytes(writing.record, d.usersRecord, comment);
  if (!record.ok())
    return trappedAt(record.fault());
  d.usersRecord = std::move(record).value();
  return {};
}

// The PCBOARD.SYS beside USERS.SYS is too short: a message on the local screen, a wait a
// key may cut short, and the end, with nothing logged or written back.
HandoffFault pcbSysTooShort(const std::string& path) {
  return {.kind = HandoffFaultKind::kPcbSysTooShort,
          .fault = {},
          .path = path,
          .shown = "Error reading PCBOARD.SYS",
          .logged = "Error reading PCBOARD.SYS: " + path + " is shorter than its 128-byte record"};
}

// The PCBOARD.SYS beside USERS.SYS, found whatever its case.
HandoffResult readPcbSysBesideUsersSys(HandoffReading& reading) {
  auto& d = reading.drop;
  const std::string& drop = reading.config.dropFilePath;
  d.pcbSysPath = findCaseInsensitive(
      drop.substr(0, drop.size() - std::min<std::size_t>(9, drop.size())) + "PCBOARD.SYS");
  if (int error = openForReadingError(d.pcbSysPath, kWrittenBackLinks); error != 0)
    return trappedAt({openFaultCode(error), location::kUsersSysPcbSys}, d.pcbSysPath);
  Parsed<std::string> bytes =
      readBytesAt(d.pcbSysPath, 0, pcbsys::kRecordLength, location::kUsersSysPcbSys);
  if (!bytes.ok())
    return trappedAt(bytes.fault(), d.pcbSysPath);
  if (bytes.value().size() < pcbsys::kRecordLength)
    return pcbSysTooShort(d.pcbSysPath);
  return takePcbSysRecord(reading, std::move(bytes).value(), PcbSysNames::kSkip);
}

}  // namespace

HandoffResult readPcbDat(HandoffReading& reading) {
  auto& d = reading.drop;
  d.pcbDatPath = findCaseInsensitive(pcbDatPath(reading));
  if (!canOpenForReading(d.pcbDatPath))
    return trappedAt({error_code::kFileNotFound, location::kPcbDatRead}, d.pcbDatPath);
  Parsed<std::string> bytes = readTextBytes(d.pcbDatPath, kPcbDatLines, location::kPcbDatRead);
  if (!bytes.ok())
    return trappedAt(bytes.fault(), d.pcbDatPath);
  Parsed<PcbDat> dat = parsePcbDat(bytes.value());
  if (!dat.ok())
    return trappedAt(dat.fault(), d.pcbDatPath);
  d.usersFilePath = dat.value().usersFilePath;
  reading.caller = withSysopExit(reading.caller, dat.value());
  return {};
}

HandoffResult readPcbSys(HandoffReading& reading) {
  reading.caller.dropFormat = DropFormat::kPcbSys;
  const std::string path = reading.config.dropFilePath;
  if (HandoffResult check = requireReadableDropFile(path, location::kPcbSysCheck); !check.ok())
    return check;
  Parsed<std::string> bytes = readBytesAt(path, 0, pcbsys::kRecordLength, location::kPcbSysRead);
  if (!bytes.ok())
    return trappedAt(bytes.fault(), path);
  Parsed<std::string> record = pcbSysRecordOf(bytes.value());
  if (!record.ok())
    return trappedAt(record.fault(), path);
  reading.drop.path = path;
  reading.drop.pcbSysPath = path;
  if (HandoffResult taken =
          takePcbSysRecord(reading, std::move(record).value(), PcbSysNames::kTake);
      !taken.ok())
    return taken;
  if (HandoffResult dat = readPcbDat(reading); !dat.ok())
    return dat;
  if (HandoffResult users = readUsersRecord(reading); !users.ok())
    return users;
  reading.caller = withUsersFields(reading.caller, reading.drop.usersRecord);
  return {};
}

HandoffResult writePcbSys(HandoffWriting& writing) {
  auto& d = writing.drop;
  if (HandoffResult users = storeUsersRecord(writing, std::nullopt); !users.ok())
    return users;
  d.record = pcbSysBytes(writing.record, d.record, true);
  PreparedWrite pcbSys;
  if (HandoffResult prepared =
          prepareRecordOne(pcbSys, d.pcbSysPath, d.record, location::kPcbSysWrite);
      !prepared.ok())
    return prepared;
  if (HandoffResult users = writeUsersRecord(writing); !users.ok())
    return users;
  return writePrepared(pcbSys);
}

namespace {

void takeUsersSysRecord(HandoffReading& reading, std::string record) {
  auto& d = reading.drop;
  d.usersSysRecord = std::move(record);
  UsersSysDrop fields = withUsersSysFields(reading.caller, d.usersSysRecord);
  reading.caller = std::move(fields.caller);
  d.usersSysVersion = fields.version;
  d.comment = std::move(fields.comment);
}

// The held USERS.SYS record with the door's fields stored, ready to be written.
HandoffResult prepareUsersSys(PreparedWrite& write, HandoffWriting& writing) {
  auto& d = writing.drop;
  d.usersSysRecord = usersSysBytes(writing.record, d.usersSysRecord, d.usersRecord,
                                   writing.sysopMinutes, writing.now);
  return prepareRecordOne(write, d.path, d.usersSysRecord, location::kUsersSysWrite);
}

}  // namespace

HandoffResult readUsersSys(HandoffReading& reading) {
  auto& d = reading.drop;
  reading.caller.dropFormat = DropFormat::kUsersSys;
  const std::string drop = reading.config.dropFilePath;
  d.path = drop;
  if (HandoffResult pcbSys = readPcbSysBesideUsersSys(reading); !pcbSys.ok())
    return pcbSys;
  if (HandoffResult dat = readPcbDat(reading); !dat.ok())
    return dat;
  if (HandoffResult users = readUsersRecord(reading); !users.ok())
    return users;
  reading.caller.lastCallDate = lastCallDateOf(d.usersRecord);

  if (int error = openForReadingError(drop, kWrittenBackLinks); error != 0)
    return trappedAt({openFaultCode(error), location::kUsersSysRead}, drop);
  Parsed<std::string> bytes = readBytesAt(drop, 0, userssys::kLongRecord, location::kUsersSysRead);
  if (!bytes.ok())
    return trappedAt(bytes.fault(), drop);
  Parsed<std::string> record = usersSysRecordOf(bytes.value());
  if (!record.ok())
    return trappedAt(record.fault(), drop);
  takeUsersSysRecord(reading, std::move(record).value());
  return {};
}

HandoffResult readUsersSys15(HandoffReading& reading) {
  const std::string& path = reading.config.dropFilePath;
  Parsed<std::string> bytes = readBytesAt(path, 0, userssys::kLongRecord, location::kUsersSysRead);
  if (!bytes.ok())
    return trappedAt(bytes.fault(), path);
  if (bytes.value().size() < userssys::kLongRecord)
    return trappedAt({error_code::kInputPastEnd, location::kUsersSysRead}, path);
  takeUsersSysRecord(reading, bytes.value().substr(0, userssys::kLongRecord));
  return {};
}

// Every record is made and both record files read before the first write. The time
// figures, the sysop's marks and display go back as the visit left them, as they do for
// PCBOARD.SYS alone.
HandoffResult writeUsersSys(HandoffWriting& writing) {
  auto& d = writing.drop;
  // The users file takes what USERS.SYS gave, with its comment cut to the users file's
  // 30 characters.
  if (HandoffResult users = storeUsersRecord(writing, d.comment); !users.ok())
    return users;
  d.record = pcbSysBytes(writing.record, d.record, false);
  PreparedWrite pcbSys;
  if (HandoffResult prepared =
          prepareRecordOne(pcbSys, d.pcbSysPath, d.record, location::kPcbSysWrite);
      !prepared.ok())
    return prepared;
  PreparedWrite usersSys;
  if (HandoffResult prepared = prepareUsersSys(usersSys, writing); !prepared.ok())
    return prepared;
  if (HandoffResult users = writeUsersRecord(writing); !users.ok())
    return users;
  if (HandoffResult written = writePrepared(pcbSys); !written.ok())
    return written;
  return writePrepared(usersSys);
}

HandoffResult writeUsersSys15(HandoffWriting& writing) {
  PreparedWrite usersSys;
  if (HandoffResult prepared = prepareUsersSys(usersSys, writing); !prepared.ok())
    return prepared;
  return writePrepared(usersSys);
}

}  // namespace quorvan
