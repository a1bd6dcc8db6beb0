/*
 * Turns a handoff fault into its ending, shown on the local screen only. An error-trap fault goes
 * straight to endInErrorTrap. An unreadable drop file is first shown in red on a cleared screen,
 * then trapped the same way. The no-caller, unknown-format and short-PCBSYS kinds report the
 * logged text and end with exit code 0. A nothing-written-back fault shows the error banner,
 * pauses for four units and returns to its caller.
 */
#include "visit/show_handoff_fault.h"

#include <cstdint>
#include <string>

#include "display/big_text.h"
#include "display/colour.h"
#include "session/session.h"
#include "session/session_end.h"
#include "visit/error_trap.h"
#include "visit/visit_wait.h"

namespace quorvan {

namespace {

// Writes `text` on the local screen alone, cell by cell, from row, column.
void putLocalText(Session& session, int row, int column, const std::string& text,
                  std::uint8_t attribute) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    session.output.local().putCell(row, column + static_cast<int>(i),
                                   static_cast<std::uint8_t>(text[i]), attribute);
  }
}

[[noreturn]] void endInTrap(Session& session, const HandoffFault& fault) {
  endInErrorTrap(session, fault.fault.code, fault.fault.location, fault.path);
}

// The fault's words written at the local cursor, for the sysop alone.
void writeLocally(Session& session, const HandoffFault& fault) {
  session.platform.console.beep();
  session.output.local().write(fault.shown);
  session.platform.console.present(session.output.local());
}

}  // namespace

void showHandoffFault(Session& session, const HandoffFault& fault) {
  switch (fault.kind) {
    case HandoffFaultKind::kErrorTrap:
      // No break needed: endInErrorTrap always ends in a thrown SessionEnd, so control never falls
      // through.
      endInTrap(session, fault);
    case HandoffFaultKind::kUnreadableDropFile:
      session.output.local().clearRows(1, LocalScreen::kRows, 0x07);
      session.platform.console.beep();
      putLocalText(session, 19, 20, fault.shown, makeAttr(12, 0));
      session.platform.console.present(session.output.local());
      // A sysop key may cut this pause short; the fault is still trapped and logged after it.
      pauseOrSysopKey(session, pauseUnits(4));
      endInTrap(session, fault);
    case HandoffFaultKind::kUnknownFormat:
      // The list of the names the door knows, then the end, with nothing written back.
      writeLocally(session, fault);
      session.platform.log.report(fault.logged);
      pause(session, pauseUnits(3));
      throw SessionEnd{0};
    // Nothing is shown locally for this kind; only the system log hears of it.
    case HandoffFaultKind::kNoCaller:
      session.platform.log.report(fault.logged);
      throw SessionEnd{0};
    case HandoffFaultKind::kPcbSysTooShort:
      writeLocally(session, fault);
      session.platform.log.report(fault.logged);
      pauseOrSysopKey(session, pauseUnits(4));
      throw SessionEnd{0};
    case HandoffFaultKind::kNothingWrittenBack:
      session.platform.console.beep();
      session.output.local().clearRows(1, LocalScreen::kRows, 0x07);
      drawErrorBanner(session.output.local());
      putLocalText(session, 20, 20, fault.shown, 0x0F);
      session.platform.console.present(session.output.local());
      pause(session, pauseUnits(4));
      // The only case that returns; the program goes on after the pause.
      return;
  }
}

}  // namespace quorvan
