#include "visit/visit_wait.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <ratio>

#include "visit/carrier.h"
#include "platform/signals.h"
#include "session/session.h"

namespace quorvan {

namespace {

// One pause unit: 18 beats of a timer that beat 18.2065 times a second, as an exact ratio.
using PauseUnit = std::chrono::duration<std::int64_t, std::ratio<180'000, 182'065>>;

// Waits until `deadline` unless `stopEarly` says otherwise at a wake-up.
template <typename StopEarly>
void waitUntilOr(Session& session, MonoTime deadline, WaitSources sources, StopEarly stopEarly) {
  Clock& clock = session.platform.clock;
  while (clock.monoNow() < deadline) {
    // A wait that leaves a hang-up to others has nothing more to wait for once it came.
    if (stopEarly() || (sources.ifCallerGone == IfCallerGone::kCarryOn && hangupSignalled())) {
      // The sysop still sees the screen, however soon the pause ends.
      session.platform.console.present(session.output.local());
      return;
    }
    waitOnce(session, deadline, sources);
    if (hangupSignalled())
      return;
  }
}

}  // namespace

void waitOnce(Session& session, MonoTime deadline, WaitSources sources) {
  auto& platform = session.platform;
  platform.console.present(session.output.local());
  const std::array<int, 2> fds{sources.sysopKeyboard ? platform.console.pollFd() : -1,
                               sources.callerLine ? platform.line.pollFd() : -1};
  platform.clock.waitReadable(fds, deadline);
  if (sources.ifCallerGone == IfCallerGone::kEndTheVisit)
    checkPoint(session);
}

MonoTime pauseUnits(int count) {
  if (count <= 0)
    return MonoTime{};
  // Truncated to whole nanoseconds, as the pauses have always been.
  return std::chrono::duration_cast<MonoTime>(PauseUnit(count));
}

void waitUntil(Session& session, MonoTime deadline) {
  waitUntilOr(session, deadline, {}, [] { return false; });
}

void pause(Session& session, MonoTime length) {
  if (length <= MonoTime::zero())
    return;
  waitUntil(session, session.platform.clock.monoNow() + length);
}

void pauseOrSysopKey(Session& session, MonoTime length, IfCallerGone ifCallerGone) {
  if (length <= MonoTime::zero())
    return;
  Console& console = session.platform.console;
  const WaitSources sources{.sysopKeyboard = true, .ifCallerGone = ifCallerGone};
  waitUntilOr(session, session.platform.clock.monoNow() + length, sources, [&] {
    if (!console.keyPending())
      return false;
    console.readKey();
    return true;
  });
}

}  // namespace quorvan
