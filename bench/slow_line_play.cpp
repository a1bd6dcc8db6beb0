// Play on slow lines, measured from the caller's side of the real door. Each case is one
// caller whose line drains at the case's speed (bench/throttled_caller.h), all cases side
// by side. A caller pages through the opening, then types a turn key every 400 ms ('>' and
// '<' in turn, a space to fire in every fourth slot), quits with Q after the play time,
// declines another mission and the high scores, and waits for the door to exit. With
// "aim" first, the caller plays as one who aims: a turn key, a space 300 ms later (firing
// stops the turret), and the turret held still for 1.2 s while the torpedo flies.
//
// Printed per case, from what the caller's screen showed: the count-down timer's pace
// (units fallen a second of play, and as a share of the pace on the line with no limit),
// the bytes a second and a frame (75 ms) the line carried during play, the delay from a
// turn key to the first screen that shows the turret moving that way, the time from Q to
// the whole another-mission prompt, and whether the closing lines arrived whole. A second
// table gives what the caller saw of the playfield during play (bench/playfield_watch.h):
// the torpedo's rows seen a shot against the rows it flew, how far the vessels on the
// screen lagged the game, and the lanes torn by a vessel beside remains of its old place.
//
//   slow_line_play [aim] [seconds of play] [speeds...]
//   (QUORVAN_DOOR=path measures another build of the door)
//
// A speed is bits a second (the DOOR.SYS names the same), "fast" (no limit; its DOOR.SYS
// names 38400), or LINE:NAMED for a line of LINE bits a second whose DOOR.SYS names
// NAMED. The default: 2400 9600 19200 38400 9600:38400 fast.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/playfield_reading.h"
#include "bench/playfield_watch.h"
#include "bench/throttled_caller.h"

namespace {

using quorvan::LocalScreen;
using quorvan::bench::doorUnderTest;
using quorvan::bench::PlayfieldWatch;
using quorvan::bench::ShotSeen;
using quorvan::bench::SteadyClock;
using quorvan::bench::ThrottledCaller;
using quorvan::bench::turretShown;
using namespace std::chrono_literals;

// Where the game draws what the caller watches (game/playfield.cpp, game/visit.h).
constexpr int kTimerRow = 1;
constexpr int kTimerColumn = 35;      // a blank, the whole seconds left, a blank
constexpr int kTimeLabelColumn = 30;  // "Time:"
constexpr int kScoreColumn = 9;       // a blank, the score's digits
// A hit's explosion holds the timer this long.
constexpr double kHoldSeconds = 5 * 0.075;
// The door's own pace: a unit every 10 frames of 75 ms.
constexpr double kDoorPace = 1.0 / (10 * 0.075);
constexpr int kPromptRow = 8;
const std::string kPause = "to Continue";
const std::string kTimerPlace = "\x1b[1;35f";  // every frame the door sends redraws the timer
const std::string kAnotherMission = "Accept Another Mission Y/n:";
const std::string kSeeHighScores = "Would You Like To See The High Scores:";
const std::string kClosing = "and Returning You To:";
constexpr auto kKeyInterval = 400ms;
// The aiming caller's turn, then its shot and the watch while the torpedo flies.
constexpr auto kAimTurn = 300ms;
constexpr auto kAimWatch = 1200ms;
bool aiming = false;
constexpr double kFrameSeconds = 0.075;
// The timer's pace is taken from this far into play on.
constexpr double kSettleSeconds = 5.0;

enum class Stage { kOpening, kEntering, kPlaying, kQuitting, kHighScores, kClosing, kDone };

struct TurnKey {
  SteadyClock::time_point typed;
  int direction;  // +1 right, -1 left
};

struct Case {
  std::string name;
  int lineSpeed = 0;  // bits a second; 0 = no limit
  int namedSpeed = 38400;
  std::unique_ptr<ThrottledCaller> caller;
  Stage stage = Stage::kOpening;
  std::size_t mark = 0;  // how far the stream was searched for pauses
  int pausesAnswered = 0;

  SteadyClock::time_point playStart, quitTyped, promptShown;
  SteadyClock::time_point nextKey;
  int slot = 0;
  int lastTurn = -1;  // the first turn key goes right
  std::size_t bytesAtPlayStart = 0, bytesAtQuit = 0;
  bool endedByItself = false;

  // What the caller's screen showed.
  int turretColumn = 0;  // 0: not on the screen yet
  int lastMove = 0;      // +1 right, -1 left
  std::deque<TurnKey> pendingTurns;
  int turnsTyped = 0;
  int firesTyped = 0;
  // The torpedo's shots, the vessels' crossings and the torn lanes, during play.
  PlayfieldWatch playfield;
  std::vector<double> keyDelaysMs;
  int lastTimer = -1;
  bool firstLevelOver = false;
  long long lastScore = -1;
  // When each hit showed (a rise of the score), seconds into play.
  std::vector<double> hitsSeen;
  int timerFalls = 0;
  double fallenSinceFirstFall = 0;
  // Each value the timer showed, and when (seconds into play).
  std::vector<std::pair<double, int>> timerSeen;
  SteadyClock::time_point firstFall, lastFall;
  bool closingWhole = false;
  int exitStatus = -1;
};

double seconds(SteadyClock::duration d) {
  return std::chrono::duration<double>(d).count();
}

bool rowHas(const LocalScreen& screen, int row, const std::string& text) {
  return screen.rowText(row).find(text) != std::string::npos;
}

// The number the status row shows after `label` (at `labelColumn`), from `column` on past
// any blanks; -1 when the play screen is not up or no digits stand there.
long long numberShown(const LocalScreen& screen, std::string_view label, int labelColumn,
                      int column) {
  const std::string row = screen.rowText(kTimerRow);
  if (row.compare(static_cast<std::size_t>(labelColumn - 1), label.size(), label) != 0)
    return -1;
  std::size_t i = static_cast<std::size_t>(column - 1);
  while (i < row.size() && row[i] == ' ')
    ++i;
  long long value = -1;
  for (; i < row.size() && row[i] >= '0' && row[i] <= '9'; ++i)
    value = (value < 0 ? 0 : value * 10) + (row[i] - '0');
  return value;
}

// The whole seconds the timer shows, or -1 when the play screen is not up.
int timerShown(const LocalScreen& screen) {
  return static_cast<int>(numberShown(screen, "Time:", kTimeLabelColumn, kTimerColumn));
}

// The score the status row shows, or -1 when the play screen is not up.
long long scoreShown(const LocalScreen& screen) {
  return numberShown(screen, "Score:", kScoreColumn - 6, kScoreColumn);
}

// Turn keys alternate, a fire key between two of them stopping the turret without
// changing which way the next one goes, so each turn key the door takes reverses the
// turret's last movement: the first screen that shows the turret moving against its last
// movement answers the oldest turn key waiting that asked for that way. The turret shown
// still moving the old way is output the line had not yet carried. A key the door never
// took (its type-ahead holds four keys; a door that falls behind drops the oldest) is
// passed over when a later key's reversal comes; a dropped key of the same way as the one
// taken gets that key's answer, so a door that drops keys shows delays somewhat too long.
void watchTurret(Case& c, SteadyClock::time_point now) {
  int column = turretShown(c.caller->screen());
  if (column == 0 || column == c.turretColumn)
    return;
  if (c.turretColumn == 0) {
    c.turretColumn = column;
    return;
  }
  int moved = column > c.turretColumn ? 1 : -1;
  c.turretColumn = column;
  if (moved == c.lastMove)
    return;
  c.lastMove = moved;
  while (!c.pendingTurns.empty() && c.pendingTurns.front().direction != moved)
    c.pendingTurns.pop_front();
  if (!c.pendingTurns.empty() && c.pendingTurns.front().typed <= now) {
    c.keyDelaysMs.push_back(
        std::chrono::duration<double, std::milli>(now - c.pendingTurns.front().typed).count());
    c.pendingTurns.pop_front();
  }
}

// The timer's falls as the caller saw them; a new level's timer, which starts higher,
// adds nothing.
void watchTimer(Case& c, SteadyClock::time_point now) {
  // Only the first level counts: a won level's summary replaces the play screen, and the
  // next level's timer starts again with the level's bonus in the score.
  if (c.firstLevelOver)
    return;
  if (c.lastTimer >= 0 && timerShown(c.caller->screen()) < 0) {
    c.firstLevelOver = true;
    return;
  }
  const long long score = scoreShown(c.caller->screen());
  if (score > c.lastScore && c.lastScore >= 0 && c.playStart != SteadyClock::time_point{})
    c.hitsSeen.push_back(seconds(now - c.playStart));
  if (score >= 0)
    c.lastScore = score;
  int value = timerShown(c.caller->screen());
  if (value < 0 || value == c.lastTimer)
    return;
  if (c.playStart != SteadyClock::time_point{} && value < c.lastTimer)
    c.timerSeen.emplace_back(seconds(now - c.playStart), value);
  if (c.lastTimer >= 0 && value < c.lastTimer) {
    if (c.timerFalls++ == 0)
      c.firstFall = now;
    else
      c.fallenSinceFirstFall += c.lastTimer - value;
    c.lastFall = now;
  }
  c.lastTimer = value;
}

// Play starts for the caller when the turret first shows: keys typed before it would
// wait in the door's type-ahead behind the round's opening screen.
void startPlay(Case& c, SteadyClock::time_point now) {
  c.stage = Stage::kPlaying;
  c.playStart = now;
  c.nextKey = now + kKeyInterval;
  c.bytesAtPlayStart = c.caller->received().size();
}

// Pages through the opening's three pauses; the round comes after the third.
void advanceOpening(Case& c) {
  auto at = c.caller->received().find(kPause, c.mark);
  if (at == std::string::npos)
    return;
  c.mark = at + kPause.size();
  c.caller->type("\r");
  if (++c.pausesAnswered == 3)
    c.stage = Stage::kEntering;
}

void quit(Case& c, SteadyClock::time_point now) {
  c.quitTyped = now;
  c.bytesAtQuit = c.caller->received().size();
  c.stage = Stage::kQuitting;
  c.playfield.finish(seconds(now - c.playStart));
}

void typeNextKey(Case& c, SteadyClock::time_point now) {
  const bool fire = aiming ? c.slot % 2 == 1 : c.slot % 4 == 3;
  ++c.slot;
  if (fire) {
    c.caller->type(" ");
    ++c.firesTyped;
  } else {
    c.lastTurn = -c.lastTurn;
    c.caller->type(c.lastTurn > 0 ? ">" : "<");
    c.pendingTurns.push_back({now, c.lastTurn});
    ++c.turnsTyped;
  }
  if (!aiming)
    c.nextKey += kKeyInterval;
  else
    c.nextKey += fire ? kAimWatch : kAimTurn;
}

void advancePlaying(Case& c, SteadyClock::time_point now, std::chrono::seconds play) {
  if (rowHas(c.caller->screen(), kPromptRow, kAnotherMission)) {
    // The round ended by itself (its time or its torpedoes ran out).
    c.endedByItself = true;
    quit(c, now);
    return;
  }
  // A level won pauses for ENTER before the next one.
  if (auto at = c.caller->received().find(kPause, c.mark); at != std::string::npos) {
    c.mark = at + kPause.size();
    c.caller->type("\r");
  }
  if (now - c.playStart >= play) {
    c.caller->type("Q");
    quit(c, now);
  } else if (now >= c.nextKey) {
    typeNextKey(c, now);
  }
}

// Takes the case's visit one step further on what the caller's screen shows now.
void advance(Case& c, SteadyClock::time_point now, std::chrono::seconds play) {
  const LocalScreen& screen = c.caller->screen();
  switch (c.stage) {
    case Stage::kOpening:
      advanceOpening(c);
      break;
    case Stage::kEntering:
      if (turretShown(screen) != 0)
        startPlay(c, now);
      break;
    case Stage::kPlaying:
      advancePlaying(c, now, play);
      break;
    case Stage::kQuitting:
      if (rowHas(screen, kPromptRow, kAnotherMission)) {
        c.promptShown = now;
        c.caller->type("N");
        c.stage = Stage::kHighScores;
      }
      break;
    case Stage::kHighScores:
      if (rowHas(screen, kPromptRow, kSeeHighScores)) {
        c.caller->type("N");
        c.stage = Stage::kClosing;
      }
      break;
    case Stage::kClosing:
    case Stage::kDone:
      break;
  }
  if (c.stage == Stage::kClosing && !c.caller->open()) {
    for (int row = 1; row <= 24; ++row)
      c.closingWhole = c.closingWhole || rowHas(screen, row, kClosing);
    c.exitStatus = c.caller->reap(5s);
    c.stage = Stage::kDone;
  }
}

// Reads each case's line as far as it carries by now and watches the caller's screen.
void takeAndWatch(Case& c, SteadyClock::time_point now) {
  if (c.caller->take(now) == 0)
    return;
  if (c.stage == Stage::kEntering || c.stage == Stage::kPlaying || c.stage == Stage::kQuitting) {
    watchTurret(c, now);
    // The timer's pace is taken over the play itself.
    if (c.stage == Stage::kPlaying) {
      watchTimer(c, now);
      const LocalScreen& screen = c.caller->screen();
      c.playfield.look(screen, scoreShown(screen), seconds(now - c.playStart));
    }
  }
}

// Waits for output on the lines with no limit, or for the throttled lines' next tick.
void waitForLines(const std::vector<Case>& cases) {
  std::vector<pollfd> fds;
  for (const Case& c : cases) {
    if (c.stage != Stage::kDone && !c.caller->throttled() && c.caller->open())
      fds.push_back(pollfd{c.caller->fd(), POLLIN, 0});
  }
  ::poll(fds.data(), fds.size(), static_cast<int>(ThrottledCaller::kTick.count()));
}

void runCases(std::vector<Case>& cases, std::chrono::seconds play) {
  const auto limit = SteadyClock::now() + play + 180s;
  auto running = [&] {
    return std::any_of(cases.begin(), cases.end(),
                       [](const Case& c) { return c.stage != Stage::kDone; });
  };
  while (running() && SteadyClock::now() < limit) {
    waitForLines(cases);
    for (Case& c : cases) {
      if (c.stage == Stage::kDone)
        continue;
      auto now = SteadyClock::now();
      takeAndWatch(c, now);
      advance(c, now, play);
    }
  }
  for (Case& c : cases) {
    if (c.stage != Stage::kDone) {
      std::fprintf(stderr, "%s: stuck in stage %d; killed\n", c.name.c_str(),
                   static_cast<int>(c.stage));
      c.exitStatus = c.caller->reap(0ms);
    }
  }
}

bool parseCase(const std::string& word, Case& c) {
  c.name = word;
  if (word == "fast") {
    c.lineSpeed = 0;
    c.namedSpeed = 38400;
    return true;
  }
  auto colon = word.find(':');
  c.lineSpeed = std::atoi(word.substr(0, colon).c_str());
  c.namedSpeed =
      colon == std::string::npos ? c.lineSpeed : std::atoi(word.substr(colon + 1).c_str());
  return c.lineSpeed > 0 && c.namedSpeed > 0;
}

// Units fallen a second; with too few values seen, from the first fall the caller saw to
// the last; with fewer
// than two falls, what the play time bounds it by (a negative figure: "less than").
double timerPace(const Case& c) {
  // Past the first seconds, which carry the round's opening screen on a slow line: the
  // slope of the values seen against time, which the line's varying delay barely moves.
  double n = 0, st = 0, sv = 0, stt = 0, stv = 0;
  for (const auto& [t, v] : c.timerSeen) {
    if (t < kSettleSeconds)
      continue;
    n += 1;
    st += t;
    sv += v;
    stt += t * t;
    stv += t * v;
  }
  if (n >= 3 && n * stt - st * st > 0)
    return -(n * stv - st * sv) / (n * stt - st * st);
  double span = seconds(c.lastFall - c.firstFall);
  if (c.timerFalls >= 2 && span > 0)
    return c.fallenSinceFirstFall / span;
  return -(c.timerFalls + 1) / seconds(c.quitTyped - c.playStart);
}

// The timer's pace while it runs: as timerPace, against the play time less the holds of the
// hits seen before each value, so that games with more hits than others compare with the
// door's own pace. 0 with too few values.
double runningPace(const Case& c) {
  double n = 0, st = 0, sv = 0, stt = 0, stv = 0;
  for (const auto& [seen, v] : c.timerSeen) {
    if (seen < kSettleSeconds)
      continue;
    const auto hitsBefore =
        std::lower_bound(c.hitsSeen.begin(), c.hitsSeen.end(), seen) - c.hitsSeen.begin();
    const double t = seen - kHoldSeconds * static_cast<double>(hitsBefore);
    n += 1;
    st += t;
    sv += v;
    stt += t * t;
    stv += t * v;
  }
  if (n < 3 || n * stt - st * st <= 0)
    return 0;
  return -(n * stv - st * sv) / (n * stt - st * st);
}

// The timer's redraws the line carried during play, a second: the frames the door sent
// whole (a door that sends only what changed sends fewer).
double timerDrawsPerSecond(const Case& c) {
  const std::string& bytes = c.caller->received();
  int draws = 0;
  for (auto at = bytes.find(kTimerPlace, c.bytesAtPlayStart); at < c.bytesAtQuit;
       at = bytes.find(kTimerPlace, at + 1)) {
    ++draws;
  }
  return draws / seconds(c.quitTyped - c.playStart);
}

double percentile(std::vector<double> values, double share) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
  return values[at];
}

std::string exitText(int status) {
  if (status < 0)
    return "killed";
  if (WIFEXITED(status))
    return "code " + std::to_string(WEXITSTATUS(status));
  return "signal " + std::to_string(WTERMSIG(status));
}

// The shot at `share` of the way from the fewest rows seen (against the rows flown) to
// the most, as "seen/flown"; "-" with no shots.
std::string seenOfFlown(std::vector<ShotSeen> shots, double share) {
  if (shots.empty())
    return "-";
  std::sort(shots.begin(), shots.end(), [](const ShotSeen& a, const ShotSeen& b) {
    return a.rowsSeen * b.rowsFlown < b.rowsSeen * a.rowsFlown;
  });
  auto at = static_cast<std::size_t>(share * static_cast<double>(shots.size() - 1) + 0.5);
  return std::to_string(shots[at].rowsSeen) + "/" + std::to_string(shots[at].rowsFlown);
}

// The second table: what the caller saw of the torpedo and the vessels during play.
void printPlayfieldReport(const std::vector<Case>& cases) {
  std::printf("\n%-11s | %-33s | %-24s | %-14s | %s\n", "line", "torpedo rows seen a shot",
              "vessel lag (ms)", "torn lanes", "during play");
  std::printf("%-11s | %5s %5s %6s %6s %7s | %9s %7s %6s | %5s %8s | %s\n", "", "fired", "shots",
              "median", "fewest", ">=half", "crossings", "longest", "median", "count", "longest",
              "bytes/s");
  for (const Case& c : cases) {
    if (c.quitTyped == SteadyClock::time_point{}) {
      std::printf("%-11s | never reached play\n", c.name.c_str());
      continue;
    }
    // Torpedo: the shots the screen showed (gun empty to armed again), of the fire keys
    // typed; the median and the fewest of rows seen against rows flown, and the share of
    // shots seen on at least half their rows.
    const auto& shots = c.playfield.shots.shots();
    const auto halfSeen = std::count_if(shots.begin(), shots.end(), [](const ShotSeen& shot) {
      return 2 * shot.rowsSeen >= shot.rowsFlown;
    });
    char half[16] = "-";
    if (!shots.empty())
      std::snprintf(half, sizeof half, "%.0f%%",
                    100.0 * static_cast<double>(halfSeen) / static_cast<double>(shots.size()));
    // Vessels: over the crossings of two or more whole sightings, the longest lag of any
    // and the median of each crossing's longest.
    const auto& lags = c.playfield.vessels.longestLags();
    // Torn lanes: how many torn states showed, and the longest one stood.
    const auto& torn = c.playfield.torn;
    const double playSeconds = seconds(c.quitTyped - c.playStart);
    const double bytesPerSecond =
        static_cast<double>(c.bytesAtQuit - c.bytesAtPlayStart) / playSeconds;
    std::printf("%-11s | %5d %5zu %6s %6s %7s | %9zu %7.0f %6.0f | %5d %8.0f | %.0f\n",
                c.name.c_str(), c.firesTyped, shots.size(), seenOfFlown(shots, 0.5).c_str(),
                seenOfFlown(shots, 0.0).c_str(), half, lags.size(), 1000 * percentile(lags, 1.0),
                1000 * percentile(lags, 0.5), torn.count(), 1000 * torn.longest(), bytesPerSecond);
  }
  std::printf(
      "torpedo rows seen a shot: a shot runs from the screen first showing the turret's gun\n"
      "empty to it showing armed again; its rows seen are the rows 2-21 a torpedo cell showed\n"
      "on meanwhile, its rows flown 10, or 20 down to the lane an explosion showed on (a hit\n"
      "whose explosion never showed: down to the lane the vessel was last seen whole on).\n"
      "fired: fire keys typed; >=half: the shots seen on at least half their rows.\n"
      "vessel lag: for each crossing (the whole sightings of one vessel moving one way), the\n"
      "longest time a sighting stood after the game had moved the vessel there, the game's\n"
      "time taken from the crossing's least delayed sighting: the line's base delay is left\n"
      "out, and a screen showing every frame shows 75. longest over all crossings; median of\n"
      "each crossing's longest.\n"
      "torn lanes: a lane showing more cells than its vessel is wide, two kinds of vessel, or\n"
      "cells with a gap (the torpedo not counted, nor a lane while an explosion shows on it);\n"
      "count of torn states, and the longest time one stood, from the sample it was first\n"
      "seen in to the sample it was gone in.\n");
}

void printReport(const std::vector<Case>& cases, std::chrono::seconds play, double wallSeconds) {
  double fastPace = 0;
  for (const Case& c : cases) {
    if (c.lineSpeed == 0)
      fastPace = timerPace(c);
  }
  std::printf("%lld s of play a case, %zu cases side by side, %.1f s in all\n",
              static_cast<long long>(play.count()), cases.size(), wallSeconds);
  if (!cases.empty()) {
    std::printf("line buffers: door's send %d bytes, caller's receive %d bytes\n",
                cases.front().caller->sendBufferBytes(),
                cases.front().caller->receiveBufferBytes());
  }
  std::printf("%-11s %-5s | %-23s | %-17s | %-15s | %-24s | %-9s | %s\n", "line", "DOOR.", "timer",
              "less hits' holds", "during play", "turn key to screen (ms)", "Q to",
              "closing lines,");
  std::printf("%-11s %-5s | %6s %7s %8s | %4s %12s | %7s %7s | %7s %7s %8s | %-9s | %s\n", "",
              "SYS", "units/s", "of fast", "draws/s", "hits", "of the door", "bytes/s", "/frame",
              "median", "slowest", "answered", "prompt s", "exit");
  for (const Case& c : cases) {
    if (c.quitTyped == SteadyClock::time_point{}) {
      std::printf("%-11s %5d | never reached play\n", c.name.c_str(), c.namedSpeed);
      continue;
    }
    double playSeconds = seconds(c.quitTyped - c.playStart);
    double bytesPerSecond = static_cast<double>(c.bytesAtQuit - c.bytesAtPlayStart) / playSeconds;
    double pace = timerPace(c);
    char paceText[16];
    std::snprintf(paceText, sizeof paceText, pace < 0 ? "<%.3f" : "%.3f", std::abs(pace));
    char share[16] = "-";
    if (fastPace > 0)
      std::snprintf(share, sizeof share, pace < 0 ? "<%.1f%%" : "%.1f%%",
                    100.0 * std::abs(pace) / fastPace);
    char answered[16];
    std::snprintf(answered, sizeof answered, "%zu/%d", c.keyDelaysMs.size(), c.turnsTyped);
    char prompt[16] = "never";
    if (c.promptShown != SteadyClock::time_point{})
      std::snprintf(prompt, sizeof prompt, "%.2f", seconds(c.promptShown - c.quitTyped));
    char ofDoor[16] = "-";
    if (const double running = runningPace(c); running > 0)
      std::snprintf(ofDoor, sizeof ofDoor, "%.1f%%", 100.0 * running / kDoorPace);
    std::printf(
        "%-11s %5d | %7s %7s %8.1f | %4zu %12s | %7.0f %7.1f | %7.0f %7.0f %8s | %-9s | %s, "
        "%s%s\n",
        c.name.c_str(), c.namedSpeed, paceText, share, timerDrawsPerSecond(c), c.hitsSeen.size(),
        ofDoor, bytesPerSecond, bytesPerSecond * kFrameSeconds, percentile(c.keyDelaysMs, 0.5),
        percentile(c.keyDelaysMs, 1.0), answered, prompt, c.closingWhole ? "whole" : "MISSING",
        exitText(c.exitStatus).c_str(), c.endedByItself ? " (the round ended before Q)" : "");
  }
  std::printf(
      "timer: units it fell a second on the caller's screen (the door's pace is 1.333: a unit\n"
      "is 10 frames of 75 ms, and a hit's explosion holds it 5 frames), and its redraws a\n"
      "second (13.3 when every frame is sent). Play runs from the turret's first showing to Q;\n"
      "the timer's pace is taken over the first level.\n"
      "less hits' holds: the hits the caller saw, and the timer's pace against the play time\n"
      "less their holds, as a share of the door's 1.333.\n");
  printPlayfieldReport(cases);
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  if (argc > 1 && std::string_view(argv[1]) == "aim") {
    aiming = true;
    --argc;
    ++argv;
  }
  const std::chrono::seconds play(argc > 1 ? std::atoi(argv[1]) : 20);
  std::vector<std::string> words;
  for (int i = 2; i < argc; ++i)
    words.emplace_back(argv[i]);
  if (words.empty())
    words = {"2400", "9600", "19200", "38400", "9600:38400", "fast"};
  if (play.count() <= 0) {
    std::fprintf(stderr, "usage: slow_line_play [aim] [seconds of play] [speeds...]\n");
    return 2;
  }

  std::vector<Case> cases(words.size());
  for (std::size_t i = 0; i < words.size(); ++i) {
    Case& c = cases[i];
    if (!parseCase(words[i], c)) {
      std::fprintf(stderr, "not a speed: %s (bits a second, LINE:NAMED or fast)\n",
                   words[i].c_str());
      return 2;
    }
    c.caller = std::make_unique<ThrottledCaller>(c.lineSpeed);
    // A fast line is a network connection with the system's usual buffers.
    if (!c.caller->start(doorUnderTest(QUORVAN_BINARY), c.namedSpeed, std::to_string(i),
                         c.lineSpeed > 0)) {
      std::fprintf(stderr, "could not start the door for %s\n", c.name.c_str());
      return 1;
    }
  }
  const auto begin = SteadyClock::now();
  runCases(cases, play);
  printReport(cases, play, seconds(SteadyClock::now() - begin));
  bool allClean = std::all_of(cases.begin(), cases.end(), [](const Case& c) {
    return c.exitStatus >= 0 && WIFEXITED(c.exitStatus) && WEXITSTATUS(c.exitStatus) == 0;
  });
  return allClean ? 0 : 1;
}
