#include "kit/key_wait.h"

#include <algorithm>
#include <chrono>

#include "display/status_line.h"
#include "visit/carrier.h"
#include "visit/check_time.h"
#include "visit/read_key.h"
#include "visit/sysop_keys.h"
#include "visit/visit_wait.h"

namespace quorvan::kit {

namespace {

// Seconds from `from` to `to` on the seconds-of-day clock, across midnight.
std::int64_t secondsBetween(std::int32_t from, std::int32_t to) {
  const std::int64_t difference = static_cast<std::int64_t>(to) - from;
  return difference < 0 ? difference + 86400 : difference;
}

bool isDoorKey(const quorvan::Key& key) {
  using Kind = quorvan::Key::Kind;
  return key && key.kind() != Kind::kCursorReport && key.kind() != Kind::kOtherSequence &&
         key.kind() != Kind::kAlt;
}

// The sysop's keys that type for the caller: characters (ENTER and backspace among them).
bool typesForCaller(const quorvan::Key& key) {
  return key.isCharacter() && key.byte() != 27;
}

// Blocks until a key may have arrived on either side, the next whole second of the wall
// clock begins (the once-a-second duties), or a lone ESC's wait for its sequence ends.
void waitForInput(Session& session) {
  auto& platform = session.platform;
  const bool remote = !session.caller.localMode;
  if (platform.console.keyPending() || session.input.keyboard.hasKey())
    return;
  if (remote && platform.line.waiting())
    return;
  const MonoTime now = platform.clock.monoNow();
  MonoTime deadline = now + std::chrono::milliseconds(1000 - platform.clock.wallNow().millisecond);
  if (session.input.keyboard.midKey())
    deadline = std::min(deadline, now + CallerKeyDecoder::kEscapeWait);
  waitOnce(session, deadline, {.callerLine = remote, .sysopKeyboard = true});
}

}  // namespace

KeyWaitLimit keyWaitFromNow(Session& session, int seconds) {
  session.visitClock.noteKey();
  return {.startSecond = session.visitClock.lastKeySecond(), .limitSeconds = std::max(0, seconds)};
}

quorvan::Key waitForKey(Session& session, const KeyWaitLimit& limit) {
  for (;;) {
    checkTimeLimits(session);
    if (session.visitClock.halfMinuteDue())
      drawStatusLine(session);

    quorvan::Key remote;
    if (!session.caller.localMode)
      remote = readRemoteKey(session, Sequences::kDecoded);
    else
      checkPoint(session);
    if (isDoorKey(remote)) {
      session.visitClock.noteKey();
      return remote;
    }
    const quorvan::Key local = remote ? quorvan::Key{} : readLocalKey(session);
    if (local) {
      session.visitClock.noteKey();
      session.input.keyboard.setLastKey(local);
      if (typesForCaller(local))
        return local;
      applySysopKey(session, local);
    }

    if (limit.limitSeconds != 0 &&
        secondsBetween(limit.startSecond, secondsOfDayNow(session.platform.clock)) >
            limit.limitSeconds)
      return {};
    if (!remote && !local)
      waitForInput(session);
  }
}

}  // namespace quorvan::kit
