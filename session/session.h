#pragma once
// The door framework's state for one visit: the platform it talks through, the caller
// record and the settings the door starts from, and the owners of everything that changes
// during the visit: the caller's output, the keyboard, the visit's clock, the sysop
// console and the visit's life. Owned by main() (or a test) and passed where a routine
// spans owners; nothing of it is global, so a test can run a whole visit in-process,
// twice.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dropformats/caller_record.h"
#include "dropformats/pass_through.h"
#include "line/caller_line.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/system_log.h"
#include "session/caller_output.h"
#include "session/input_entry.h"
#include "session/keyboard.h"
#include "session/visit_clock.h"
#include "session/visit_config.h"
#include "session/visit_life.h"
#include "terminal/utf8_decoder.h"

namespace quorvan {

class Session;
class VisitStart;

struct InputState {
  // The keys from both sides, and the last key and line read.
  Keyboard keyboard;
  // The next entry ends without a line end (the continue prompt).
  bool skipFinalNewline = false;
  InputEntry* activeEntry = nullptr;  // the entry of the innermost running prompt, if any
};

// The sysop console's state: what rows 24-25 of the sysop's screen show (the status line or
// the help lines with the sysop keys), whether the sysop is chatting with the caller, and
// the marks the sysop sets during the visit (print, page bell, alarm, the after-call
// request, the caller's security level). The marks start as the caller record has them and
// go back into the drop file at the end.
class SysopConsoleState {
 public:
  bool helpShown() const { return helpShown_; }
  void showHelp(bool shown) { helpShown_ = shown; }
  bool chatting() const { return chatting_; }
  void setChatting(bool chatting) { chatting_ = chatting; }

  // The marks as the record has them when the door's start completes it.
  void takeMarks(const CallerRecord& caller);
  // The record with the marks as they stand now.
  void putMarks(CallerRecord& caller) const;

  bool printerOn() const { return printerOn_; }
  bool pageBell() const { return pageBell_; }
  bool callerAlarm() const { return callerAlarm_; }
  void togglePrinter() { printerOn_ = !printerOn_; }
  void togglePageBell() { pageBell_ = !pageBell_; }
  void toggleCallerAlarm() { callerAlarm_ = !callerAlarm_; }
  // " ", "N" (the sysop next) or "X" (exit to the shell).
  const std::string& sysopNext() const { return sysopNext_; }
  void setSysopNext(std::string mark) { sysopNext_ = std::move(mark); }
  // The caller's security level, one step up or down, held within its 32 bits.
  std::int32_t securityLevel() const { return securityLevel_; }
  void stepSecurityLevel(int by);

 private:
  bool helpShown_ = false;
  bool chatting_ = false;
  bool printerOn_ = false;
  bool pageBell_ = false;
  bool callerAlarm_ = false;
  std::string sysopNext_ = " ";
  std::int32_t securityLevel_ = 0;
};

struct Platform {
  Clock& clock;
  Console& console;
  CallerLine& line;
  const Environment& environment;
  SystemLog& log;
  // The files the visit changes (the table, the league's spool); a test may hand in one
  // that fails.
  FileSystem& files = machineFiles();
};

// The visit: the owners of its state, and the caller record and settings they start from.
// The record and the settings are filled through the door's start (VisitStart, which
// startVisit alone makes) and are only read here; what the door changes later lives with
// an owner (the sysop's display on the output, the sysop's marks on the console, the
// figures the sysop last saw on the clock), and the write-back puts it back into the
// record it writes.
class Session {
  friend class VisitStart;
  CallerRecord record_;
  VisitConfig config_;
  bool ownersHaveRecord_ = false;

 public:
  explicit Session(Platform platform) : platform(platform) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Platform platform;

  // Who the caller is and what the terminal takes, as the drop file (or the local set-up)
  // and the terminal's answers gave them.
  const CallerRecord& caller = record_;
  DropFilePassThrough drop;

  // The visit's settings: the door's own, the command line's and the configuration
  // file's.
  const VisitConfig& config = config_;
  // The configuration file's lines, which the door reads on in turn.
  ConfigFileLines configFile;
  // When the visit began, the caller's last key, the sysop's time changes and the time
  // figures computed from them.
  VisitClock visitClock{platform.clock, record_};

  // The caller's output: the cursor model, the sysop's screen and the shadow grid, sending.
  CallerOutput output{platform.line, platform.clock, record_};
  // Line input's state and result.
  InputState input;
  // The sysop console's state.
  SysopConsoleState sysop;
  // The carrier-loss event and the end of the session.
  VisitLife life;

  // The record is complete: the owners of what changes later take their first values.
  void recordComplete();

  // The record the drop file's write-back writes: the caller record with what the door
  // changed since (the sysop's marks and display, the figures the sysop last saw).
  CallerRecord recordToWriteBack() const;
};

}  // namespace quorvan
