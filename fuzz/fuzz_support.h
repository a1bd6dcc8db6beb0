#pragma once
// What every drop-file fuzz target shares: a door session on fake devices in a scratch
// directory, the fuzzer's bytes written as one of its files, the door's reading steps,
// and the write-back when reading succeeded. A fault report (the error trap, or a silent
// end) is a normal outcome; a crash, a hang, a leak or undefined behaviour is not.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "door/door_start.h"
#include "dropfiles/select.h"
#include "platform/environment.h"
#include "platform/fake_clock.h"
#include "platform/fake_console.h"
#include "platform/fake_serial_line.h"
#include "platform/system_log.h"
#include "session/session.h"
#include "session/session_end.h"

namespace quorvan::fuzz {

// The scratch directory, made once per process; it becomes the current directory.
inline const std::string& scratch() {
  static const std::string path = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvan-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
      std::abort();
    // Relative names in the inputs (a configuration line, PCBOARD.DAT's users file) are
    // found here too.
    if (::chdir(pattern.c_str()) != 0)
      std::abort();
    return pattern;
  }();
  return path;
}

inline std::string file(const std::string& name) {
  return scratch() + "/" + name;
}

inline void write(const std::string& name, const std::string& bytes) {
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string crlf(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& line : lines)
    out += line + "\r\n";
  return out;
}

// Empties the scratch directory, lets `prepare` write the files of one input, then runs
// the configuration file door.cfg, the drop-file reading, the completion and the
// write-back, as startDoor and endDoor would.
inline void run(const std::function<void()>& prepare) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(scratch(), ignored)) {
    std::filesystem::remove_all(entry.path(), ignored);
  }
  prepare();
  FakeClock clock(WallTime{1994, 12, 13, 10, 0, 0});
  FakeConsole console;
  console.terminal = false;
  FakeSerialLine serial;
  FakeEnvironment environment;
  FakeSystemLog log;
  Session session(Platform{clock, console, serial, environment, log});
  session.config.workDirectory = scratch();
  session.config.gameTitle = "Quorvan V1.1a";
  try {
    readConfigurationFile(session, file("door.cfg"));
    readDropFileByName(session);
    completeCallerRecord(session);
    while (session.configFile.take()) {
    }
    session.caller.minutesLeft = session.caller.minutesAllowed;
    writeBackDropFile(session);
  } catch (const SessionEnd&) {
  }
}

// A configuration file naming `dropName` in the scratch directory, then `more` lines.
inline void configure(const std::string& dropName, const std::string& more = "") {
  write("door.cfg", crlf({file(dropName), "Fuzz BBS", "Sam", "Sysop"}) + more);
}

// A text drop file taken whole from the fuzzer's bytes.
inline void runTextFormat(const std::string& dropName, const std::uint8_t* data, std::size_t size,
                          const std::function<void()>& extra = {}) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  run([&] {
    configure(dropName);
    write(dropName, bytes);
    if (extra)
      extra();
  });
}

}  // namespace quorvan::fuzz
