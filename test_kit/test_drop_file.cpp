/*
 * Builds the files a test visit starts from. DOOR32.SYS names a telnet connection handed over on a
 * descriptor. DOOR.SYS names a COM port at 38400 and fills the fields the test does not describe
 * with fixed values. Both drop files and the configuration file are written as CR LF lines.
 */
#include "test_kit/test_drop_file.h"

#include "testing/crlf_lines.h"

namespace quorvan::kit {

namespace {

using testing::crlfLines;

// The connection a test kit visit has is handed over, as on a telnet BBS.
constexpr int kTelnet = 2;
// Descriptor 0, the door's standard input, is named as the connection handed over.
constexpr int kHandedDescriptor = 0;

}  // namespace

std::string dropFileName(const TestCaller& caller) {
  // Any drop file kind other than kDoor32Sys gives DOOR.SYS.
  return caller.dropFile == TestCaller::DropFile::kDoor32Sys ? "DOOR32.SYS" : "DOOR.SYS";
}

std::string dropFileBytes(const TestCaller& caller) {
  const std::string minutes = std::to_string(caller.minutesLeft);
  if (caller.dropFile == TestCaller::DropFile::kDoor32Sys) {
    // The alias falls back to the real name when the test gives none. ANSI is written as 1 or 0.
    return crlfLines({std::to_string(kTelnet), std::to_string(kHandedDescriptor), "38400",
                      caller.bbsName, "1", caller.name,
                      caller.alias.empty() ? caller.name : caller.alias,
                      std::to_string(caller.securityLevel), minutes, caller.ansi ? "1" : "0",
                      std::to_string(caller.node)});
  }
  // Time left appears twice: first in seconds (30 minutes as 1800), then in minutes. ANSI is
  // written as GR or NG, followed by the caller's row count.
  return crlfLines({"COM1:",
                    "38400",
                    "8",
                    std::to_string(caller.node),
                    "38400",
                    "Y",
                    "N",
                    "Y",
                    "Y",
                    caller.name,
                    "Anytown",
                    "555-0100",
                    "555-0100",
                    "",
                    std::to_string(caller.securityLevel),
                    "1",
                    "01-01-30",
                    std::to_string(caller.minutesLeft * 60),
                    minutes,
                    caller.ansi ? "GR" : "NG",
                    std::to_string(caller.rows),
                    "N",
                    "",
                    "",
                    "",
                    "1",
                    "Z",
                    "0",
                    "0",
                    "0",
                    "0",
                    "0"});
}

std::string configurationBytes(const TestCaller& caller, const std::string& dropPath,
                               const std::vector<std::string>& doorLines) {
  // The first four lines are fixed, in order: the drop file's path, the BBS name, Test and Sysop.
  // The door's lines follow unchanged.
  std::vector<std::string> lines{dropPath, caller.bbsName, "Test", "Sysop"};
  lines.insert(lines.end(), doorLines.begin(), doorLines.end());
  return crlfLines(lines);
}

}  // namespace quorvan::kit
