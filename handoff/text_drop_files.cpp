#include "handoff/text_drop_files.h"

#include <string_view>

#include "dropformats/callinfo.h"
#include "dropformats/door32_sys.h"
#include "dropformats/door_sys.h"
#include "dropformats/dorinfo.h"
#include "dropformats/gtuser.h"
#include "dropformats/locations.h"
#include "dropformats/sfdoors.h"
#include "dropformats/tribbs.h"
#include "dropformats/userinfo.h"
#include "handoff/file_access.h"

namespace quorvan {

namespace {

// What tells one text format's handoff from another's: the DropFormat its read sets, the
// locations its check, read and write-back report, the lines it reads, its parser and its
// writer. `take` hands the parser the bytes and the record (and whatever else the format
// starts from), and keeps what the format's write-back needs besides its lines; `bytes` is
// the file written back (none for a format the BBS does not read back).
struct TextFormat {
  DropFormat dropFormat;
  int checkLocation;
  int readLocation;
  int writeLocation;
  std::size_t lines;
  Parsed<TextDrop> (*take)(HandoffReading& reading, std::string_view bytes);
  std::string (*bytes)(const HandoffWriting& writing);
};

// The format is set first: the error trap's report names the format that was looked for.
// The check is the error screen's fault when the file is missing; the read stays within
// the format's lines. A parser's fault names the drop file.
HandoffResult readTextFormat(HandoffReading& reading, const TextFormat& format) {
  reading.caller.dropFormat = format.dropFormat;
  const std::string path = reading.config.dropFilePath;
  if (HandoffResult check = requireReadableDropFile(path, format.checkLocation); !check.ok())
    return check;
  Parsed<std::string> bytes =
      readTextBytes(path, format.lines, format.readLocation, kWrittenBackLinks);
  if (!bytes.ok())
    return trappedAt(bytes.fault(), path);
  Parsed<TextDrop> drop = format.take(reading, bytes.value());
  if (!drop.ok())
    return trappedAt(drop.fault(), path);
  TextDrop taken = std::move(drop).value();
  reading.caller = std::move(taken.caller);
  keepForWriteBack(reading.drop, path, std::move(taken.lines));
  return {};
}

HandoffResult writeTextFormat(const HandoffWriting& writing, const TextFormat& format) {
  return replaceDropFile(writing.drop.path, format.bytes(writing), format.writeLocation);
}

// A parser's value with the part a format keeps aside taken out, or its fault.
template <typename Drop, typename Keep>
Parsed<TextDrop> keeping(Parsed<Drop> parsed, Keep keep) {
  if (!parsed.ok())
    return parsed.fault();
  Drop drop = std::move(parsed).value();
  keep(drop);
  return std::move(drop.text);
}

constexpr TextFormat kDoorSys{
    .dropFormat = DropFormat::kDoorSys,
    .checkLocation = location::kDoorSysCheck,
    .readLocation = location::kDoorSysRead,
    .writeLocation = location::kDoorSysWrite,
    .lines = kDoorSysLines,
    .take = [](HandoffReading& r,
               std::string_view bytes) { return parseDoorSys(bytes, r.caller, r.now); },
    .bytes = [](const HandoffWriting& w) { return doorSysBytes(w.record, w.drop.lines); },
};

constexpr TextFormat kCallInfo{
    .dropFormat = DropFormat::kCallInfo,
    .checkLocation = location::kCallInfoCheck,
    .readLocation = location::kCallInfoRead,
    .writeLocation = location::kCallInfoWrite,
    .lines = kCallInfoLines,
    .take = [](HandoffReading& r,
               std::string_view bytes) { return parseCallInfo(bytes, r.caller); },
    .bytes = [](const HandoffWriting& w) { return callInfoBytes(w.record, w.drop.lines); },
};

constexpr TextFormat kDorInfo{
    .dropFormat = DropFormat::kDorInfo,
    .checkLocation = location::kDorInfoCheck,
    .readLocation = location::kDorInfoRead,
    .writeLocation = location::kDorInfoWrite,
    .lines = kDorInfoLines,
    .take =
        [](HandoffReading& r, std::string_view bytes) {
          return parseDorInfo(bytes, r.caller, r.config.dropFilePath, r.now);
        },
    .bytes = [](const HandoffWriting& w) { return dorInfoBytes(w.record, w.drop.lines); },
};

// SFDOORS.DAT's line 16 goes back as it came.
constexpr TextFormat kSfDoors{
    .dropFormat = DropFormat::kSfDoors,
    .checkLocation = location::kSfDoorsCheck,
    .readLocation = location::kSfDoorsRead,
    .writeLocation = location::kSfDoorsWrite,
    .lines = kSfDoorsLines,
    .take =
        [](HandoffReading& r, std::string_view bytes) {
          return keeping(parseSfDoors(bytes, r.caller, r.now),
                         [&r](const SfDoorsDrop& drop) { r.drop.sfdoorsLine16 = drop.line16; });
        },
    .bytes =
        [](const HandoffWriting& w) {
          return sfDoorsBytes(w.record, w.drop.lines, w.drop.sfdoorsLine16);
        },
};

constexpr TextFormat kUserInfo{
    .dropFormat = DropFormat::kUserInfo,
    .checkLocation = location::kUserInfoCheck,
    .readLocation = location::kUserInfoRead,
    .writeLocation = location::kUserInfoWrite,
    .lines = kUserInfoLines,
    .take = [](HandoffReading& r,
               std::string_view bytes) { return parseUserInfo(bytes, r.caller); },
    .bytes = [](const HandoffWriting& w) { return userInfoBytes(w.record, w.drop.lines); },
};

constexpr TextFormat kGtUser{
    .dropFormat = DropFormat::kGtUser,
    .checkLocation = location::kGtUserCheck,
    .readLocation = location::kGtUserRead,
    .writeLocation = 0,
    .lines = 1,
    .take = [](HandoffReading& r,
               std::string_view bytes) { return parseGtUser(bytes, r.caller, r.now); },
    .bytes = nullptr,
};

// TRIBBS.SYS names the sysop, over the configured names. Line 18 goes back with the
// configured sysop; a door started by the drop file alone has no configuration, and its
// sysop line goes back as the BBS wrote it.
constexpr TextFormat kTriBbs{
    .dropFormat = DropFormat::kTriBbs,
    .checkLocation = location::kTriBbsCheck,
    .readLocation = location::kTriBbsRead,
    .writeLocation = location::kTriBbsWrite,
    .lines = kTriBbsLines,
    .take =
        [](HandoffReading& r, std::string_view bytes) {
          VisitConfig& config = r.config;
          SysopNames configured{config.sysopName, config.sysopFirstName, config.sysopLastName};
          return keeping(parseTriBbs(bytes, r.caller, configured, r.now),
                         [&config](const TriBbsDrop& drop) {
                           config.sysopName = drop.sysop.name;
                           config.sysopFirstName = drop.sysop.firstName;
                           config.sysopLastName = drop.sysop.lastName;
                         });
        },
    .bytes =
        [](const HandoffWriting& w) {
          const bool configured = !w.config.configPath.empty();
          const std::vector<std::string>& lines = w.drop.lines;
          const std::string sysop = configured           ? w.config.sysopName
                                    : lines.size() >= 18 ? lines[17]
                                                         : std::string();
          return triBbsBytes(w.record, w.drop.lines, sysop);
        },
};

constexpr TextFormat kDoor32Sys{
    .dropFormat = DropFormat::kDoor32Sys,
    .checkLocation = location::kDoor32SysCheck,
    .readLocation = location::kDoor32SysRead,
    .writeLocation = 0,
    .lines = kDoor32SysLines,
    .take = [](HandoffReading& r,
               std::string_view bytes) { return parseDoor32Sys(bytes, r.caller, r.now); },
    .bytes = nullptr,
};

}  // namespace

HandoffResult readDoorSys(HandoffReading& reading) {
  return readTextFormat(reading, kDoorSys);
}
HandoffResult writeDoorSys(const HandoffWriting& writing) {
  return writeTextFormat(writing, kDoorSys);
}
HandoffResult readCallInfo(HandoffReading& reading) {
  return readTextFormat(reading, kCallInfo);
}
HandoffResult writeCallInfo(const HandoffWriting& writing) {
  return writeTextFormat(writing, kCallInfo);
}
HandoffResult readDorInfo(HandoffReading& reading) {
  return readTextFormat(reading, kDorInfo);
}
HandoffResult writeDorInfo(const HandoffWriting& writing) {
  return writeTextFormat(writing, kDorInfo);
}
HandoffResult readSfDoors(HandoffReading& reading) {
  return readTextFormat(reading, kSfDoors);
}
HandoffResult writeSfDoors(const HandoffWriting& writing) {
  return writeTextFormat(writing, kSfDoors);
}
HandoffResult readUserInfo(HandoffReading& reading) {
  return readTextFormat(reading, kUserInfo);
}
HandoffResult writeUserInfo(const HandoffWriting& writing) {
  return writeTextFormat(writing, kUserInfo);
}
HandoffResult readGtUser(HandoffReading& reading) {
  return readTextFormat(reading, kGtUser);
}
HandoffResult readTriBbs(HandoffReading& reading) {
  return readTextFormat(reading, kTriBbs);
}
HandoffResult writeTriBbs(const HandoffWriting& writing) {
  return writeTextFormat(writing, kTriBbs);
}
HandoffResult readDoor32Sys(HandoffReading& reading) {
  return readTextFormat(reading, kDoor32Sys);
}

}  // namespace quorvan
