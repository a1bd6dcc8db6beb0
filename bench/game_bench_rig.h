#pragma once
// A door for the game benchmarks: the real clock, no sysop terminal, and a caller's line
// that swallows what is sent and "types" a key now and then, so play exercises the
// turret, the torpedo and the hits.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "visit/carrier.h"
#include "game/game.h"
#include "game/round.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/headless_console.h"
#include "line/caller_line.h"
#include "platform/system_log.h"
#include "session/session.h"
#include "testing/fake_environment.h"
#include "testing/fake_system_log.h"
#include "tests/support/start_for_tests.h"

namespace quorvan::bench {

class PlayingLine final : public CallerLine {
 public:
  LineOpenResult open(const LineOptions&) override { return lineOpened(); }
  void close() override {}
  bool isOpen() const override { return true; }
  void purge() override {}
  bool waiting() override { return false; }
  // A shot every 8th frame, and the turret swept back and forth.
  std::optional<std::uint8_t> read() override {
    ++reads_;
    if (reads_ % 8 == 0)
      return ' ';
    if (reads_ % 40 == 3)
      return '>';
    if (reads_ % 40 == 23)
      return '<';
    return std::nullopt;
  }
  bool noCarrier() override { return false; }
  void send(std::string_view bytes) override { sent += bytes.size(); }
  bool carrierLossRaised() const override { return false; }
  int pollFd() const override { return -1; }
  std::size_t sent = 0;

 private:
  unsigned reads_ = 0;
};

// The real clock, noting when each wait for a frame deadline ended.
class NotingClock final : public Clock {
 public:
  WallTime wallNow() override { return real_.wallNow(); }
  MonoTime monoNow() override { return real_.monoNow(); }
  void sleepUntil(MonoTime deadline) override {
    real_.sleepUntil(deadline);
    wakeUps.push_back(real_.monoNow());
    deadlines.push_back(deadline);
  }
  void waitReadable(std::span<const int> fds, MonoTime deadline) override {
    real_.waitReadable(fds, deadline);
  }
  std::vector<MonoTime> wakeUps;
  std::vector<MonoTime> deadlines;

 private:
  SystemClock real_;
};

struct BenchDoor {
  NotingClock clock;
  HeadlessConsole console;
  PlayingLine line;
  FakeEnvironment environment;
  FakeSystemLog log;
  Session session{Platform{clock, console, line, environment, log}};
  Game game{session};

  BenchDoor() {
    auto start = testing::StartForTests::of(session);
    auto& c = start.caller();
    c.userName = "BENCH";
    c.localMode = false;
    c.localDisplay = true;
    c.ansiOn = true;
    c.colourOn = true;
    c.minutesAllowed = 999;
    start.config().gameTitle = "Quorvan V1.1a";
    session.recordComplete();
  }

  // Plays `frames` frames; a won level goes straight to the next (no summary pause) and
  // a lost game starts again, so play never waits for a key.
  void play(int frames) {
    startNewGame(game);
    setUpLevel(game);
    for (int i = 0; i < frames; ++i) {
      FrameResult result = playFrame(game);
      if (result == FrameResult::kLevelWon) {
        setUpLevel(game);
      } else if (result == FrameResult::kGameOver) {
        startNewGame(game);
        setUpLevel(game);
      }
    }
  }
};

inline double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  if (values.empty())
    return 0;
  std::size_t index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[index];
}

}  // namespace quorvan::bench
