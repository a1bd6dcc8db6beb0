#include "visit/charset_probe.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "visit/carrier.h"
#include "visit/visit_wait.h"
#include "session/session.h"
#include "session/visit_start.h"

namespace quorvan {

namespace {

// How long the terminal has to answer both questions.
constexpr std::chrono::seconds kAnswerWait{2};
// U+2550, a double horizontal line: one column on a UTF-8 terminal, three on a code page
// 437 one (whose glyphs for E2 95 90 are three).
constexpr std::string_view kProbeCharacter = "\xe2\x95\x90";
constexpr int kProbeBytes = 3;
constexpr std::string_view kWhereIsTheCursor = "\x1b[6n";

struct CursorPlace {
  int row = 0;
  int column = 0;
};

// The next cursor report from the caller's terminal, waiting for it up to `deadline`;
// whatever else arrives meanwhile is dropped.
std::optional<CursorPlace> readCursorReport(Session& session, MonoTime deadline) {
  CallerLine& line = session.platform.line;
  Clock& clock = session.platform.clock;
  Keyboard& keyboard = session.input.keyboard;
  for (;;) {
    while (line.waiting()) {
      const MonoTime now = clock.monoNow();
      keyboard.takeCallerByte(line, now, {.sequences = Sequences::kDecoded});
      while (keyboard.hasKey()) {
        const Key key = keyboard.next(now);
        if (key.kind() == Key::Kind::kCursorReport)
          return CursorPlace{.row = key.row(), .column = key.column()};
      }
    }
    checkPoint(session);
    if (clock.monoNow() >= deadline)
      return std::nullopt;
    waitOnce(session, deadline, {.callerLine = true});
  }
}

std::string placeCursor(CursorPlace place) {
  return "\x1b[" + std::to_string(place.row) + ";" + std::to_string(place.column) + "f";
}

bool probeForUtf8(Session& session) {
  session.platform.line.purge();
  session.input.keyboard.forget();
  const MonoTime deadline = session.platform.clock.monoNow() + kAnswerWait;
  session.output.send(std::string(kWhereIsTheCursor) + std::string(kProbeCharacter) +
                      std::string(kWhereIsTheCursor));
  const std::optional<CursorPlace> before = readCursorReport(session, deadline);
  if (!before) {
    session.input.keyboard.forget();
    return false;
  }
  const std::optional<CursorPlace> after = readCursorReport(session, deadline);
  const bool oneColumn = after && after->row == before->row && after->column == before->column + 1;
  // Back to where the probe began, over the cells it drew, and back again.
  const int drawn = oneColumn ? 1 : kProbeBytes;
  session.output.send(placeCursor(*before) + std::string(static_cast<std::size_t>(drawn), ' ') +
                      placeCursor(*before));
  session.platform.line.purge();
  session.input.keyboard.forget();
  return oneColumn;
}

}  // namespace

void chooseCharacterSet(VisitStart& start) {
  Session& session = start.session();
  // A character half read in the old character set is not finished in the new one.
  session.input.keyboard.forget();
  if (session.config.utf8) {
    start.caller().utf8 = *session.config.utf8;
    return;
  }
  const bool utf8 = !session.caller.localMode && session.caller.ansiOn && probeForUtf8(session);
  start.caller().utf8 = utf8;
}

}  // namespace quorvan
