#include "visit/end.h"

#include <cctype>

#include "display/display.h"
#include "handoff/write_back.h"
#include "platform/text.h"
#include "session/session.h"
#include "session/session_end.h"
#include "visit/show_handoff_fault.h"

namespace quorvan {

namespace {

// One goodbye line: centred by displayText on an ANSI terminal, padded with blanks otherwise.
void goodbyeLine(Session& session, const std::string& text, const std::string& measured,
                 int foreground, bool lineEnd) {
  DisplayArgs args{.foreground = foreground, .lineEnd = lineEnd, .markers = true};
  if (session.caller.ansiOn) {
    args.text = text;
    args.centre = true;
  } else {
    args.text = std::string(static_cast<std::size_t>(goodbyePadding(measured)), ' ') + text;
  }
  displayText(session.output, args);
}

}  // namespace

int goodbyePadding(const std::string& text) {
  int length = static_cast<int>(std::min<std::size_t>(text.size(), 78));
  int room = 80 - length;
  int half = room / 2;
  // An odd room leaves half + 0.5: rounded to the even one of half and half + 1.
  if (room % 2 != 0 && half % 2 != 0)
    ++half;
  return half;
}

HandoffWriting handoffWritingOf(Session& session) {
  return HandoffWriting{.record = session.recordToWriteBack(),
                        .config = session.config,
                        .drop = session.drop,
                        .sysopMinutes = session.visitClock.sysopMinutes(),
                        .now = session.platform.clock.wallNow()};
}

namespace {

void sayGoodbye(Session& session) {
  newLines(session.output, 1);
  goodbyeLine(session, "Thank you for using ^" + session.config.gameTitle + "^",
              "THANK YOU FOR USING " + session.config.gameTitle, 14, true);
  newLines(session.output, 1);
  std::string bbs = trimBlanks(session.config.bbsName);
  goodbyeLine(session, "Please wait while |" + bbs + "| reloads.",
              "PLEASE WAIT WHILE " + bbs + " RELOADS.", 11, false);
  DisplayArgs blank{.text = " ", .foreground = 15, .lineEnd = true};
  displayText(session.output, blank);
}

// Once only: an end that runs again (a hang-up during the goodbye) writes nothing twice.
void writeBackOnce(Session& session) {
  if (!session.life.takeWriteBack())
    return;
  HandoffWriting writing = handoffWritingOf(session);
  if (HandoffResult written = writeBackDropFile(writing); !written.ok())
    showHandoffFault(session, written.fault());
}

// The caller stays connected: the BBS takes the line back (also one a local session
// only watched).
void letGoOfTheLine(Session& session) {
  if (session.platform.line.isOpen()) {
    session.life.switchCarrierWatch(false);
    session.platform.line.close();
  }
}

}  // namespace

void endVisit(Session& session, GoodbyeLines goodbye) {
  session.configFile.close();
  if (session.config.startedLocal) {
    // Nothing goes back to a BBS.
    newLines(session.output, 1);
    DisplayArgs back{.text = "Returning you to DOS", .foreground = 7, .lineEnd = true};
    displayText(session.output, back);
  } else {
    if (goodbye == GoodbyeLines::kSay)
      sayGoodbye(session);
    writeBackOnce(session);
  }
  letGoOfTheLine(session);
  session.platform.console.present(session.output.local());
  throw SessionEnd{0};
}

}  // namespace quorvan
