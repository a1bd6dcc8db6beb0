// detectTerminal: asks the caller's terminal what it is. A RIPscrip terminal answers ESC [!
// with its name and version; an ANSI terminal answers the cursor-position request ESC [6n
// with ESC [row;column R. Everything the terminal (or the caller) sends meanwhile is
// consumed here: none of it reaches the game as keys. The answers are read through the
// keyboard's decoder: an ESC [ begun (a report, whole or not yet) or a "[" typed counts as
// ANSI.
#include "visit/term_detect.h"

#include <cctype>
#include <string>

#include "platform/ascii.h"
#include "session/session.h"
#include "session/visit_start.h"
#include "visit/carrier.h"
#include "visit/visit_wait.h"

namespace quorvan {

namespace {

// In pause units (visit/visit_wait.h), as every pause of the door is counted.
constexpr int kRipWaitUnits = 1;
constexpr int kAnsiWaitUnits = 2;
constexpr int kAnsiAttempts = 2;

bool mentionsRip(const std::string& reply) {
  return asciiUpper(reply).find("RIP") != std::string::npos;
}

// Takes everything waiting on the caller's line, up to the first sign of an ANSI
// terminal; the rest of its answer is purged.
bool answeredAsAnsi(Session& session) {
  CallerLine& line = session.platform.line;
  Keyboard& keyboard = session.input.keyboard;
  const MonoTime now = session.platform.clock.monoNow();
  bool ansi = false;
  while (!ansi && line.waiting()) {
    keyboard.takeCallerByte(line, now, {.sequences = Sequences::kDecoded});
    ansi = keyboard.inControlSequence();
    while (keyboard.hasKey())
      ansi = keyboard.next(now).is('[') || ansi;
  }
  if (ansi)
    line.purge();
  keyboard.forget();
  return ansi;
}

}  // namespace

void detectTerminal(VisitStart& start) {
  Session& session = start.session();
  if (session.caller.localMode) {
    start.caller().ansiOn = true;
    return;
  }
  CallerLine& line = session.platform.line;

  if (session.config.ripProbe) {
    line.purge();
    session.output.send("\x1b[!");
    pause(session, pauseUnits(kRipWaitUnits));
    std::string reply;
    while (line.waiting())
      reply += static_cast<char>(line.read().value_or(0));
    checkPoint(session);
    if (mentionsRip(reply))
      start.caller().ripOn = true;
  }

  for (int attempt = 0; attempt < kAnsiAttempts; ++attempt) {
    line.purge();
    session.input.keyboard.forget();
    session.output.send("\x1b[6n");
    pause(session, pauseUnits(kAnsiWaitUnits));
    if (answeredAsAnsi(session)) {
      start.caller().ansiOn = true;
      checkPoint(session);
      return;
    }
    checkPoint(session);
  }
}

}  // namespace quorvan
