// The configuration file, the choice of the drop-file format, the completion of the
// caller record and the write-back dispatch.
//
// On Linux the configured drop-file path is opened as written: blanks are trimmed and the
// %PCBDRIVE%, %PCBDIR%, %PCBNODE% and %WCNODEID% tokens (in any case) substituted, but the
// path is not upper-cased, since the file system tells case apart. The format is chosen
// on an upper-cased copy, so door.sys and DOOR.SYS both select the DOOR.SYS reader.
#include "handoff/select.h"

#include "display/big_text.h"
#include "display/colour.h"
#include "visit/drop_files.h"
#include "visit/error_trap.h"
#include "visit/visit_wait.h"
#include "handoff/drop_file_access.h"
#include "handoff/pcboard_files.h"
#include "handoff/text_drop_files.h"
#include "dropformats/bbs_names.h"
#include "dropformats/configuration.h"
#include "dropformats/door32_sys.h"
#include "dropformats/gtuser.h"
#include "dropformats/locations.h"
#include "dropformats/text_lines.h"
#include "platform/files.h"
#include "session/session.h"
#include "session/session_end.h"
#include "session/visit_start.h"

namespace quorvan {

namespace {

// Writes `text` on the local screen alone, cell by cell, from row, column.
void putLocalText(Session& session, int row, int column, const std::string& text,
                  std::uint8_t attribute) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    session.output.local().putCell(row, column + static_cast<int>(i),
                                   static_cast<std::uint8_t>(text[i]), attribute);
  }
}

// No format matches the configured name: the list of the names the door knows, on the
// local screen only, then the end, with nothing written back.
[[noreturn]] void configurationError(Session& session) {
  session.platform.console.beep();
  session.output.local().write(
      "\r\n"
      "Configuration error!  You must specify the path to one of the following:\r\n"
      "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,\r\n"
      "DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS or TRIBBS.SYS\r\n");
  session.platform.console.present(session.output.local());
  session.platform.log.report("Configuration error! The drop file " + session.config.dropFilePath +
                              " named in " + session.config.configPath +
                              " is none of USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, "
                              "USERINFO.DAT, DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS, TRIBBS.SYS or "
                              "DOOR32.SYS");
  pause(session, pauseUnits(3));
  throw SessionEnd{0};
}

// Replaces the first occurrence of each token, found whatever its case; the value is
// inserted as the environment gives it.
std::string substituteTokens(Session& session, std::string path) {
  static constexpr const char* kTokens[][2] = {{"%PCBDRIVE%", "PCBDRIVE"},
                                               {"%PCBDIR%", "PCBDIR"},
                                               {"%PCBNODE%", "PCBNODE"},
                                               {"%WCNODEID%", "WCNODEID"}};
  for (const auto& token : kTokens) {
    std::string name = token[0];
    auto at = asciiUpper(path).find(name);
    if (at == std::string::npos)
      continue;
    path.replace(at, name.size(), session.platform.environment.get(token[1]).value_or(""));
  }
  return path;
}

// USERINFO.DAT comes with the DOOR.SYS of its directory, which is read first.
void readUserInfoWithDoorSys(VisitStart& start) {
  std::string userInfo = start.config().dropFilePath;
  start.config().dropFilePath =
      findCaseInsensitive(userInfo.substr(0, userInfo.size() - 12) + "DOOR.SYS");
  readDoorSys(start);
  start.config().dropFilePath = userInfo;
  readUserInfo(start);
}

// GTUSER.BBS names no port or node: configuration lines 5 and 6 give them, when present.
void readGtUserWithPortAndNode(VisitStart& start) {
  Session& session = start.session();
  auto& c = start.caller();
  if (auto port = session.configFile.take()) {
    c.comPort = valueOrEnd(session, configNumberOf(*port), session.config.configPath);
  }
  if (auto node = session.configFile.take()) {
    c.nodeNumber = valueOrEnd(session, configNumberOf(*node), session.config.configPath);
  }
  if (c.comPort < 1)
    c.comPort = 1;
  if (c.nodeNumber < 1)
    c.nodeNumber = 1;
  readGtUser(start);
}

}  // namespace

// Faults: a file that cannot be opened ends in the error trap with code 53 at location 10;
// one that opens but cannot be read (a directory) with 57 at 12, a line longer than a
// line can be with 14 at 12; fewer than four lines with 62 (Input Past End) at 11.
void readConfigurationFile(VisitStart& start, const std::string& name) {
  Session& session = start.session();
  VisitConfig& config = start.config();
  config.configPath = trimBlanks(name);
  const std::string& path = session.config.configPath;
  if (!canOpenForReading(path))
    endInFault(session, {error_code::kFileNotFound, location::kConfigMissing}, path);
  std::string bytes =
      valueOrEnd(session, readTextBytes(path, kConfigLinesKept, location::kConfigUnreadable), path);
  std::vector<std::string> lines = valueOrEnd(session, parseConfiguration(bytes), path);

  config.dropFilePath = substituteTokens(session, trimBlanks(lines[0]));
  config.bbsName = trimBlanks(lines[1]);
  config.sysopFirstName = trimBlanks(lines[2]);
  config.sysopLastName = trimBlanks(lines[3]);
  config.sysopName = config.sysopFirstName + " " + config.sysopLastName;
  session.configFile.open(std::move(lines), 4);
}

void readDropFileByName(VisitStart& start) {
  switch (formatOfName(start.config().dropFilePath)) {
    case DropFormat::kPcbSys:
      return readPcbSys(start);
    case DropFormat::kUsersSys:
      return readUsersSys(start);
    case DropFormat::kDoorSys:
      return readDoorSys(start);
    case DropFormat::kCallInfo:
      return readCallInfo(start);
    case DropFormat::kDorInfo:
      return readDorInfo(start);
    case DropFormat::kSfDoors:
      return readSfDoors(start);
    case DropFormat::kUserInfo:
      return readUserInfoWithDoorSys(start);
    case DropFormat::kGtUser:
      return readGtUserWithPortAndNode(start);
    case DropFormat::kTriBbs:
      return readTriBbs(start);
    case DropFormat::kDoor32Sys:
      return readDoor32Sys(start);
    case DropFormat::kUnknown:
      break;
  }
  configurationError(start.session());
}

// The whole path is tested: a Linux path may be longer than the 79 characters the file
// test looks at, and a drop file deep in a directory tree is still there to be read.
void requireReadableDropFile(Session& session, const std::string& path, int location) {
  const int error = openForReadingError(path, kWrittenBackLinks);
  if (error == 0)
    return;
  session.output.local().clearRows(1, LocalScreen::kRows, 0x07);
  session.platform.console.beep();
  putLocalText(session, 19, 20, "Error reading System File!!", makeAttr(12, 0));
  session.platform.console.present(session.output.local());
  pauseOrSysopKey(session, pauseUnits(4));
  endInFault(session, {openFaultCode(error), location}, path);
}

void readDropFileAlone(VisitStart& start, const std::string& path) {
  auto& config = start.config();
  config.configPath.clear();
  config.dropFilePath = trimBlanks(path);
  readDropFileByName(start);
  BbsNames names = bbsNamesOf(formatOfName(config.dropFilePath), start.session().drop.lines);
  config.bbsName = names.bbsName;
  config.sysopFirstName = names.sysopFirstName;
  config.sysopLastName = names.sysopLastName;
  config.sysopName = names.sysopName;
}

namespace {

// A command-line word that names a drop file. DORINFOx.DEF is taken by its whole form
// here: a configuration file called dorinfo.cfg stays a configuration file.
bool namesADropFile(const std::string& word) {
  const std::string name = trimBlanks(word);
  const DropFormat format = formatOfName(name);
  if (format == DropFormat::kDorInfo)
    return asciiUpper(name).ends_with(".DEF");
  return format != DropFormat::kUnknown;
}

class DropFileFormats final : public DropFiles {
 public:
  // BBS packages on Linux start a door with the drop file's path itself; any other name
  // is a configuration file.
  void read(VisitStart& start, const std::string& name) override {
    if (namesADropFile(name)) {
      readDropFileAlone(start, name);
      return;
    }
    readConfigurationFile(start, name);
    readDropFileByName(start);
  }
  void writeBack(Session& session) override { writeBackDropFile(session); }
};

}  // namespace

DropFiles& dropFileFormats() {
  static DropFileFormats formats;
  return formats;
}

void writeBackDropFile(Session& session) {
  switch (session.caller.dropFormat) {
    case DropFormat::kPcbSys:
      writePcbSys(session);
      return;
    case DropFormat::kUsersSys:
      writeUsersSys(session);
      return;
    case DropFormat::kDoorSys:
      writeDoorSys(session);
      return;
    case DropFormat::kCallInfo:
      writeCallInfo(session);
      return;
    case DropFormat::kGtUser:     // GTUSER.BBS is read only
    case DropFormat::kDoor32Sys:  // the BBS does not read DOOR32.SYS back
      return;
    case DropFormat::kDorInfo:
      writeDorInfo(session);
      return;
    case DropFormat::kSfDoors:
      writeSfDoors(session);
      return;
    case DropFormat::kUserInfo:
      writeUserInfo(session);
      return;
    case DropFormat::kTriBbs:
      writeTriBbs(session);
      return;
    case DropFormat::kUnknown:
      break;
  }
  // No drop file was read (or a type without a write-back): say so, and go on ending.
  session.platform.console.beep();
  session.output.local().clearRows(1, LocalScreen::kRows, 0x07);
  drawErrorBanner(session.output.local());
  putLocalText(session, 20, 20, "Error writing System File!!", 0x0F);
  session.platform.console.present(session.output.local());
  pause(session, pauseUnits(4));
}

}  // namespace quorvan
