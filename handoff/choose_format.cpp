// The format is chosen on an upper-cased copy of the drop file's name, so door.sys and
// DOOR.SYS both select the DOOR.SYS read step; the file is opened by the name as written.
#include "handoff/choose_format.h"

#include "dropformats/bbs_names.h"
#include "dropformats/configuration.h"
#include "dropformats/drop_format.h"
#include "dropformats/gtuser.h"
#include "dropformats/text_lines.h"
#include "handoff/configuration_file.h"
#include "handoff/pcboard_files.h"
#include "handoff/text_drop_files.h"
#include "platform/ascii.h"
#include "platform/files.h"
#include "platform/text.h"

namespace quorvan {

namespace {

// No format matches the configured name: the names the door knows, for the sysop.
HandoffFault unknownFormat(const VisitConfig& config) {
  return {.kind = HandoffFaultKind::kUnknownFormat,
          .fault = {},
          .path = config.dropFilePath,
          .shown =
              "\r\n"
              "Configuration error!  You must specify the path to one of the following:\r\n"
              "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,\r\n"
              "DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS or TRIBBS.SYS\r\n",
          .logged = "Configuration error! The drop file " + config.dropFilePath + " named in " +
                    config.configPath +
                    " is none of USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, "
                    "USERINFO.DAT, DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS, TRIBBS.SYS or "
                    "DOOR32.SYS"};
}

// USERINFO.DAT comes with the DOOR.SYS of its directory, which is read first.
HandoffResult readUserInfoWithDoorSys(HandoffReading& reading) {
  std::string userInfo = reading.config.dropFilePath;
  reading.config.dropFilePath =
      findCaseInsensitive(userInfo.substr(0, userInfo.size() - 12) + "DOOR.SYS");
  if (HandoffResult doorSys = readDoorSys(reading); !doorSys.ok())
    return doorSys;
  reading.config.dropFilePath = userInfo;
  return readUserInfo(reading);
}

// A configuration line's number for GTUSER.BBS, kept when the line is there.
HandoffResult takeConfigNumber(HandoffReading& reading, std::int16_t& number) {
  std::optional<std::string> line = reading.configFile.take();
  if (!line)
    return {};
  Parsed<std::int16_t> parsed = configNumberOf(*line);
  if (!parsed.ok())
    return trappedAt(parsed.fault(), reading.config.configPath);
  number = parsed.value();
  return {};
}

// GTUSER.BBS names no port or node: configuration lines 5 and 6 give them, when present.
HandoffResult readGtUserWithPortAndNode(HandoffReading& reading) {
  auto& c = reading.caller;
  if (HandoffResult port = takeConfigNumber(reading, c.comPort); !port.ok())
    return port;
  if (HandoffResult node = takeConfigNumber(reading, c.nodeNumber); !node.ok())
    return node;
  if (c.comPort < 1)
    c.comPort = 1;
  if (c.nodeNumber < 1)
    c.nodeNumber = 1;
  return readGtUser(reading);
}

// A command-line word that names a drop file. DORINFOx.DEF is taken by its whole form
// here: a configuration file called dorinfo.cfg stays a configuration file.
bool namesADropFile(const std::string& word) {
  const std::string name = trimBlanks(word);
  const DropFormat format = formatOfName(name);
  if (format == DropFormat::kDorInfo)
    return asciiUpper(name).ends_with(".DEF");
  return format != DropFormat::kUnknown;
}

}  // namespace

HandoffResult readDropFileByName(HandoffReading& reading) {
  switch (formatOfName(reading.config.dropFilePath)) {
    case DropFormat::kPcbSys:
      return readPcbSys(reading);
    case DropFormat::kUsersSys:
      return readUsersSys(reading);
    case DropFormat::kDoorSys:
      return readDoorSys(reading);
    case DropFormat::kCallInfo:
      return readCallInfo(reading);
    case DropFormat::kDorInfo:
      return readDorInfo(reading);
    case DropFormat::kSfDoors:
      return readSfDoors(reading);
    case DropFormat::kUserInfo:
      return readUserInfoWithDoorSys(reading);
    case DropFormat::kGtUser:
      return readGtUserWithPortAndNode(reading);
    case DropFormat::kTriBbs:
      return readTriBbs(reading);
    case DropFormat::kDoor32Sys:
      return readDoor32Sys(reading);
    case DropFormat::kUnknown:
      break;
  }
  return unknownFormat(reading.config);
}

HandoffResult readDropFileAlone(HandoffReading& reading, const std::string& path) {
  auto& config = reading.config;
  config.configPath.clear();
  config.dropFilePath = trimBlanks(path);
  if (HandoffResult read = readDropFileByName(reading); !read.ok())
    return read;
  BbsNames names = bbsNamesOf(formatOfName(config.dropFilePath), reading.drop.lines);
  config.bbsName = names.bbsName;
  config.sysopFirstName = names.sysopFirstName;
  config.sysopLastName = names.sysopLastName;
  config.sysopName = names.sysopName;
  return {};
}

HandoffResult readHandoff(HandoffReading& reading, const std::string& name) {
  if (namesADropFile(name))
    return readDropFileAlone(reading, name);
  if (HandoffResult configuration = readConfigurationFile(reading, name); !configuration.ok())
    return configuration;
  return readDropFileByName(reading);
}

}  // namespace quorvan
