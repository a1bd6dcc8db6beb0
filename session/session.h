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
#include "session/visit_clock.h"
#include "session/visit_life.h"
#include "terminal/utf8_decoder.h"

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

// The sysop console's state: what rows 24-25 of the sysop's screen show (the status line or
// the help lines with the sysop keys), and whether the sysop is chatting with the caller.
class SysopConsoleState {
 public:
  bool helpShown() const { return helpShown_; }
  void showHelp(bool shown) { helpShown_ = shown; }
  bool chatting() const { return chatting_; }
  void setChatting(bool chatting) { chatting_ = chatting; }

 private:
  bool helpShown_ = false;
  bool chatting_ = false;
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
  // /FD: the caller's connection is standard input and output, handed over by the BBS.
  LineKind lineKind = LineKind::kSerialPort;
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
class ConfigFileLines {
 public:
  // The file's lines, the next unread one at `next`.
  void open(std::vector<std::string> lines, std::size_t next) {
    lines_ = std::move(lines);
    next_ = next;
    open_ = true;
  }
  void close() { open_ = false; }
  bool isOpen() const { return open_; }
  // The lines read so far, the first four included.
  std::size_t linesRead() const { return next_; }
  std::optional<std::string> take() {
    if (!open_ || next_ >= lines_.size())
      return std::nullopt;
    return lines_[next_++];
  }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
  bool open_ = false;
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
  // When the visit began, the caller's last key, the sysop's time changes and the time
  // figures computed from them.
  VisitClock visitClock{platform.clock, caller};

  // The caller's output: the cursor model, the sysop's screen and the shadow grid, sending.
  CallerOutput output{platform.serial, caller};
  // Line input's state and result.
  InputState input;
  // The sysop console's state.
  SysopConsoleState sysop;
  // The carrier-loss event and the end of the session.
  VisitLife life;

  // Installed from above: the drop-file formats (by the program that runs the door,
  // handed to startDoor).
  DropFiles* dropFiles = nullptr;
};

}  // namespace quorvan
