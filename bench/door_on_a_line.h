#pragma once
// The real door as a BBS starts it for one caller, for benchmarks and end-to-end tests: a
// temporary directory with a DOOR.SYS and a door.cfg, and the door on one end of a
// connection with /FD (started through testing/door_process). Free of any test framework.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "testing/door_process.h"

namespace quorvan::bench {

// The door to measure: QUORVAN_DOOR names another build (an earlier one, say); else the
// one built here.
inline const char* doorUnderTest(const char* builtHere) {
  const char* other = std::getenv("QUORVAN_DOOR");
  return other != nullptr ? other : builtHere;
}

// A fresh temporary directory `quorvan-<name>-<pid>-<tag>` with a DOOR.SYS that names
// `speed` as the connect speed (line 2) and the port speed (line 5), and the door.cfg
// that names it.
inline std::string makeDoorDirectory(const std::string& name, const std::string& tag, int speed) {
  const std::string bps = std::to_string(speed);
  const std::string lines[] = {
      "COM1:",    bps,        "8",           "1",        bps,        "Y",      "N",   "Y",
      "Y",        "JOHN DOE", "Springfield", "555-1234", "555-5678", "SECRET", "100", "5",
      "12-13-94", "3600",     "60",          "GR",       "24",       "N",      "",    "",
      "",         "1",        "Z",           "0",        "0",        "0",      "0",   "",
  };
  const std::string dir = (std::filesystem::temp_directory_path() /
                           ("quorvan-" + name + "-" + std::to_string(getpid()) + "-" + tag))
                              .string();
  std::filesystem::create_directories(dir);
  std::ofstream doorSys(dir + "/DOOR.SYS", std::ios::binary);
  for (const std::string& line : lines)
    doorSys << line << "\r\n";
  std::ofstream config(dir + "/door.cfg", std::ios::binary);
  config << dir << "/DOOR.SYS\r\nBench BBS\r\nSam\r\nSysop\r\nBULL.ANS\r\nBULL.TXT\r\n";
  return dir;
}

// How a BBS runs `binary` in `dir` for a caller on its standard input and output: with
// /FD, its errors discarded, and no sysop console.
inline testing::DoorCommand doorWithFd(const char* binary, const std::string& dir) {
  return testing::DoorCommand{.binary = binary,
                              .arguments = {"door.cfg", "/FD"},
                              .directory = dir,
                              .environment = {},
                              .errorFile = {}};
}

}  // namespace quorvan::bench
