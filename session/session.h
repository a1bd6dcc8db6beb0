#pragma once
// The door framework's state for one visit: the platform it talks through, the caller
// record, the program settings, the configuration values and clocks, and the parts with
// an owner of their own: the cursor model (output), line input's state, the sysop
// console's state and the session's life (carrier event, write-back, error trap). Owned
// by main() (or a test) and passed to every routine; nothing of it is global, so a test
// can run a whole visit in-process, twice.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dropformats/caller_record.h"
#include "dropformats/pass_through.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/serial_line.h"
#include "platform/system_log.h"
#include "session/caller_output.h"
#include "session/keyboard.h"

namespace quorvan {

struct InputEntry;
struct Session;
class DropFiles;

struct InputState {
  // The keys from both sides, and the last key and line read.
  Keyboard keyboard;
  // The next entry ends without a line end (the continue prompt).
  bool skipFinalNewline = false;
  InputEntry* activeEntry = nullptr;  // the entry of the innermost running inputLine
};

struct SysopConsoleState {
  bool helpShown = false;
  bool chatActive = false;
  std::string ripReply;
};

struct SessionLife {
  bool carrierEventArmed = false;
  bool carrierEventOn = false;
  bool carrierHandlerRunning = false;
  bool writtenBack = false;
  bool inErrorTrap = false;  // endInErrorTrap is running: a fault inside it ends at once
};

struct VisitConfig {
  // Program settings, set by the door before startDoor.
  std::string gameTitle;
  std::string titleSuffix;
  std::int16_t inactivityLimit = 300;  // seconds without a key before the caller is let go
  bool ripProbe = false;               // ask the caller's terminal whether it speaks RIPscrip

  // The command line: the words after the program name as given, and the command tail
  // (the words joined by blanks, upper-cased).
  std::vector<std::string> commandWords;
  std::string commandTail;
  bool startedLocal = false;  // "LOCAL" was one of the words

  // The configuration file's first four lines.
  std::string configPath;
  std::string dropFilePath;
  std::string bbsName;
  std::string sysopFirstName;
  std::string sysopLastName;
  std::string sysopName;

  // The door's working directory: the BBS's files named relative to it (bulletins).
  std::string workDirectory = ".";
  // Where the tables every node shares go (VESKAR.PLR, its lock and rebuild file, and
  // JAMBRL.ERR): QUORVAN_DATA when the door starts; empty means the working directory.
  std::string dataDirectory;

  // Serial options from the command line.
  std::int16_t irqNumber = 0;
  bool useFossil = false;
  std::uint16_t fossilStatus = 0;
  // /TELNET and /RAW: whether the connection speaks telnet, whatever the drop file says.
  std::optional<bool> telnet;
  // /UTF8 and /CP437: the caller's character set, instead of asking the terminal.
  std::optional<bool> utf8;

  std::string workPath(const std::string& name) const { return workDirectory + "/" + name; }
  std::string sharedDirectory() const {
    return dataDirectory.empty() ? workDirectory : dataDirectory;
  }
  std::string dataPath(const std::string& name) const { return sharedDirectory() + "/" + name; }
};

// Every line of the configuration file; the lines after the first four are read in turn
// with take() (the file stays "open" until the door closes it).
struct ConfigFileLines {
  std::vector<std::string> lines;
  std::size_t next = 0;  // index of the next unread line
  bool open = false;

  std::optional<std::string> take() {
    if (!open || next >= lines.size())
      return std::nullopt;
    return lines[next++];
  }
};

struct VisitTiming {
  std::int16_t doorStartMinute = 0;
  std::int32_t lastKeyTime = 0;
  std::int16_t sysopAdjust = 0;        // minutes the sysop gave (+) or took (-)
  std::int32_t lastStatusSecond = -1;  // the half-minute second the status line was drawn
};

struct Platform {
  Clock& clock;
  Console& console;
  SerialLine& serial;
  const Environment& environment;
  SystemLog& log;
};

struct Session {
  explicit Session(Platform platform) : platform(platform) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Platform platform;

  CallerRecord caller;
  DropFilePassThrough drop;

  // The visit's settings: the door's own, the command line's and the configuration
  // file's. Set once while the door starts, read everywhere after.
  VisitConfig config;
  // The configuration file's lines, which the door reads on in turn.
  ConfigFileLines configFile;
  // When the visit began, the caller's last key and the sysop's time changes.
  VisitTiming timing;

  // The caller's output: the cursor model, the sysop's screen and the shadow grid, sending.
  CallerOutput output{platform.serial, caller};
  // Line input's state and result.
  InputState input;
  // The sysop console's state.
  SysopConsoleState sysop;
  // The carrier-loss event and the end of the session.
  SessionLife life;

  // Installed from above: the drop-file formats (by the program that runs the door,
  // handed to startDoor).
  DropFiles* dropFiles = nullptr;
};

}  // namespace quorvan
