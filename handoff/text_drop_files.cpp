#include "handoff/text_drop_files.h"

#include <string_view>

#include "handoff/drop_file_access.h"
#include "handoff/select.h"
#include "dropformats/callinfo.h"
#include "dropformats/door32_sys.h"
#include "dropformats/door_sys.h"
#include "dropformats/dorinfo.h"
#include "dropformats/gtuser.h"
#include "dropformats/locations.h"
#include "dropformats/sfdoors.h"
#include "dropformats/tribbs.h"
#include "dropformats/userinfo.h"
#include "session/session.h"
#include "session/visit_start.h"

namespace quorvan {

namespace {

// A value taken from the drop file, or the end in the error trap naming the file.
template <typename Value>
Value droppedOrEnd(VisitStart& start, Parsed<Value> parsed) {
  Session& session = start.session();
  return valueOrEnd(session, std::move(parsed), session.config.dropFilePath);
}

WallTime now(VisitStart& start) {
  return start.session().platform.clock.wallNow();
}

// What tells one text format's file steps from another's: the DropFormat its read sets, the
// locations its check, read and write-back report, the lines it reads, its parser and its
// writer. `take` hands the parser the bytes and the session's record (and whatever else
// the format starts from), ends in the error trap on its fault, and keeps in the session
// what the format's write-back needs besides its lines; `bytes` is the file written back
// (none for a format the BBS does not read back).
struct TextFormat {
  DropFormat dropFormat;
  int checkLocation;
  int readLocation;
  int writeLocation;
  std::size_t lines;
  TextDrop (*take)(VisitStart& start, std::string_view bytes);
  std::string (*bytes)(const Session& session, const CallerRecord& back);
};

// The format is set first: the error trap's report names the format that was looked for.
// The check shows the error screen when the file is missing; the read stays within the
// format's lines.
void readTextFormat(VisitStart& start, const TextFormat& format) {
  Session& session = start.session();
  start.caller().dropFormat = format.dropFormat;
  const std::string path = session.config.dropFilePath;
  requireReadableDropFile(session, path, format.checkLocation);
  std::string bytes = valueOrEnd(
      session, readTextBytes(path, format.lines, format.readLocation, kWrittenBackLinks), path);
  TextDrop drop = format.take(start, bytes);
  start.caller() = std::move(drop.caller);
  keepForWriteBack(session, std::move(drop.lines));
}

void writeTextFormat(Session& session, const TextFormat& format) {
  replaceDropFile(session, session.drop.path, format.bytes(session, session.recordToWriteBack()),
                  format.writeLocation);
}

constexpr TextFormat kDoorSys{
    .dropFormat = DropFormat::kDoorSys,
    .checkLocation = location::kDoorSysCheck,
    .readLocation = location::kDoorSysRead,
    .writeLocation = location::kDoorSysWrite,
    .lines = kDoorSysLines,
    .take =
        [](VisitStart& s, std::string_view bytes) {
          return droppedOrEnd(s, parseDoorSys(bytes, s.caller(), now(s)));
        },
    .bytes = [](const Session& s,
                const CallerRecord& back) { return doorSysBytes(back, s.drop.lines); },
};

constexpr TextFormat kCallInfo{
    .dropFormat = DropFormat::kCallInfo,
    .checkLocation = location::kCallInfoCheck,
    .readLocation = location::kCallInfoRead,
    .writeLocation = location::kCallInfoWrite,
    .lines = kCallInfoLines,
    .take =
        [](VisitStart& s, std::string_view bytes) {
          return droppedOrEnd(s, parseCallInfo(bytes, s.caller()));
        },
    .bytes = [](const Session& s,
                const CallerRecord& back) { return callInfoBytes(back, s.drop.lines); },
};

constexpr TextFormat kDorInfo{
    .dropFormat = DropFormat::kDorInfo,
    .checkLocation = location::kDorInfoCheck,
    .readLocation = location::kDorInfoRead,
    .writeLocation = location::kDorInfoWrite,
    .lines = kDorInfoLines,
    .take =
        [](VisitStart& s, std::string_view bytes) {
          return droppedOrEnd(s, parseDorInfo(bytes, s.caller(), s.config().dropFilePath, now(s)));
        },
    .bytes = [](const Session& s,
                const CallerRecord& back) { return dorInfoBytes(back, s.drop.lines); },
};

// SFDOORS.DAT's line 16 goes back as it came.
constexpr TextFormat kSfDoors{
    .dropFormat = DropFormat::kSfDoors,
    .checkLocation = location::kSfDoorsCheck,
    .readLocation = location::kSfDoorsRead,
    .writeLocation = location::kSfDoorsWrite,
    .lines = kSfDoorsLines,
    .take =
        [](VisitStart& s, std::string_view bytes) {
          SfDoorsDrop drop = droppedOrEnd(s, parseSfDoors(bytes, s.caller(), now(s)));
          s.session().drop.sfdoorsLine16 = drop.line16;
          return std::move(drop.text);
        },
    .bytes =
        [](const Session& s, const CallerRecord& back) {
          return sfDoorsBytes(back, s.drop.lines, s.drop.sfdoorsLine16);
        },
};

constexpr TextFormat kUserInfo{
    .dropFormat = DropFormat::kUserInfo,
    .checkLocation = location::kUserInfoCheck,
    .readLocation = location::kUserInfoRead,
    .writeLocation = location::kUserInfoWrite,
    .lines = kUserInfoLines,
    .take =
        [](VisitStart& s, std::string_view bytes) {
          return droppedOrEnd(s, parseUserInfo(bytes, s.caller()));
        },
    .bytes = [](const Session& s,
                const CallerRecord& back) { return userInfoBytes(back, s.drop.lines); },
};

constexpr TextFormat kGtUser{
    .dropFormat = DropFormat::kGtUser,
    .checkLocation = location::kGtUserCheck,
    .readLocation = location::kGtUserRead,
    .writeLocation = 0,
    .lines = 1,
    .take =
        [](VisitStart& s, std::string_view bytes) {
          return droppedOrEnd(s, parseGtUser(bytes, s.caller(), now(s)));
        },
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
        [](VisitStart& s, std::string_view bytes) {
          auto& config = s.config();
          SysopNames configured{config.sysopName, config.sysopFirstName, config.sysopLastName};
          TriBbsDrop drop = droppedOrEnd(s, parseTriBbs(bytes, s.caller(), configured, now(s)));
          config.sysopName = drop.sysop.name;
          config.sysopFirstName = drop.sysop.firstName;
          config.sysopLastName = drop.sysop.lastName;
          return std::move(drop.text);
        },
    .bytes =
        [](const Session& s, const CallerRecord& back) {
          const bool configured = !s.config.configPath.empty();
          const std::vector<std::string>& lines = s.drop.lines;
          const std::string sysop = configured           ? s.config.sysopName
                                    : lines.size() >= 18 ? lines[17]
                                                         : std::string();
          return triBbsBytes(back, s.drop.lines, sysop);
        },
};

constexpr TextFormat kDoor32Sys{
    .dropFormat = DropFormat::kDoor32Sys,
    .checkLocation = location::kDoor32SysCheck,
    .readLocation = location::kDoor32SysRead,
    .writeLocation = 0,
    .lines = kDoor32SysLines,
    .take =
        [](VisitStart& s, std::string_view bytes) {
          return droppedOrEnd(s, parseDoor32Sys(bytes, s.caller(), now(s)));
        },
    .bytes = nullptr,
};

}  // namespace

void readDoorSys(VisitStart& start) {
  readTextFormat(start, kDoorSys);
}
void writeDoorSys(Session& session) {
  writeTextFormat(session, kDoorSys);
}
void readCallInfo(VisitStart& start) {
  readTextFormat(start, kCallInfo);
}
void writeCallInfo(Session& session) {
  writeTextFormat(session, kCallInfo);
}
void readDorInfo(VisitStart& start) {
  readTextFormat(start, kDorInfo);
}
void writeDorInfo(Session& session) {
  writeTextFormat(session, kDorInfo);
}
void readSfDoors(VisitStart& start) {
  readTextFormat(start, kSfDoors);
}
void writeSfDoors(Session& session) {
  writeTextFormat(session, kSfDoors);
}
void readUserInfo(VisitStart& start) {
  readTextFormat(start, kUserInfo);
}
void writeUserInfo(Session& session) {
  writeTextFormat(session, kUserInfo);
}
void readGtUser(VisitStart& start) {
  readTextFormat(start, kGtUser);
}
void readTriBbs(VisitStart& start) {
  readTextFormat(start, kTriBbs);
}
void writeTriBbs(Session& session) {
  writeTextFormat(session, kTriBbs);
}
void readDoor32Sys(VisitStart& start) {
  readTextFormat(start, kDoor32Sys);
}

}  // namespace quorvan
