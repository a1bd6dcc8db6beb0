#include "visit/read_key.h"

#include "session/session.h"
#include "visit/carrier.h"
#include "visit/sysop_keys.h"

namespace quorvan {

namespace {

// At most this many bytes are decoded in one read: the longest UTF-8 character. A caller
// who streams lead bytes that never complete a character gets "no key yet" after them,
// so the wait loop around the read still sees signals, hang-ups and the frame's end; a
// longer escape sequence is finished by the next read.
constexpr int kMostBytesPerKey = 4;

}  // namespace

void setLastText(Session& session, std::string text) {
  session.output.setAfterBareEnter(text == "\r");
  session.input.keyboard.setLastText(std::move(text));
}

Keyboard::CallerBytes callerLine(const Session& session, Sequences sequences) {
  return Keyboard::CallerBytes{
      .sequences = sequences,
      .utf8 = session.caller.utf8,
      .dropStars = session.config.dropStarsOnHandedConnection &&
                   session.config.lineKind == LineKind::kInheritedConnection};
}

void checkCallerLine(Session& session) {
  if (callerGone(session))
    handleCarrierLoss(session);
  checkPoint(session);
}

Key readRemoteKey(Session& session, Sequences sequences) {
  checkCallerLine(session);
  Keyboard& keyboard = session.input.keyboard;
  CallerLine& line = session.platform.line;
  const MonoTime now = session.platform.clock.monoNow();
  const Keyboard::CallerBytes how = callerLine(session, sequences);
  for (int taken = 0; taken < kMostBytesPerKey && !keyboard.hasKey(); ++taken) {
    if (taken > 0 && !(keyboard.midKey() && line.waiting()))
      break;
    if (!keyboard.takeCallerByte(line, now, how))
      break;
  }
  const Key key = keyboard.next(now);
  if (key)
    keyboard.setLastKey(key);
  return key;
}

Key readLocalKey(Session& session) {
  return session.platform.console.readKey();
}

}  // namespace quorvan
