#include "visit/sysop_keys.h"

#include <algorithm>

#include "display/status_line.h"
#include "visit/chat.h"
#include "visit/end.h"
#include "visit/line_editor.h"
#include "visit/read_key.h"
#include "visit/shell.h"
#include "session/session.h"

namespace quorvan {

namespace {

using Kind = Key::Kind;

// The sysop's minutes never run past what the 16-bit figure holds.
void adjustMinutes(Session& session, int by) {
  session.visitClock.addSysopMinutes(by);
  drawStatusLine(session);
}

void adjustSecurity(Session& session, int by) {
  session.sysop.stepSecurityLevel(by);
  drawStatusLine(session);
}

// A help-line toggle: the help lines come up showing the new mark.
void toggleMark(Session& session, void (SysopConsoleState::*toggle)()) {
  (session.sysop.*toggle)();
  session.sysop.showHelp(false);
  drawHelpLine(session);
}

// The PCBoard after-call request: pressing the same key again takes it back.
void markSysopNext(Session& session, const std::string& mark) {
  auto format = session.caller.dropFormat;
  if (format != DropFormat::kPcbSys && format != DropFormat::kUsersSys)
    return;
  session.sysop.setSysopNext(session.sysop.sysopNext() == mark ? " " : mark);
  if (session.output.localDisplayOn())
    drawStatusLine(session);
}

}  // namespace

void switchLocalDisplay(Session& session) {
  LocalScreen& local = session.output.local();
  if (!session.output.localDisplayOn()) {
    session.output.setLocalDisplay(true);
    local.setTextArea(1, 25);
    local.clearRows(24, 25, 0x70);
    local.setAttribute(0x07);
    local.setTextArea(1, 23);
    local.setCursor(1, 1);
    local.setCursorVisible(true);
    drawStatusLine(session);
  } else {
    session.output.setLocalDisplay(false);
    local.setTextArea(1, 25);
    local.setAttribute(0x07);
    local.setCursor(1, 1);
    local.setCursorVisible(false);
    local.clearRows(1, 25, 0x07);
  }
}

namespace {

// What a sysop key does; true when inputLine must return at once.
using SysopAction = bool (*)(Session& session);

struct SysopKey {
  Key key;
  SysopAction action;
};

// The sysop's keys. Every action but ESC's lets inputLine go on waiting.
constexpr SysopKey kSysopKeys[] = {
    {Key::named(Kind::kUp), [](Session& s) { return adjustMinutes(s, -5), false; }},
    {Key::named(Kind::kDown), [](Session& s) { return adjustMinutes(s, 5), false; }},
    {Key::named(Kind::kLeft), [](Session& s) { return adjustSecurity(s, -1), false; }},
    {Key::named(Kind::kRight), [](Session& s) { return adjustSecurity(s, 1), false; }},
    {Key::named(Kind::kHome), [](Session& s) { return drawHelpLine(s), false; }},
    {Key::function(3),
     [](Session& s) { return toggleMark(s, &SysopConsoleState::togglePrinter), false; }},
    {Key::function(4),
     [](Session& s) { return toggleMark(s, &SysopConsoleState::togglePageBell), false; }},
    {Key::function(5), [](Session& s) { return sysopShell(s), false; }},
    {Key::function(7),
     [](Session& s) { return toggleMark(s, &SysopConsoleState::toggleCallerAlarm), false; }},
    {Key::function(8), [](Session& s) -> bool { endVisit(s, GoodbyeLines::kSay); }},
    {Key::function(9), [](Session& s) { return switchLocalDisplay(s), false; }},
    {Key::function(10),
     [](Session& s) {
       if (!s.sysop.chatting())
         sysopChat(s);
       return false;
     }},
    {Key::escape(),
     [](Session& s) {
       if (!s.sysop.chatting())
         return false;
       setLastText(s, "\x1b");  // ends the chat like a typed Esc
       return true;
     }},
    {Key::alt('x'), [](Session& s) { return markSysopNext(s, "X"), false; }},
    {Key::alt('n'), [](Session& s) { return markSysopNext(s, "N"), false; }},
};

}  // namespace

bool applySysopKey(Session& session, Key key) {
  for (const SysopKey& entry : kSysopKeys) {
    if (entry.key == key)
      return entry.action(session);
  }
  return false;
}

}  // namespace quorvan
