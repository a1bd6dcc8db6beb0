#include "door/input.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>

#include "display/clear.h"
#include "display/display.h"
#include "display/helpers.h"
#include "display/status_line.h"
#include "door/carrier.h"
#include "door/check_time.h"
#include "door/sysop_keys.h"
#include "door/visit_wait.h"
#include "session/session.h"
#include "terminal/cp437.h"

namespace quorvan {

namespace {

constexpr std::size_t kMaxWrappedLines = 20;
// Without a maximum length an entry that never breaks still stops growing here.
constexpr int kLongestEntry = (kMaxWrappedLines + 1) * 80;

constexpr char kBackspaceKey = 8;
constexpr char kDeleteKey = 127;  // what most terminals send for their backspace key
constexpr char kEnterKey = 13;
constexpr char kLineFeed = 10;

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

// At most this many bytes are decoded in one read: the longest UTF-8 character. A caller
// who streams lead bytes that never complete a character gets "no key yet" after them,
// so the wait loop around the read still sees signals, hang-ups and the frame's end.
constexpr int kMostBytesPerKey = 4;

// The next byte a UTF-8 caller's key comes to in code page 437, or 0: none waits, the
// rest of the character has not arrived yet (or not within kMostBytesPerKey bytes), or it
// has no code page 437 form (dropped).
std::uint8_t readUtf8Key(Session& session) {
  SerialLine& line = session.platform.serial;
  Utf8Decoder& decoder = session.input.utf8;
  for (int taken = 0; taken < kMostBytesPerKey; ++taken) {
    const std::uint8_t byte = line.read();
    if (byte == 0)
      return 0;
    std::optional<char32_t> character = decoder.take(byte);
    if (character && *character < 0x80)
      return byte;
    // Above ASCII only what the code page shows as a character: a UTF-8 form of one of
    // its control glyphs would come out as a control.
    if (character) {
      std::optional<std::uint8_t> key = unicodeToCp437(*character);
      return key && *key >= 0x80 ? *key : 0;
    }
    if (!decoder.open() || !line.waiting())
      return 0;
  }
  return 0;
}

// The caller's ENTER is CR, a lone LF or CR LF: an LF right after a CR is dropped (the
// pair is one ENTER, also when it is split across reads) and any other LF becomes CR, so
// a raw client that ends its lines with LF alone can answer every prompt.
std::uint8_t foldLineEnd(InputState& input, std::uint8_t byte) {
  const bool afterCarriageReturn = input.afterCarriageReturn;
  input.afterCarriageReturn = byte == kEnterKey;
  if (byte != kLineFeed)
    return byte;
  return afterCarriageReturn ? std::uint8_t{0} : static_cast<std::uint8_t>(kEnterKey);
}

// One key from the caller: "" when none waits (a NUL counts as none); on a connection
// handed over with /FD a "*" is dropped.
std::string readRemoteKey(Session& session) {
  // A read from a line that is gone ends the visit, whatever the carrier watch is set to.
  if (callerGone(session))
    handleCarrierLoss(session);
  checkPoint(session);
  std::uint8_t byte = session.caller.utf8 ? readUtf8Key(session) : session.platform.serial.read();
  if (byte != 0)
    byte = foldLineEnd(session.input, byte);
  if (byte == 0)
    return "";
  std::string key(1, static_cast<char>(byte));
  if (session.config.lineKind == LineKind::kInheritedConnection && key == "*")
    return "";
  takeKeyCode(session.input, key);
  return key;
}

bool isKey(const std::string& key, char c) {
  return key.size() == 1 && key[0] == c;
}

// The key as the entry sees it: a terminal's DEL is its backspace key.
bool isBackspace(const std::string& key) {
  return isKey(key, kBackspaceKey) || isKey(key, kDeleteKey);
}

// A printable character: a single byte from blank up to 126 (DEL is the backspace).
bool isPrintable(const std::string& key) {
  if (key.size() != 1)
    return false;
  auto byte = static_cast<std::uint8_t>(key[0]);
  return byte > 31 && byte < 127;
}

bool isHighCharacter(const std::string& key) {
  return !key.empty() && static_cast<std::uint8_t>(key[0]) > 127;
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
      if (session.caller.localDisplay) {
        eraseLocalCharacter(session);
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
  return session.input.lastText;
}

// Blocks until a key may have arrived on either side or the next whole second of the
// wall clock begins, so the once-a-second duties run on time and an idle door uses no CPU.
void waitForKeyOrNextSecond(Session& session) {
  auto& platform = session.platform;
  bool remote = !session.caller.localMode;
  if (platform.console.keyPending())
    return;
  if (remote && platform.serial.waiting())
    return;
  WallTime wall = platform.clock.wallNow();
  MonoTime deadline = platform.clock.monoNow() + std::chrono::milliseconds(1000 - wall.millisecond);
  waitOnce(session, deadline, {.callerLine = remote, .sysopKeyboard = true});
}

}  // namespace

void setLastText(Session& session, std::string text) {
  session.output.setAfterBareEnter(text == "\r");
  session.input.lastText = std::move(text);
}

void takeKeyCode(InputState& input, const std::string& key) {
  std::string padded = key + std::string(2, '\0');
  input.keyCode = static_cast<std::int16_t>(static_cast<std::uint8_t>(padded[0]) +
                                            256 * static_cast<std::uint8_t>(padded[1]));
}

std::string readOneKey(Session& session) {
  setLastText(session, "");
  std::string key;
  if (!session.caller.localMode) {
    key = readRemoteKey(session);
  } else {
    // No line to watch, but a hang-up of the sysop's terminal still ends the visit.
    checkPoint(session);
    key = session.platform.console.readKey();
    if (key == std::string(1, '\0'))
      key.clear();
  }
  setLastText(session, key);
  return key;
}

namespace {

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
bool takePrintableKey(Session& session, InputEntry& entry, const InputArgs& args,
                      const std::string& localKey, const std::string& remoteKey) {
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
  const std::string& key = isPrintable(localKey) ? localKey : remoteKey;
  if (args.echo)
    echoText(session, args, key);
  session.output.takeShowAsTyped();
  entry.text += key;
  bool ended = session.output.column() >= 80 && !wrapAtLastBlank(session, entry, args);
  return ended || (args.maxLength > 0 && totalLength(entry) >= args.maxLength && args.autoEnter);
}

}  // namespace

LineEntry inputLine(Session& session, const InputArgs& args) {
  auto& platform = session.platform;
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
    std::string remoteKey;
    if (!session.caller.localMode)
      remoteKey = readRemoteKey(session);
    else
      checkPoint(session);
    std::string localKey = platform.console.readKey();

    bool sawKey = !remoteKey.empty() || !localKey.empty();
    bool ended = false;
    if (isBackspace(localKey) || isBackspace(remoteKey)) {
      eraseLastCharacter(session, entry, args);
    } else if (isKey(localKey, kEnterKey) || isKey(remoteKey, kEnterKey)) {
      ended = true;
    } else if (isPrintable(localKey) || isPrintable(remoteKey) || isHighCharacter(localKey) ||
               isHighCharacter(remoteKey)) {
      ended = takePrintableKey(session, entry, args, localKey, remoteKey);
    }
    // Other control characters (ESC from the caller ...) are ignored.
    if (ended)
      return LineEntry{.text = endEntry(session, entry)};

    // The sysop's keys, from the local keyboard only.
    if (!localKey.empty()) {
      session.visitClock.noteKey();
      takeKeyCode(session.input, localKey);
      if (applySysopKey(session))
        return LineEntry{.text = session.input.lastText};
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

void pauseForKey(Session& session) {
  const bool ansi = session.caller.ansiOn;
  if (session.output.row() == 23)
    newLines(session.output, 1);
  std::int16_t savedRow = session.output.row();
  std::int16_t savedColumn = session.output.column();
  if (ansi) {
    clearToLineEnd(session, 23, 1, 0);
    DisplayArgs prompt{.text = " Press (%}ENTER}) to Continue ",
                       .foreground = 12,
                       .row = 23,
                       .column = 1,
                       .centre = true,
                       .markers = true};
    displayText(session.output, prompt);
  } else {
    if (session.output.row() < 23)
      newLines(session.output, 1);
    DisplayArgs prompt{.text = std::string(27, ' ') + " Press (ENTER) to Continue ",
                       .foreground = 15};
    displayText(session.output, prompt);
  }
  session.input.skipFinalNewline = true;
  InputArgs wait{.maxLength = 80,
                 .timeout = 0,
                 .echoForeground = 0,
                 .echoBackground = 0,
                 .autoEnter = false,
                 .prompt = "",
                 .promptForeground = 11,
                 .promptBackground = 0,
                 .promptRow = 0,
                 .promptColumn = 0,
                 .echo = false};
  inputLine(session, wait);
  if (ansi) {
    clearToLineEnd(session, 23, 1, 0);
    session.output.moveTo(savedRow, savedColumn);
  }
}

InputEntry* activeEntry(const InputState& input) {
  return input.activeEntry;
}

}  // namespace quorvan
