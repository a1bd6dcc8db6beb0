// The door object's calls. Text from a caller, a drop file or a configuration file never
// passes through the colour markers, whose characters may be in a name: only
// sayWithMarkers and showFile, for the door's own text, have them translated.
#include <algorithm>
#include <cctype>

#include "display/display.h"
#include "display/status_line.h"
#include "kit/ask_line.h"
#include "kit/door_impl.h"
#include "kit/key_wait.h"
#include "kit/keypress_of.h"
#include "kit/kit_start.h"
#include "kit/show_file.h"
#include "platform/files.h"
#include "terminal/printable_name.h"
#include "visit/end.h"

namespace quorvan::kit {

namespace {

int palette(Colour colour) {
  return static_cast<int>(colour);
}

// A background is one of the eight dark colours; a light one names its dark form.
int backgroundPalette(Colour colour) {
  return palette(colour) % 8;
}

// The text without control characters: a line moves the caller's cursor only as far as
// the door counts, and cannot reach the terminal's or the sysop's screen settings.
std::string withoutControls(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte != 127)
      shown += c;
  }
  return shown;
}

void show(Session& session, std::string_view text, Colour colour, bool lineEnd,
          bool markers = false, Colour background = Colour::kBlack) {
  DisplayArgs args{.text = withoutControls(text),
                   .foreground = palette(colour),
                   .background = backgroundPalette(background),
                   .lineEnd = lineEnd,
                   .markers = markers};
  displayText(session.output, args);
}

// The page length the drop file gives, when it is a terminal's height at all.
constexpr int kMostRows = 200;
int terminalRows(const CallerRecord& caller) {
  constexpr int kLeast = 10;
  return caller.pageLength >= kLeast && caller.pageLength <= kMostRows ? caller.pageLength : 24;
}

// Starts the next text on a line of its own.
void endOpenLine(Session& session) {
  if (session.output.column() > 1)
    newLines(session.output, 1);
}

}  // namespace

std::string Door::callerFirstName() const {
  return printableName(impl_->session().caller.firstName);
}

std::string Door::callerName() const {
  return printableName(impl_->session().caller.userName);
}

std::string Door::bbsName() const {
  return printableName(impl_->session().config.bbsName);
}

std::string Door::callerAlias() const {
  return printableName(impl_->session().caller.alias);
}

std::int32_t Door::securityLevel() const {
  return impl_->session().sysop.securityLevel();
}

int Door::node() const {
  return impl_->session().caller.nodeNumber;
}

TimeLeft Door::timeLeft() const {
  Session& session = impl_->session();
  const int minutes = session.visitClock.figuresNow().minutesLeft;
  // The figures count whole minutes of the day; the seconds of this one are gone.
  const int seconds = std::max(0, minutes * 60 - session.platform.clock.wallNow().second);
  return {.minutes = minutes, .seconds = seconds};
}

Terminal Door::terminal() const {
  const CallerRecord& caller = impl_->session().caller;
  return {.ansi = caller.ansiOn,
          .colour = caller.ansiOn && caller.colourOn,
          .utf8 = caller.utf8,
          .rows = terminalRows(caller)};
}

void Door::say(std::string_view text, Colour colour) {
  show(impl_->session(), text, colour, true);
}

void Door::say(const std::vector<Span>& spans) {
  for (const Span& span : spans)
    show(impl_->session(), span.text, span.colour, false, false, span.background);
  newLines(impl_->session().output, 1);
}

void Door::sayWithMarkers(std::string_view text, Colour colour) {
  show(impl_->session(), text, colour, true, true);
}

void Door::write(std::string_view text, Colour colour, Colour background) {
  show(impl_->session(), text, colour, false, false, background);
}

void Door::clearScreen() {
  clearTheScreen(impl_->session());
}

void Door::placeCursor(int row, int column) {
  Session& session = impl_->session();
  if (!session.caller.ansiOn)
    return;
  // The terminal keeps the cursor on its screen; the drop file may not know its height.
  row = std::clamp(row, 1, kMostRows);
  column = std::clamp(column, 1, 80);
  session.output.send("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
  // The sysop's screen and the model have rows 1-23 for the door's text.
  const int modelRow = std::min(row, 23);
  session.output.placeLocalCursor(modelRow, column);
  session.output.moveTo(modelRow, column);
}

bool Door::showFile(const std::string& path) {
  Session& session = impl_->session();
  endOpenLine(session);
  return kit::showFile(session, path, terminalRows(session.caller));
}

std::optional<std::string> Door::ask(const Question& question) {
  Session& session = impl_->session();
  show(session, question.prompt, question.promptColour, false);
  return askLine(session, {.maxLength = question.maxLength,
                           .timeoutSeconds = question.timeoutSeconds,
                           .echoForeground = palette(question.answerColour),
                           .masked = question.masked});
}

std::optional<Keypress> Door::readKey(int timeoutSeconds) {
  Session& session = impl_->session();
  const KeyWaitLimit limit = keyWaitFromNow(session, timeoutSeconds);
  for (;;) {
    const quorvan::Key key = waitForKey(session, limit);
    if (!key)
      return std::nullopt;
    if (std::optional<Keypress> keypress = keypressOf(key))
      return keypress;
  }
}

char Door::menu(const Menu& menu) {
  Session& session = impl_->session();
  endOpenLine(session);
  show(session, menu.title, Colour::kWhite, true);
  for (const MenuItem& item : menu.items) {
    if (item.key == 0)
      continue;
    show(session, std::string("(") + item.key + ") ", Colour::kYellow, false);
    show(session, item.text, Colour::kLightGrey, true);
  }
  show(session, menu.prompt, Colour::kLightCyan, false);
  auto same = [](char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) ==
           std::toupper(static_cast<unsigned char>(b));
  };
  for (;;) {
    const std::optional<Keypress> key = readKey(0);
    if (!key || key->name != Keypress::Name::kCharacter)
      continue;
    for (const MenuItem& item : menu.items) {
      if (item.key != 0 && same(item.key, key->character)) {
        show(session, std::string(1, item.key), Colour::kWhite, true);
        return item.key;
      }
    }
  }
}

void Door::pause() {
  Session& session = impl_->session();
  endOpenLine(session);
  displayText(session.output,
              {.text = " Press (%}ENTER}) to Continue ", .foreground = 12, .markers = true});
  for (;;) {
    const std::optional<Keypress> key = readKey(0);
    if (key && key->name == Keypress::Name::kEnter)
      break;
  }
  newLines(session.output, 1);
}

std::string Door::dataDirectory() const {
  return impl_->session().config.sharedDirectory();
}

void Door::logError(std::string_view text) {
  Session& session = impl_->session();
  const WallTime now = session.platform.clock.wallNow();
  const std::string line = dateText(now) + " " + clockText(now) + " " + withoutControls(text);
  const WriteResult logged =
      appendToFile(session.config.dataPath("JAMBRL.ERR"), line + "\r\n", NewFile::kGroupShared);
  session.platform.log.report(logged.ok() ? line : line + " (JAMBRL.ERR could not be written)");
}

const std::vector<std::string>& Door::configurationLines() {
  return impl_->configurationLines();
}

void Door::pageSysop() {
  impl_->session().platform.console.beep();
}

void Door::showStatusLine() {
  drawStatusLine(impl_->session());
}

void Door::finish(Goodbye goodbye) {
  impl_->markFinished();
  endVisit(impl_->session(), goodbye == Goodbye::kSay ? GoodbyeLines::kSay : GoodbyeLines::kSkip);
}

}  // namespace quorvan::kit
