#include "visit/line_editor.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "display/display.h"
#include "display/local_backspace.h"
#include "display/status_line.h"
#include "visit/carrier.h"
#include "visit/check_time.h"
#include "visit/read_key.h"
#include "visit/sysop_keys.h"
#include "visit/visit_wait.h"
#include "session/session.h"

namespace quorvan {

namespace {

constexpr std::size_t kMaxWrappedLines = 20;
// Without a maximum length an entry that never breaks still stops growing here.
constexpr int kLongestEntry = (kMaxWrappedLines + 1) * 80;

constexpr char kBackspaceKey = 8;
constexpr char kDeleteKey = 127;  // what most terminals send for their backspace key
constexpr char kEnterKey = 13;

// Makes `entry` the active entry for the duration of one inputLine call; the outer
// call's entry comes back when this one ends, however it ends.
class ActiveEntryScope {
 public:
  ActiveEntryScope(Session& session, InputEntry& entry)
      : session_(session), outer_(session.input.activeEntry) {
    session_.input.activeEntry = &entry;
  }
  ~ActiveEntryScope() { session_.input.activeEntry = outer_; }
  ActiveEntryScope(const ActiveEntryScope&) = delete;
  ActiveEntryScope& operator=(const ActiveEntryScope&) = delete;

 private:
  Session& session_;
  InputEntry* outer_;
};

// The key as the entry sees it: a terminal's DEL is its backspace key.
bool isBackspace(Key key) {
  return key.is(kBackspaceKey) || key.is(kDeleteKey);
}

// A printable character: a single byte from blank up to 126 (DEL is the backspace).
bool isPrintable(Key key) {
  return key.isCharacter() && key.byte() > 31 && key.byte() < 127;
}

bool isHighCharacter(Key key) {
  return key.isCharacter() && key.byte() > 127;
}

int totalLength(const InputEntry& entry) {
  return entry.wrappedLength + static_cast<int>(entry.text.size());
}

// Seconds from `from` to `to` on the seconds-of-day clock, across midnight.
std::int32_t secondsBetween(std::int32_t from, std::int32_t to) {
  std::int32_t difference = to - from;
  return difference < 0 ? difference + 86400 : difference;
}

void moveBothCursors(Session& session, const InputArgs& args) {
  DisplayArgs move{.text = "",
                   .foreground = args.echoForeground,
                   .background = args.echoBackground,
                   .row = session.output.row(),
                   .column = session.output.column()};
  displayText(session.output, move);
}

void eraseLastCharacter(Session& session, InputEntry& entry, const InputArgs& args) {
  if (!entry.text.empty()) {
    // Only what was shown is wiped; an unseen entry leaves the screen alone.
    if (args.echo) {
      if (session.output.localDisplayOn()) {
        eraseLocalCharacter(session.output);
      } else {
        session.output.eraseShadowCellBefore(session.output.row(), session.output.column());
      }
      session.output.send("\b \b");
      CallerOutput& output = session.output;
      if (output.column() > 1)
        output.moveTo(output.row(), output.column() - 1);
      else if (output.row() > 1)
        output.moveTo(output.row() - 1, 80);
    }
    entry.text.pop_back();
    session.output.placeLocalCursor(session.output.row(), session.output.column());
  }
  if (entry.text.empty() && !entry.wrappedLines.empty()) {
    // Back onto the line above: its text is the entry again.
    entry.text = entry.wrappedLines.back();
    entry.wrappedLines.pop_back();
    entry.wrappedLength -= static_cast<int>(entry.text.size());
    int length = static_cast<int>(entry.text.size());
    const int column = std::min(80, length + (entry.wrappedLines.empty() ? entry.entryColumn : 1));
    session.output.moveTo(std::max(1, session.output.row() - 1), column);
    moveBothCursors(session, args);
  }
}

void echoText(Session& session, const InputArgs& args, const std::string& text) {
  session.output.showNextAsTyped();
  DisplayArgs shown{
      .text = text, .foreground = args.echoForeground, .background = args.echoBackground};
  displayText(session.output, shown);
}

// The line has reached column 80: the entry breaks after its last blank and the part
// behind it moves to the next row. Returns false when the store of wrapped lines is
// full, which ends the entry.
bool wrapAtLastBlank(Session& session, InputEntry& entry, const InputArgs& args) {
  auto blank = entry.text.rfind(' ');
  if (blank == std::string::npos)
    return true;  // no blank: the entry stays at column 80
  if (entry.wrappedLines.size() >= kMaxWrappedLines)
    return false;
  std::string tail = entry.text.substr(blank + 1);
  std::string line = entry.text.substr(0, blank + 1);
  entry.wrappedLines.push_back(line);
  entry.wrappedLength += static_cast<int>(line.size());
  int tailLength = static_cast<int>(tail.size());
  session.output.moveTo(session.output.row(), std::max(1, session.output.column() - tailLength));
  DisplayArgs wipe{.text = std::string(tail.size(), ' '),
                   .foreground = args.echoForeground,
                   .background = args.echoBackground,
                   .lineEnd = true};
  displayText(session.output, wipe);
  if (!tail.empty())
    echoText(session, args, tail);
  entry.text = tail;
  return true;
}

std::string endEntry(Session& session, InputEntry& entry) {
  // The line end sees the last line typed (a bare ENTER scrolls the caller one line less).
  setLastText(session, entry.text);
  if (session.input.skipFinalNewline) {
    session.input.skipFinalNewline = false;
  } else {
    newLines(session.output, 1);
  }
  std::string text;
  for (const auto& line : entry.wrappedLines)
    text += line;
  setLastText(session, text + entry.text);
  return session.input.keyboard.lastText();
}

// Blocks until a key may have arrived on either side or the next whole second of the
// wall clock begins, so the once-a-second duties run on time and an idle door uses no CPU.
void waitForKeyOrNextSecond(Session& session) {
  auto& platform = session.platform;
  bool remote = !session.caller.localMode;
  if (platform.console.keyPending())
    return;
  if (remote && platform.line.waiting())
    return;
  WallTime wall = platform.clock.wallNow();
  MonoTime deadline = platform.clock.monoNow() + std::chrono::milliseconds(1000 - wall.millisecond);
  waitOnce(session, deadline, {.callerLine = remote, .sysopKeyboard = true});
}

void showPrompt(Session& session, const InputArgs& args) {
  DisplayArgs prompt{.text = args.prompt,
                     .foreground = args.promptForeground,
                     .background = args.promptBackground,
                     .row = args.promptRow,
                     .column = args.promptColumn,
                     .markers = true};
  displayText(session.output, prompt);
}

// The status line at every half minute, once in that second.
void drawStatusLineOnTheHalfMinute(Session& session) {
  if (session.visitClock.halfMinuteDue())
    drawStatusLine(session);
}

// A printable key into the entry: echoed, wrapped at the last column, or a beep when the
// entry is full. Anything above 127 on either side spoils the pass. True when the entry
// ends with it (no room to wrap, or an automatic enter at the maximum length).
bool takePrintableKey(Session& session, InputEntry& entry, const InputArgs& args, Key localKey,
                      Key remoteKey) {
  if (isHighCharacter(localKey) || isHighCharacter(remoteKey))
    return false;
  session.visitClock.noteKey();
  int total = totalLength(entry);
  bool full =
      (args.maxLength > 0 && total >= args.maxLength && !args.autoEnter) || total >= kLongestEntry;
  if (full) {
    DisplayArgs beep{.text = "",
                     .foreground = args.echoForeground,
                     .background = args.echoBackground,
                     .bell = true};
    displayText(session.output, beep);
    return false;
  }
  // The local key wins a pass in which both sides typed.
  const std::string key = isPrintable(localKey) ? localKey.text() : remoteKey.text();
  if (args.echo)
    echoText(session, args, key);
  session.output.takeShowAsTyped();
  entry.text += key;
  bool ended = session.output.column() >= 80 && !wrapAtLastBlank(session, entry, args);
  return ended || (args.maxLength > 0 && totalLength(entry) >= args.maxLength && args.autoEnter);
}

}  // namespace

LineEntry inputLine(Session& session, const InputArgs& args) {
  setLastText(session, "");
  session.visitClock.noteKey();
  const std::int32_t startTime = session.visitClock.lastKeySecond();
  const std::int64_t timeLimit = std::llabs(static_cast<long long>(args.timeout));

  InputEntry entry;
  entry.entryColumn = session.output.column();
  ActiveEntryScope scope(session, entry);
  showPrompt(session, args);

  for (;;) {
    checkTimeLimits(session);
    drawStatusLineOnTheHalfMinute(session);

    // One key from each side.
    Key remoteKey;
    if (!session.caller.localMode)
      remoteKey = readRemoteKey(session, Sequences::kAsTyped);
    else
      checkPoint(session);
    const Key localKey = readLocalKey(session);

    const bool sawKey = remoteKey || localKey;
    bool ended = false;
    if (isBackspace(localKey) || isBackspace(remoteKey)) {
      eraseLastCharacter(session, entry, args);
    } else if (localKey.is(kEnterKey) || remoteKey.is(kEnterKey)) {
      ended = true;
    } else if (isPrintable(localKey) || isPrintable(remoteKey) || isHighCharacter(localKey) ||
               isHighCharacter(remoteKey)) {
      ended = takePrintableKey(session, entry, args, localKey, remoteKey);
    }
    // Other control characters (ESC from the caller ...) are ignored.
    if (ended)
      return LineEntry{.text = endEntry(session, entry)};

    // The sysop's keys, from the local keyboard only.
    if (localKey) {
      session.visitClock.noteKey();
      session.input.keyboard.setLastKey(localKey);
      if (applySysopKey(session, localKey))
        return LineEntry{.text = session.input.keyboard.lastText()};
    }

    // The prompt's time-out.
    if (timeLimit != 0 &&
        secondsBetween(startTime, secondsOfDayNow(session.platform.clock)) > timeLimit) {
      setLastText(session, "");
      return LineEntry{.text = "", .timedOut = true};
    }

    if (!sawKey)
      waitForKeyOrNextSecond(session);
  }
}

InputEntry* activeEntry(const InputState& input) {
  return input.activeEntry;
}

}  // namespace quorvan
