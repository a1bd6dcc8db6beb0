/*
 * Feeds keys to the game frame by frame through the session's keyboard: readOneKey reads one key
 * at once, takeWaitingKeys fills the type-ahead up to a byte budget, and nextWaitingKey pops the
 * oldest key from it. In a local session only the console is read, after a check point. Each key
 * returned also sets the last text.
 */
#include "visit/frame_keys.h"

#include "visit/carrier.h"
#include "visit/read_key.h"
#include "session/session.h"

namespace quorvan {

Key readOneKey(Session& session) {
  setLastText(session, "");
  Key key;
  if (!session.caller.localMode) {
    key = readRemoteKey(session, Sequences::kDecoded);
  } else {
    // No line to watch, but a hang-up of the sysop's terminal still ends the visit.
    checkPoint(session);
    key = readLocalKey(session);
  }
  setLastText(session, key.text());
  return key;
}

void takeWaitingKeys(Session& session, int mostBytes) {
  Keyboard& keyboard = session.input.keyboard;
  if (session.caller.localMode) {
    checkPoint(session);
    for (int taken = 0; taken < mostBytes; ++taken) {
      const Key key = readLocalKey(session);
      if (!key)
        break;
      keyboard.keep(key);
    }
    return;
  }
  checkCallerLine(session);
  // One time stamp for the whole batch, so every byte taken in this pass is stamped with the same
  // moment.
  const MonoTime now = session.platform.clock.monoNow();
  const Keyboard::CallerBytes how = callerLine(session, Sequences::kDecoded);
  for (int taken = 0; taken < mostBytes; ++taken) {
    if (!keyboard.takeCallerByte(session.platform.line, now, how))
      break;
  }
}

Key nextWaitingKey(Session& session) {
  Keyboard& keyboard = session.input.keyboard;
  const Key key = keyboard.next(session.platform.clock.monoNow());
  if (key)
    keyboard.setLastKey(key);
  setLastText(session, key.text());
  return key;
}

}  // namespace quorvan
