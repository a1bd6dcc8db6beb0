/*
 * Reads and writes the text drop formats by wrapping their parsers and byte builders. Each reader
 * sets the drop type, checks the drop file, reads its bytes and parses them with the current
 * caller record. A fault ends in the error trap naming the drop file; on success the parser's
 * caller record replaces the session's and the lines are kept for the write-back. Each writer
 * rebuilds the file from the caller record and those kept lines and replaces the file at
 * session.drop.path. GTUSER and DOOR32 have readers here but no writers.
 */
#include "dropfiles/text_drop_files.h"

#include "dropfiles/drop_file_access.h"
#include "dropfiles/select.h"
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

namespace quorvan {

namespace {

// A value taken from the drop file, or the end in the error trap naming the file.
template <typename Value>
Value droppedOrEnd(Session& session, Parsed<Value> parsed) {
  return valueOrEnd(session, std::move(parsed), session.config.dropFilePath);
}

// The drop file's bytes, after the check that shows the error screen when it is missing.
// DropType is set first: the error trap's report names the format that was looked for.
std::string readDropFileBytes(Session& session, std::int16_t dropType, int checkLocation,
                              std::size_t lines, int readLocation) {
  session.caller.dropType = dropType;
  requireReadableDropFile(session, session.config.dropFilePath, checkLocation);
  // Only up to `lines` lines are read; a failed read ends in the error trap with the drop file
  // named, like a parse fault.
  return valueOrEnd(
      session, readTextBytes(session.config.dropFilePath, lines, readLocation, kWrittenBackLinks),
      session.config.dropFilePath);
}

void takeTextDrop(Session& session, TextDrop drop) {
  // The whole caller record is replaced by the one the parser returned, not merged field by field.
  session.caller = std::move(drop.caller);
  keepForWriteBack(session, std::move(drop.lines));
}

// The wall clock is read once per parse, for the formats whose parsers need the current date or
// time.
WallTime now(Session& session) {
  return session.platform.clock.wallNow();
}

}  // namespace

void readDoorSys(Session& session) {
  std::string bytes =
      readDropFileBytes(session, 3, location::kDoorSysCheck, kDoorSysLines, location::kDoorSysRead);
  takeTextDrop(session, droppedOrEnd(session, parseDoorSys(bytes, session.caller, now(session))));
}

void writeDoorSys(Session& session) {
  // The new contents come from the current caller record over the lines kept at read time, so
  // lines the caller record does not hold go back as read.
  replaceDropFile(session, session.drop.path, doorSysBytes(session.caller, session.drop.lines),
                  location::kDoorSysWrite);
}

void readCallInfo(Session& session) {
  std::string bytes = readDropFileBytes(session, 4, location::kCallInfoCheck, kCallInfoLines,
                                        location::kCallInfoRead);
  takeTextDrop(session, droppedOrEnd(session, parseCallInfo(bytes, session.caller)));
}

void writeCallInfo(Session& session) {
  replaceDropFile(session, session.drop.path, callInfoBytes(session.caller, session.drop.lines),
                  location::kCallInfoWrite);
}

void readDorInfo(Session& session) {
  std::string bytes =
      readDropFileBytes(session, 6, location::kDorInfoCheck, kDorInfoLines, location::kDorInfoRead);
  // The parser also gets the drop file's path, since the DORINFO name carries the node number.
  takeTextDrop(session,
               droppedOrEnd(session, parseDorInfo(bytes, session.caller,
                                                  session.config.dropFilePath, now(session))));
}

void writeDorInfo(Session& session) {
  replaceDropFile(session, session.drop.path, dorInfoBytes(session.caller, session.drop.lines),
                  location::kDorInfoWrite);
}

void readSfDoors(Session& session) {
  std::string bytes =
      readDropFileBytes(session, 7, location::kSfDoorsCheck, kSfDoorsLines, location::kSfDoorsRead);
  SfDoorsDrop drop = droppedOrEnd(session, parseSfDoors(bytes, session.caller, now(session)));
  session.drop.sfdoorsLine16 = drop.line16;
  takeTextDrop(session, std::move(drop.text));
}

void writeSfDoors(Session& session) {
  replaceDropFile(session, session.drop.path,
                  sfDoorsBytes(session.caller, session.drop.lines, session.drop.sfdoorsLine16),
                  location::kSfDoorsWrite);
}

void readUserInfo(Session& session) {
  std::string bytes = readDropFileBytes(session, 8, location::kUserInfoCheck, kUserInfoLines,
                                        location::kUserInfoRead);
  takeTextDrop(session, droppedOrEnd(session, parseUserInfo(bytes, session.caller)));
}

void writeUserInfo(Session& session) {
  replaceDropFile(session, session.drop.path, userInfoBytes(session.caller, session.drop.lines),
                  location::kUserInfoWrite);
}

void readGtUser(Session& session) {
  // A single line is read, and there is no GTUSER writer to use the kept lines.
  std::string bytes =
      readDropFileBytes(session, 9, location::kGtUserCheck, 1, location::kGtUserRead);
  takeTextDrop(session, droppedOrEnd(session, parseGtUser(bytes, session.caller, now(session))));
}

void readTriBbs(Session& session) {
  std::string bytes =
      readDropFileBytes(session, 10, location::kTriBbsCheck, kTriBbsLines, location::kTriBbsRead);
  auto& config = session.config;
  // The configured sysop names go into the parser, and the names it returns replace them in the
  // configuration.
  SysopNames configured{config.sysopName, config.sysopFirstName, config.sysopLastName};
  TriBbsDrop drop =
      droppedOrEnd(session, parseTriBbs(bytes, session.caller, configured, now(session)));
  config.sysopName = drop.sysop.name;
  config.sysopFirstName = drop.sysop.firstName;
  config.sysopLastName = drop.sysop.lastName;
  takeTextDrop(session, std::move(drop.text));
}

void writeTriBbs(Session& session) {
  // Line 18 takes the configured sysop; a door started by the drop file alone has no
  // configuration, and its sysop line goes back as the BBS wrote it.
  const bool configured = !session.config.configPath.empty();
  const std::vector<std::string>& lines = session.drop.lines;
  const std::string sysop = configured           ? session.config.sysopName
                            : lines.size() >= 18 ? lines[17]
                                                 : std::string();
  replaceDropFile(session, session.drop.path,
                  triBbsBytes(session.caller, session.drop.lines, sysop), location::kTriBbsWrite);
}

void readDoor32Sys(Session& session) {
  // The drop type comes from kDoor32SysType rather than a literal, and DOOR32.SYS has no writer in
  // this file.
  std::string bytes = readDropFileBytes(session, kDoor32SysType, location::kDoor32SysCheck,
                                        kDoor32SysLines, location::kDoor32SysRead);
  takeTextDrop(session, droppedOrEnd(session, parseDoor32Sys(bytes, session.caller, now(session))));
}

}  // namespace quorvan
