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

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/local_screen.h"
#include "platform/serial_line.h"
#include "platform/system_log.h"
#include "session/caller_record.h"
#include "session/pass_through.h"

namespace quorvan {

struct InputEntry;
struct Session;
class DropFiles;

// The door's check point (the carrier watch), as output and waits below the door reach
// it: the door installs it when the session starts (watchTheLine).
using CheckPointHook = void (*)(Session&);

struct CursorModel {
  std::int16_t row = 1;
  std::int16_t column = 1;
  std::int16_t suppressMarkers = 0;  // one-shot: the next displayText translates no markers
};

struct InputState {
  std::string result;  // the text of the last inputLine, "-1" when it timed out
  std::int16_t keyCode = 0;
  std::int16_t skipFinalNewline = 0;
  InputEntry* activeEntry = nullptr;  // the entry of the innermost running inputLine
};

struct SysopConsoleState {
  std::int16_t helpShown = 0;
  std::int16_t chatActive = 0;
  std::string ripReply;
};

struct SessionLife {
  bool carrierEventArmed = false;
  bool carrierEventOn = false;
  bool carrierHandlerRunning = false;
  bool writtenBack = false;
  bool inErrorTrap = false;  // endInErrorTrap is running: a fault inside it ends at once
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

  // The sysop's screen, and a second grid that follows everything the door shows even
  // while the sysop has switched the local display off (the game's hit test reads it).
  LocalScreen local;
  LocalScreen shadow;

  CallerRecord caller;
  DropFilePassThrough drop;

  // Program settings, set by the game before startDoor.
  std::string GameTitle;
  std::string TitleSuffix;
  std::int16_t InactivityLimit = 300;
  std::int16_t RipProbe = 0;

  // The command line: the words after the program name as given, and the command tail
  // (the words joined by blanks, upper-cased).
  std::vector<std::string> CommandWords;
  std::string CommandTail;
  bool StartedLocal = false;  // "LOCAL" was one of the words

  // Configuration values (lines 1-4) and the lines that follow them, which the game reads
  // in turn with nextConfigLine (the file stays "open" until the game closes it).
  std::string ConfigPath;
  std::string DropFilePath;
  std::string BbsName;
  std::string SysopFirstName;
  std::string SysopLastName;
  std::string SysopName;
  std::vector<std::string> ConfigLines;  // every line of the file
  std::size_t ConfigNext = 0;            // index of the next unread line
  bool ConfigOpen = false;

  // Where JAMBRL.ERR, VESKAR.PLR and the like are written: the current directory.
  std::string WorkDirectory = ".";

  // Constant strings.
  const std::string CrLf = "\r\n";
  const std::string Esc = "\x1b";
  const std::string Space = " ";
  const std::string Backspace = "\b";

  // Clocks and time.
  std::int16_t DoorStartMinute = 0;
  std::int32_t LastKeyTime = 0;
  std::int16_t SysopAdjust = 0;
  std::int32_t LastStatusSecond = -1;  // the half-minute second the status line was drawn

  // Serial options.
  std::int16_t IrqNumber = 0;
  std::int16_t UseFossil = 0;
  std::uint16_t FossilStatus = 0;

  // Where the next output goes (rows 1-23, columns 1-80).
  CursorModel cursor;
  // Line input's state and result.
  InputState input;
  // The sysop console's state.
  SysopConsoleState sysop;
  // The carrier-loss event and the end of the session.
  SessionLife life;

  // Installed from above: the carrier watch (by the door) and the drop-file formats (by
  // the program that runs the door, handed to startDoor).
  CheckPointHook checkPointHook = nullptr;
  DropFiles* dropFiles = nullptr;

  void runCheckPoint() {
    if (checkPointHook != nullptr)
      checkPointHook(*this);
  }

  // Reads the next configuration line, or nothing at the end of the file.
  std::optional<std::string> nextConfigLine() {
    if (!ConfigOpen || ConfigNext >= ConfigLines.size())
      return std::nullopt;
    return ConfigLines[ConfigNext++];
  }
  std::string workPath(const std::string& name) const { return WorkDirectory + "/" + name; }
};

}  // namespace quorvan
