/*
 * sysopChat clears the screen, announces the chat with the time, and then reads lines through
 * inputLine with chatLineArgs until the sysop's Esc comes back as a whole line. It then announces
 * the end, hands the chat's minutes back through a negative addSysopMinutes and redraws the status
 * line. ChatDisplay forces the local display on for the chat, and its restore runs before the
 * continue prompt. restoreView runs last, giving back the view saved before the first clear.
 */
#include "visit/chat.h"

#include "display/clear.h"
#include "display/display.h"
#include "display/status_line.h"
#include "visit/continue_prompt.h"
#include "visit/line_editor.h"
#include "visit/read_key.h"
#include "visit/redraw_screen.h"
#include "session/session.h"

namespace quorvan {

namespace {

// The first five characters of clockText for the wall clock now.
std::string hoursAndMinutes(Session& session) {
  return clockText(session.platform.clock.wallNow()).substr(0, 5);
}

// The sysop sees the chat even with the local display off; it goes off again after.
class ChatDisplay {
 public:
  explicit ChatDisplay(Session& session)
      : session_(session), saved_(session.output.localDisplayOn()) {
    // Only a display that was off is changed, so restore has work only in that case; rows 1 to 23
    // are the text area meanwhile.
    if (!saved_) {
      session_.output.setLocalDisplay(true);
      session_.output.local().setTextArea(1, 23);
      session_.output.local().setCursorVisible(true);
    }
  }
  ChatDisplay(const ChatDisplay&) = delete;
  ChatDisplay& operator=(const ChatDisplay&) = delete;

  void restore() {
    session_.output.setLocalDisplay(saved_);
    // An off display gets all 25 rows back, cleared with attribute 0x07, the cursor at 1,1 and
    // hidden.
    if (!saved_) {
      LocalScreen& local = session_.output.local();
      local.setAttribute(0x07);
      local.setTextArea(1, 25);
      local.setCursor(1, 1);
      local.setCursorVisible(false);
      local.clearRows(1, 25, 0x07);
    }
  }

 private:
  Session& session_;
  bool saved_;
};

}  // namespace

InputArgs chatLineArgs() {
  return InputArgs{.echoForeground = 10, .autoEnter = true, .promptForeground = 11};
}

int chatMinutes(int startMinute, int endMinute) {
  // Example: a start at 1430 and an end at 10 gives -1420, plus 1440 makes 20; equal minutes give
  // 0.
  int minutes = endMinute - startMinute;
  return minutes < 0 ? minutes + 1440 : minutes;
}

void sysopChat(Session& session) {
  ChatDisplay display(session);
  SavedView view = saveView(session.output, session.input);

  clearScreen(session, 0);
  DisplayArgs active{.text = "Sysop CHAT active at " + hoursAndMinutes(session),
                     .foreground = 15,
                     .lineEnd = true};
  displayText(session.output, active);
  int startMinute = minuteOfDay(session.platform.clock.wallNow());

  session.sysop.setChatting(true);
  session.output.moveTo(3, 1);
  setLastText(session, "");
  std::string typed;
  for (;;) {
    session.output.placeLocalCursor(session.output.row(), session.output.column());
    // The test comes before the read, so at least one line is always read.
    if (typed == "\x1b")  // the sysop's Esc
      break;
    typed = inputLine(session, chatLineArgs()).text;
  }

  setLastText(session, "");
  newLines(session.output, 2);
  DisplayArgs ended{
      .text = "Sysop CHAT ended at " + hoursAndMinutes(session), .foreground = 15, .lineEnd = true};
  displayText(session.output, ended);
  int endMinute = minuteOfDay(session.platform.clock.wallNow());
  // The minutes of the chat are the sysop's, not the caller's.
  session.visitClock.addSysopMinutes(-chatMinutes(startMinute, endMinute));
  drawStatusLine(session);

  session.sysop.setChatting(false);
  display.restore();
  pauseForKey(session);
  restoreView(session, view);
}

}  // namespace quorvan
