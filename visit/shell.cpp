#include "visit/shell.h"

#include "display/clear.h"
#include "display/display.h"
#include "visit/check_time.h"
#include "visit/continue_prompt.h"
#include "visit/redraw_screen.h"
#include "session/session.h"

namespace quorvan {

void sysopShell(Session& session) {
  auto& console = session.platform.console;
  if (!console.hasTerminal())
    return;

  SavedView view = saveView(session.output, session.input);
  newLines(session.output, 1);
  DisplayArgs leaving{.text = "Sysop has exited to DOS ...", .foreground = 12, .lineEnd = true};
  displayText(session.output, leaving);
  newLines(session.output, 1);

  // The sysop's terminal belongs to the shell until it exits; the caller waits.
  LocalScreen& local = session.output.local();
  local.setTextArea(1, 25);
  local.clearRows(1, 25, 0x07);
  local.setCursor(1, 1);
  console.present(local);
  console.runShell();  // what the shell exits with is of no interest

  local.clearRows(1, 25, 0x07);
  local.setTextArea(1, 23);
  session.visitClock.noteKey();
  clearScreen(session, 0);
  newLines(session.output, 2);
  DisplayArgs back{
      .text = "I'm back. Thanks for waiting!", .foreground = 11, .lineEnd = true, .centre = true};
  displayText(session.output, back);
  pauseForKey(session);
  restoreView(session, view);
}

}  // namespace quorvan
