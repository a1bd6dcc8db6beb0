#pragma once
// A clock for tests: time stands still until the code waits or the test advances it.
// Scheduled events (a key arriving, a carrier drop) run when time reaches them, and a
// wait for input returns as soon as one has run, so the code re-checks its sources.
#include <functional>
#include <map>

#include "platform/clock.h"

namespace quorvan {

class FakeClock final : public Clock {
 public:
  explicit FakeClock(WallTime start = WallTime{1994, 12, 13, 10, 0, 0});

  WallTime wallNow() override;
  MonoTime monoNow() override { return now_; }
  void sleepUntil(MonoTime deadline) override;
  void waitReadable(std::span<const int> fds, MonoTime deadline) override;

  // Moves time forward, running the events that fall due on the way.
  void advance(MonoTime by);
  // Runs `event` when monotonic time reaches `at`.
  void at(MonoTime at, std::function<void()> event);
  // Runs `event` `after` from now.
  void after(MonoTime after, std::function<void()> event) { at(now_ + after, std::move(event)); }
  // Total time the code spent waiting (sleeps and input waits).
  MonoTime waited() const { return waited_; }
  std::size_t pendingEvents() const { return events_.size(); }

 private:
  // Advances to `target` or to the first event before it; returns true if an event ran.
  bool advanceTo(MonoTime target, bool stopAtEvent);

  WallTime start_;
  MonoTime now_{};
  MonoTime waited_{};
  std::multimap<MonoTime, std::function<void()>> events_;
};

}  // namespace quorvan
