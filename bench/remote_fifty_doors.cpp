// Fifty doors at once, each with its caller on a socket pair and started with /FD, driven
// through a scripted visit by one test-side loop: terminal detection (answered), the
// opening pages, a stretch of play with keys, a quit, an idle spell at the another-game
// prompt, and the closing screen. Some doors are sent SIGTERM in the middle of play
// instead, as a BBS front end hangs up. Prints the CPU each door used, the CPU used while
// idle at the prompt, the frame period the callers saw and how fast a terminated door
// ended. The frame period is measured from the count-down timer, which every frame of
// play redraws; an explosion holds the timer for its five delay units.
//
// Doors started in the same second play the same game (the level's seed is the time of
// day), so a whole batch may win a level during play and sit at its summary's pause. The
// loop answers every prompt a caller would, in every stage: a pause with ENTER, the
// another-game and high-score questions with N. A quit key a pause took is typed again
// once play resumes. A door still running at the time limit has its last screen printed.
//
//   remote_fifty_doors [doors] [play seconds] [idle seconds]
//   (QUORVAN_DOOR=path measures another build of the door)
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/door_on_a_line.h"
#include "terminal/local_screen.h"
#include "testing/door_process.h"

namespace {

using Clock = std::chrono::steady_clock;
using quorvan::bench::doorUnderTest;
using quorvan::bench::doorWithFd;
using quorvan::bench::makeDoorDirectory;
using namespace std::chrono_literals;

const std::string kTimerAddress = "\x1b[1;35f";  // the count-down timer, drawn every frame
const std::string kPause = "to Continue";
const std::string kAnotherGame = "Accept Another Mission";
const std::string kHighScores = "Would You Like To See The High Scores";

enum class Stage { kOpening, kPlaying, kIdle, kHighScores, kClosing, kTerminated, kDone };

const char* stageName(Stage stage) {
  switch (stage) {
    case Stage::kOpening:
      return "opening";
    case Stage::kPlaying:
      return "playing";
    case Stage::kIdle:
      return "quit, at or awaiting the another-game prompt";
    case Stage::kHighScores:
      return "declined another game, awaiting the high-score question";
    case Stage::kClosing:
      return "closing";
    case Stage::kTerminated:
      return "terminated";
    case Stage::kDone:
      return "done";
  }
  return "?";
}

// The prompts the script answers.
enum class Shown { kNothing, kPause, kAnotherGame, kHighScores };

struct Door {
  int index = 0;
  pid_t pid = -1;
  int fd = -1;
  std::string dir;
  std::string received;
  std::size_t mark = 0;             // prompts before it are answered
  std::size_t promptsSearched = 0;  // no prompt starts between the mark and here
  Stage stage = Stage::kOpening;
  int openingPauses = 0;
  Clock::time_point stageStart;
  Clock::time_point nextKey;
  int keyIndex = 0;
  // The timer's redraws seen while playing, one list per stretch of play: a level's end
  // pauses play, and the time at the pause is no frame period.
  std::vector<std::vector<Clock::time_point>> frameRuns;
  bool awaitingPlay = false;     // a level's pause answered in play; no keys until it resumes
  bool quitAgainOnPlay = false;  // a pause answered after the quit key, which it may have taken
  bool playResumedAfterQuit = false;
  int levelPausesInPlay = 0;
  int pausesAfterQuit = 0;
  int quitKeysAgain = 0;
  double idleCpuMs = -1;
  double cpuAtPromptMs = 0;
  double totalCpuMs = 0;
  double terminateLatencyMs = -1;
  Clock::time_point terminatedAt;
  int exitStatus = -1;
  bool terminateInPlay = false;
};

double cpuMs(pid_t pid) {
  return quorvan::testing::cpuTimeOf(pid).count();
}

void type(Door& door, const std::string& bytes) {
  [[maybe_unused]] ssize_t ignored = ::write(door.fd, bytes.data(), bytes.size());
}

bool start(Door& door) {
  door.dir = makeDoorDirectory("bench", std::to_string(door.index), 38400);
  const auto started =
      quorvan::testing::startDoorOnSocketPair(doorWithFd(doorUnderTest(QUORVAN_BINARY), door.dir));
  door.pid = started.pid;
  door.fd = started.peer;
  if (door.fd >= 0)
    fcntl(door.fd, F_SETFL, O_NONBLOCK);
  door.stageStart = Clock::now();
  return door.pid > 0;
}

// The first prompt the door showed after its mark; moves the mark past it.
Shown nextPrompt(Door& door) {
  struct Prompt {
    Shown what;
    const std::string* text;
  };
  static const Prompt kPrompts[] = {{Shown::kPause, &kPause},
                                    {Shown::kAnotherGame, &kAnotherGame},
                                    {Shown::kHighScores, &kHighScores}};
  static const std::size_t kLongest =
      std::max({kPause.size(), kAnotherGame.size(), kHighScores.size()});
  Shown first = Shown::kNothing;
  std::size_t firstAt = std::string::npos;
  std::size_t end = 0;
  const std::size_t from = std::max(door.mark, door.promptsSearched);
  for (const Prompt& prompt : kPrompts) {
    auto at = door.received.find(*prompt.text, from);
    if (at < firstAt) {
      firstAt = at;
      first = prompt.what;
      end = at + prompt.text->size();
    }
  }
  if (first != Shown::kNothing) {
    door.mark = end;
  } else if (door.received.size() >= kLongest) {
    // Play sends much between two prompts: search it once, but for a prompt's start.
    door.promptsSearched = door.received.size() - kLongest + 1;
  }
  return first;
}

// Calls `found` for each `text` in the door's output that ends after its first `before`
// bytes: once for each, also when a read split it.
template <typename Found>
void forEachNew(const Door& door, std::size_t before, const std::string& text, Found found) {
  std::size_t from = before >= text.size() ? before - text.size() + 1 : 0;
  for (auto at = door.received.find(text, from); at != std::string::npos;
       at = door.received.find(text, at + text.size())) {
    found();
  }
}

// A redraw of the timer: a frame while playing; after the quit key, play going on.
void noteFrame(Door& door, Clock::time_point now) {
  if (door.stage == Stage::kPlaying) {
    door.frameRuns.back().push_back(now);
    door.awaitingPlay = false;
  } else if (door.stage == Stage::kIdle && door.quitAgainOnPlay) {
    door.playResumedAfterQuit = true;
  }
}

void take(Door& door, const char* data, std::size_t size, Clock::time_point now) {
  const std::size_t before = door.received.size();
  door.received.append(data, size);
  forEachNew(door, before, "\x1b[6n", [&door] { type(door, "\x1b[24;80R"); });
  forEachNew(door, before, kTimerAddress, [&door, now] { noteFrame(door, now); });
}

// When each door sent SIGTERM exited, noted by a thread of its own as it happens: the
// loop that drives a thousand doors may take a while to read the end of a door's line.
class ExitWatch {
 public:
  explicit ExitWatch(std::size_t doors) : exitedAt_(doors) {
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    stop_ = eventfd(0, EFD_CLOEXEC);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = kStop;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, stop_, &event);
    thread_ = std::thread([this] { run(); });
  }
  ~ExitWatch() {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t ignored = ::write(stop_, &one, sizeof one);
    thread_.join();
    ::close(stop_);
    ::close(epoll_);
  }
  ExitWatch(const ExitWatch&) = delete;
  ExitWatch& operator=(const ExitWatch&) = delete;

  // Watches door `index`, process `pid`, for its exit.
  void watch(int index, pid_t pid) {
    int process = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (process < 0)
      return;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = static_cast<std::uint64_t>(index);
    epoll_ctl(epoll_, EPOLL_CTL_ADD, process, &event);
    std::lock_guard lock(mutex_);
    processes_.push_back(process);
  }
  // Whether exits are noted at a real-time priority (root only): else a busy machine may
  // note them late.
  bool realTime() const { return realTime_; }
  // When door `index` exited, if it was watched and has.
  std::optional<Clock::time_point> exitedAt(int index) {
    std::lock_guard lock(mutex_);
    return exitedAt_[static_cast<std::size_t>(index)];
  }

 private:
  static constexpr std::uint64_t kStop = ~std::uint64_t{0};
  void run() {
    // At a real-time priority the watcher wakes the moment a door exits, so its own wait for
    // the CPU among a thousand busy doors is not counted as the door's.
    const sched_param realTime{.sched_priority = 1};
    realTime_ = pthread_setschedparam(pthread_self(), SCHED_FIFO, &realTime) == 0;
    epoll_event events[64];
    for (;;) {
      int n = epoll_wait(epoll_, events, 64, -1);
      const auto now = Clock::now();
      std::lock_guard lock(mutex_);
      for (int i = 0; i < n; ++i) {
        if (events[i].data.u64 == kStop) {
          for (int process : processes_)
            ::close(process);
          return;
        }
        auto& at = exitedAt_[events[i].data.u64];
        if (!at)
          at = now;
      }
    }
  }
  int epoll_ = -1;
  int stop_ = -1;
  std::atomic<bool> realTime_{false};
  std::mutex mutex_;
  std::vector<std::optional<Clock::time_point>> exitedAt_;
  std::vector<int> processes_;
  std::thread thread_;
};

ExitWatch* exitWatch = nullptr;

void reap(Door& door, Clock::time_point now) {
  rusage usage{};
  if (const auto status =
          quorvan::testing::waitForExit(door.pid, quorvan::testing::kUntilItEnds, &usage)) {
    door.exitStatus = *status;
    door.totalCpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                      (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
  }
  if (door.stage == Stage::kTerminated) {
    const auto exited = exitWatch != nullptr ? exitWatch->exitedAt(door.index) : std::nullopt;
    door.terminateLatencyMs =
        std::chrono::duration<double, std::milli>(exited.value_or(now) - door.terminatedAt).count();
  }
  door.stage = Stage::kDone;
  ::close(door.fd);
  door.fd = -1;
}

void startPlaying(Door& door, Clock::time_point now) {
  door.stage = Stage::kPlaying;
  door.stageStart = now;
  door.nextKey = now + 400ms;
  door.frameRuns.emplace_back();
}

// At the another-game prompt: the idle spell starts once the prompt settled.
void reachPrompt(Door& door, Clock::time_point now) {
  door.stage = Stage::kIdle;
  door.stageStart = now;
  door.cpuAtPromptMs = -1;
  door.quitAgainOnPlay = false;
}

// ENTER, whatever the stage; the opening's third pause starts play, a pause in play is a
// level's end, and a pause after the quit key may have taken the key.
void answerPause(Door& door, Clock::time_point now) {
  type(door, "\r");
  switch (door.stage) {
    case Stage::kOpening:
      if (++door.openingPauses == 3)
        startPlaying(door, now);
      break;
    case Stage::kPlaying:
      ++door.levelPausesInPlay;
      door.awaitingPlay = true;
      door.frameRuns.emplace_back();
      break;
    case Stage::kIdle:
      if (door.stageStart == Clock::time_point{}) {
        ++door.pausesAfterQuit;
        door.quitAgainOnPlay = true;
        door.playResumedAfterQuit = false;
      }
      break;
    default:
      break;
  }
}

void answer(Door& door, Shown shown, Clock::time_point now) {
  switch (shown) {
    case Shown::kPause:
      answerPause(door, now);
      break;
    case Shown::kAnotherGame:
      // In play the game ended by itself; after the quit key the prompt is awaited. A
      // prompt shown again (a key it took was no answer) is answered by the N to come.
      if (door.stage == Stage::kPlaying ||
          (door.stage == Stage::kIdle && door.stageStart == Clock::time_point{})) {
        reachPrompt(door, now);
      }
      break;
    case Shown::kHighScores:
      if (door.stage == Stage::kHighScores) {
        type(door, "N");
        door.stage = Stage::kClosing;
      }
      break;
    case Shown::kNothing:
      break;
  }
}

// Ends play when its time is up: SIGTERM for the doors a front end hangs up on, the quit
// key for the others.
void endPlay(Door& door) {
  if (door.terminateInPlay) {
    if (exitWatch != nullptr)
      exitWatch->watch(door.index, door.pid);
    door.terminatedAt = Clock::now();
    kill(door.pid, SIGTERM);
    door.stage = Stage::kTerminated;
  } else {
    type(door, "Q");
    door.stage = Stage::kIdle;  // waits for the prompt first
    door.stageStart = {};
  }
}

// Types a key every 400 ms while the game plays, until the play time is up.
void stepPlaying(Door& door, Clock::time_point now, std::chrono::seconds play) {
  if (now - door.stageStart >= play) {
    endPlay(door);
  } else if (!door.awaitingPlay && now >= door.nextKey) {
    static const char* const kKeys[] = {">", " ", "<", " ", ".", " ", ","};
    type(door, kKeys[door.keyIndex++ % 7]);
    door.nextKey = now + 400ms;
  }
}

// Before the prompt: types the quit key again when a pause took it and play resumed.
// At the prompt: reads the CPU once it settled and again after the idle spell, then
// declines another game.
void stepIdle(Door& door, Clock::time_point now, std::chrono::seconds idle) {
  if (door.stageStart == Clock::time_point{}) {
    if (door.playResumedAfterQuit) {
      type(door, "Q");
      ++door.quitKeysAgain;
      door.quitAgainOnPlay = false;
      door.playResumedAfterQuit = false;
    }
    return;
  }
  if (door.cpuAtPromptMs < 0 && now - door.stageStart >= 500ms) {
    door.cpuAtPromptMs = cpuMs(door.pid);
    door.stageStart = now;
  } else if (door.cpuAtPromptMs >= 0 && now - door.stageStart >= idle) {
    door.idleCpuMs = cpuMs(door.pid) - door.cpuAtPromptMs;
    type(door, "N");
    door.stage = Stage::kHighScores;
  }
}

// Takes the door's visit one step further: answers what it has shown so far, then what
// the time asks for.
void advance(Door& door, Clock::time_point now, std::chrono::seconds play,
             std::chrono::seconds idle) {
  for (Shown shown = nextPrompt(door); shown != Shown::kNothing; shown = nextPrompt(door))
    answer(door, shown, now);
  if (door.stage == Stage::kPlaying)
    stepPlaying(door, now, play);
  else if (door.stage == Stage::kIdle)
    stepIdle(door, now, idle);
}

struct Summary {
  double min = 0, max = 0, mean = 0;
  int count = 0;
};
Summary summarise(std::vector<double> values) {
  Summary s;
  if (values.empty())
    return s;
  std::sort(values.begin(), values.end());
  s.min = values.front();
  s.max = values.back();
  double total = 0;
  for (double v : values)
    total += v;
  s.mean = total / static_cast<double>(values.size());
  s.count = static_cast<int>(values.size());
  return s;
}
void print(const char* what, const Summary& s, const char* unit) {
  std::printf("%-44s n=%-3d mean %8.1f  min %8.1f  max %8.1f %s\n", what, s.count, s.mean, s.min,
              s.max, unit);
}

// How long to play and idle, and how many doors: from the command line.
struct Run {
  int doorCount = 50;
  std::chrono::seconds play{15};
  std::chrono::seconds idle{10};
};

Run readRun(int argc, char** argv) {
  Run run;
  run.doorCount = argc > 1 ? std::atoi(argv[1]) : 50;
  run.play = std::chrono::seconds(argc > 2 ? std::atoi(argv[2]) : 15);
  run.idle = std::chrono::seconds(argc > 3 ? std::atoi(argv[3]) : 10);
  return run;
}

// Starts every door; one in five is to be sent SIGTERM in play. False when one would not
// start.
bool startDoors(std::vector<Door>& doors) {
  for (std::size_t i = 0; i < doors.size(); ++i) {
    doors[i].index = static_cast<int>(i);
    doors[i].terminateInPlay = i % 5 == 0;
    if (!start(doors[i])) {
      std::fprintf(stderr, "could not start door %d\n", doors[i].index);
      return false;
    }
  }
  return true;
}

// Waits until some door has output or has ended, or 50 ms pass.
void waitForOutput(const std::vector<Door>& doors) {
  std::vector<pollfd> fds;
  for (const auto& door : doors) {
    if (door.fd >= 0)
      fds.push_back(pollfd{door.fd, POLLIN, 0});
  }
  ::poll(fds.data(), fds.size(), 50);
}

// Takes all the door's output waiting now; reaps the door when its line closed. Returns
// whether the door ended.
bool readDoor(Door& door, Clock::time_point now) {
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(door.fd, buffer, sizeof buffer);
    if (n > 0) {
      take(door, buffer, static_cast<std::size_t>(n), now);
      continue;
    }
    if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      reap(door, Clock::now());
      return true;
    }
    return false;
  }
}

// Reads, answers and drives every door through its visit until all have ended or the
// time limit passes.
void pumpUntilDone(std::vector<Door>& doors, const Run& run, Clock::time_point limit) {
  std::size_t running = doors.size();
  while (running > 0 && Clock::now() < limit) {
    waitForOutput(doors);
    auto now = Clock::now();
    for (auto& door : doors) {
      if (door.fd < 0)
        continue;
      if (readDoor(door, now))
        --running;
      if (door.fd >= 0)
        advance(door, now, run.play, run.idle);
    }
  }
}

// Bytes as a C string literal would show them.
std::string escaped(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (byte < 32 || byte >= 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

// What the caller of a door the loop gave up on sees: everything the door sent, replayed
// through the ANSI screen, then the stage and the door's last bytes.
void printLastScreen(const Door& door) {
  quorvan::LocalScreen screen;
  screen.write(door.received);
  std::fprintf(stderr, "door %d gave up on in stage %d (%s); its last screen:\n", door.index,
               static_cast<int>(door.stage), stageName(door.stage));
  for (int row = 1; row <= quorvan::LocalScreen::kRows; ++row) {
    std::string text = screen.rowText(row);
    for (char& c : text) {
      auto byte = static_cast<unsigned char>(c);
      if (byte < 32 || byte >= 127)
        c = '.';  // a PC glyph
    }
    std::fprintf(stderr, "  %2d|%s|\n", row, text.c_str());
  }
  std::size_t tail = std::min<std::size_t>(door.received.size(), 200);
  std::fprintf(
      stderr, "  last %zu bytes: \"%s\"\n", tail,
      escaped(std::string_view(door.received).substr(door.received.size() - tail)).c_str());
}

// Kills the doors still running at the time limit, showing each one's last screen, and
// removes every door's directory.
void cleanUp(std::vector<Door>& doors) {
  for (auto& door : doors) {
    if (door.fd >= 0) {
      printLastScreen(door);
      quorvan::testing::killAndReap(door.pid);
    }
    std::error_code ignored;
    std::filesystem::remove_all(door.dir, ignored);
  }
}

// What the report shows, gathered from all the doors.
struct Figures {
  std::vector<double> cpu, idleCpu, period, medianGap, worstGap, latency;
  int cleanExits = 0;
  int levelPausesInPlay = 0, doorsWithLevelPauses = 0, pausesAfterQuit = 0, quitKeysAgain = 0;
};

bool exitedCleanly(const Door& door) {
  return door.exitStatus >= 0 && WIFEXITED(door.exitStatus) && WEXITSTATUS(door.exitStatus) == 0;
}

// The door's frame period, its median and its longest gap between two frames, when it
// played long enough to tell. Gaps are taken within each stretch of play only, so the
// time a level's pause held the game is not counted.
void addFramePacing(const Door& door, Figures& figures) {
  double span = 0;
  std::vector<double> gaps;
  for (const auto& run : door.frameRuns) {
    // Skip a stretch's first frames: the doors start their rounds at slightly different
    // times, and a level starts with its set-up.
    if (run.size() <= 6)
      continue;
    span += std::chrono::duration<double, std::milli>(run.back() - run[5]).count();
    for (std::size_t i = 6; i < run.size(); ++i) {
      gaps.push_back(std::chrono::duration<double, std::milli>(run[i] - run[i - 1]).count());
    }
  }
  if (gaps.size() < 15)
    return;
  figures.period.push_back(span / static_cast<double>(gaps.size()));
  std::sort(gaps.begin(), gaps.end());
  figures.medianGap.push_back(gaps[gaps.size() / 2]);
  figures.worstGap.push_back(gaps.back());
}

Figures gatherFigures(const std::vector<Door>& doors) {
  Figures figures;
  for (const auto& door : doors) {
    if (exitedCleanly(door))
      ++figures.cleanExits;
    figures.cpu.push_back(door.totalCpuMs);
    if (door.idleCpuMs >= 0)
      figures.idleCpu.push_back(door.idleCpuMs);
    if (door.terminateLatencyMs >= 0)
      figures.latency.push_back(door.terminateLatencyMs);
    addFramePacing(door, figures);
    figures.levelPausesInPlay += door.levelPausesInPlay;
    figures.doorsWithLevelPauses += door.levelPausesInPlay > 0 ? 1 : 0;
    figures.pausesAfterQuit += door.pausesAfterQuit;
    figures.quitKeysAgain += door.quitKeysAgain;
  }
  return figures;
}

void printEachDoorsCpu(const std::vector<Door>& doors) {
  std::printf("  each door (ms, * = terminated in play):");
  for (const auto& door : doors) {
    std::printf("%s %.0f%s", door.index % 10 == 0 ? "\n   " : "", door.totalCpuMs,
                door.terminateInPlay ? "*" : "");
  }
  std::printf("\n");
}

void printReport(const Run& run, const std::vector<Door>& doors, const Figures& figures,
                 Clock::time_point begin, bool exitsNotedAtRealTime) {
  std::printf(
      "%d doors over socket pairs, %lld s of play, %lld s idle at a prompt, %.1f s in all\n",
      run.doorCount, static_cast<long long>(run.play.count()),
      static_cast<long long>(run.idle.count()),
      std::chrono::duration<double>(Clock::now() - begin).count());
  std::printf("clean exits (code 0): %d of %d\n", figures.cleanExits, run.doorCount);
  std::printf(
      "level ends answered in play: %d (in %d doors); pauses after the quit key: %d; quit key "
      "typed again: %d\n",
      figures.levelPausesInPlay, figures.doorsWithLevelPauses, figures.pausesAfterQuit,
      figures.quitKeysAgain);
  print("CPU per door, whole visit", summarise(figures.cpu), "ms");
  printEachDoorsCpu(doors);
  char idleLabel[64];
  std::snprintf(idleLabel, sizeof idleLabel, "CPU per door while idle %llds at the prompt",
                static_cast<long long>(run.idle.count()));
  print(idleLabel, summarise(figures.idleCpu), "ms");
  print("frame period seen by the caller", summarise(figures.period), "ms");
  print("median gap between two frames", summarise(figures.medianGap), "ms");
  print("longest gap (a hit's explosion is 5 units)", summarise(figures.worstGap), "ms");
  print("SIGTERM in play to exit (write-back done)", summarise(figures.latency), "ms");
  if (!exitsNotedAtRealTime)
    std::printf("  (not root: exits noted at normal priority, late when the machine is busy)\n");
}

}  // namespace

int main(int argc, char** argv) {
  const Run run = readRun(argc, argv);
  signal(SIGPIPE, SIG_IGN);

  std::vector<Door> doors(static_cast<std::size_t>(run.doorCount));
  ExitWatch watch(doors.size());
  exitWatch = &watch;
  if (!startDoors(doors))
    return 1;
  auto begin = Clock::now();
  pumpUntilDone(doors, run, begin + run.play + run.idle + 120s);
  cleanUp(doors);
  exitWatch = nullptr;
  const bool exitsNotedAtRealTime = watch.realTime();
  const Figures figures = gatherFigures(doors);
  printReport(run, doors, figures, begin, exitsNotedAtRealTime);
  return figures.cleanExits == run.doorCount ? 0 : 1;
}
