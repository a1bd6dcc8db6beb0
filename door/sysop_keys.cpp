/*
 * Handles the sysop's keys during a visit, one key code at a time. applySysopKey switches on the
 * code held in session.input.keyCode and changes the caller's minutes, security level or marks. It
 * can also start the shell or chat, end the door, or switch the local display. Each change that
 * shows on screen redraws the status or help line at once. The function returns true only when Esc
 * is pressed during a chat.
 */
#include "door/sysop_keys.h"

#include <algorithm>
#include <limits>

#include "display/status_line.h"
#include "door/chat.h"
#include "door/door_end.h"
#include "door/input.h"
#include "door/shell.h"
#include "platform/console.h"
#include "session/session.h"

namespace quorvan {

namespace {

// The scan code goes in the high byte and the low byte stays zero, so a scan code of 0x3D gives
// 0x3D00. These extended codes cannot match a plain character code such as Esc's 27.
constexpr int extended(int scanCode) {
  return scanCode * 256;
}

constexpr int kUpArrow = extended(scan::kUp);
constexpr int kDownArrow = extended(scan::kDown);
constexpr int kLeftArrow = extended(scan::kLeft);
constexpr int kRightArrow = extended(scan::kRight);
constexpr int kHomeKey = extended(scan::kHome);
constexpr int kF3Key = extended(scan::kF3);
constexpr int kF4Key = extended(scan::kF4);
constexpr int kF5Key = extended(scan::kF5);
constexpr int kF7Key = extended(scan::kF7);
constexpr int kF8Key = extended(scan::kF8);
constexpr int kF9Key = extended(scan::kF9);
constexpr int kF10Key = extended(scan::kF10);
constexpr int kEscKey = 27;
constexpr int kAltX = extended(scan::kAltLetters['x' - 'a']);
constexpr int kAltN = extended(scan::kAltLetters['n' - 'a']);

void toggle(bool& flag) {
  flag = !flag;
}

// The sysop's minutes never run past what the 16-bit figure holds.
void adjustMinutes(Session& session, int by) {
  session.visitClock.addSysopMinutes(by);
  drawStatusLine(session);
}

// Only the sign of `by` counts, so each press moves the level by exactly one. At the int32 limits
// the level stays where it is, and the status line is still redrawn.
void adjustSecurity(Session& session, int by) {
  std::int32_t& level = session.caller.securityLevel;
  if (by > 0 && level < std::numeric_limits<std::int32_t>::max())
    ++level;
  if (by < 0 && level > std::numeric_limits<std::int32_t>::min())
    --level;
  drawStatusLine(session);
}

// A help-line toggle: the help lines come up showing the new mark.
void toggleMark(Session& session, bool& flag) {
  toggle(flag);
  session.sysop.helpShown = false;
  drawHelpLine(session);
}

// The PCBoard after-call request: pressing the same key again takes it back.
void markSysopNext(Session& session, const std::string& mark) {
  auto format = session.caller.dropFormat;
  if (format != DropFormat::kPcbSys && format != DropFormat::kUsersSys)
    return;
  session.caller.sysopNext = session.caller.sysopNext == mark ? " " : mark;
  if (session.caller.localDisplay)
    drawStatusLine(session);
}

}  // namespace

// Turning the display on clears rows 24-25 for the status line and then limits the text area to
// rows 1-23, so scrolling leaves those rows alone. Turning it off widens the area back to 25 rows,
// hides the cursor and clears the whole screen.
void switchLocalDisplay(Session& session) {
  LocalScreen& local = session.output.local();
  if (!session.caller.localDisplay) {
    session.caller.localDisplay = true;
    local.setTextArea(1, 25);
    local.clearRows(24, 25, 0x70);
    local.setAttribute(0x07);
    local.setTextArea(1, 23);
    local.setCursor(1, 1);
    local.setCursorVisible(true);
    drawStatusLine(session);
  } else {
    session.caller.localDisplay = false;
    local.setTextArea(1, 25);
    local.setAttribute(0x07);
    local.setCursor(1, 1);
    local.setCursorVisible(false);
    local.clearRows(1, 25, 0x07);
  }
}

bool applySysopKey(Session& session) {
  auto& c = session.caller;
  switch (session.input.keyCode) {
    case kUpArrow:
      adjustMinutes(session, -5);
      break;
    case kDownArrow:
      adjustMinutes(session, 5);
      break;
    case kLeftArrow:
      adjustSecurity(session, -1);
      break;
    case kRightArrow:
      adjustSecurity(session, 1);
      break;
    case kHomeKey:
      drawHelpLine(session);
      break;
    case kF3Key:
      toggleMark(session, c.printerOn);
      break;
    case kF4Key:
      toggleMark(session, c.pageBell);
      break;
    case kF5Key:
      sysopShell(session);
      break;
    case kF7Key:
      toggleMark(session, c.callerAlarm);
      break;
    case kF8Key:
      endDoor(session, GoodbyeLines::kSay);
    case kF9Key:
      switchLocalDisplay(session);
      break;
    case kF10Key:
      if (!session.sysop.chatActive)
        sysopChat(session);
      break;
    // Outside a chat, Esc does nothing here and the function returns false.
    case kEscKey:
      if (session.sysop.chatActive) {
        setLastText(session, "\x1b");  // ends the chat like a typed Esc
        return true;
      }
      break;
    case kAltX:
      markSysopNext(session, "X");
      break;
    case kAltN:
      markSysopNext(session, "N");
      break;
    default:
      break;
  }
  return false;
}

}  // namespace quorvan
