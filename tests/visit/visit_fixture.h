#pragma once
// A remote (or local) session on the test rig, ready to wait for input: the door started
// at the rig's clock, an hour allowed, the time figures computed. Keys are scripted on the
// fake clock, so nothing here sleeps.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "display/status_line.h"
#include "visit/chat.h"
#include "visit/line_editor.h"
#include "session/session.h"
#include "session/session_end.h"
#include "tests/support/rig.h"

namespace quorvan::testing {

using std::chrono::milliseconds;
using std::chrono::seconds;

class DoorTest : public ::testing::Test {
 public:
  explicit DoorTest(WallTime start = WallTime{1994, 12, 13, 10, 0, 0}) : rig(start) {}

  void SetUp() override { remote(); }

  void remote(bool ansi = true) {
    rig.remoteCaller(ansi);
    startClocks();
  }
  void local() {
    rig.localSession();
    startClocks();
  }
  void startClocks() {
    WallTime now = rig.clock.wallNow();
    s().visitClock.startAt(static_cast<std::int16_t>(minuteOfDay(now)));
    rig.caller().logonMinute = s().visitClock.figuresNow().minuteNow;
    s().visitClock.noteKeyAt(secondsOfDay(now));
    drawStatusLine(s());
  }

  Session& s() { return rig.s(); }

  // Runs `action`; true when it ended the session.
  static bool ends(const std::function<void()>& action) {
    try {
      action();
    } catch (const SessionEnd&) {
      return true;
    }
    return false;
  }

  // inputLine with the arguments of a game's yes/no question unless changed.
  static InputArgs question() {
    return InputArgs{.maxLength = 1,
                     .timeout = 300,
                     .echoForeground = 11,
                     .autoEnter = true,
                     .promptForeground = 15};
  }
  // inputLine with the arguments the chat uses.
  static InputArgs chatLine() { return chatLineArgs(); }

  // The text inputLine returns; a time-out shows as timedOut() afterwards.
  std::string input(const InputArgs& args) {
    LineEntry entry = inputLine(s(), args);
    lastTimedOut = entry.timedOut;
    return entry.text;
  }
  bool timedOut() const { return lastTimedOut; }
  bool lastTimedOut = false;

  // Seconds of fake time since the rig started.
  double elapsed() { return std::chrono::duration<double>(rig.clock.monoNow()).count(); }

  // Runs `event` `at` (from the rig's start).
  void at(milliseconds when, std::function<void()> event) { rig.clock.at(when, std::move(event)); }

  // Seconds since the rig's start at which `seen` first held, looked at every quarter
  // second of fake time (also while the door sleeps) up to `horizon` seconds; -1 if never.
  std::shared_ptr<double> whenTrue(std::function<bool()> seen, int horizon) {
    auto when = std::make_shared<double>(-1.0);
    for (int quarter = 0; quarter <= horizon * 4; ++quarter) {
      rig.clock.at(milliseconds(quarter * 250), [this, when, seen] {
        if (*when < 0 && seen())
          *when = elapsed();
      });
    }
    return when;
  }
  // When `text` first appeared in what was sent to the caller.
  std::shared_ptr<double> whenSent(const std::string& text, int horizon) {
    return whenTrue([this, text] { return rig.line.sent().find(text) != std::string::npos; },
                    horizon);
  }

  Rig rig;
};

}  // namespace quorvan::testing
