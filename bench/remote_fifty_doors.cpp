// Fifty doors at once, each with its caller on a socket pair and started with /FD, driven
// through a scripted visit by one test-side loop: terminal detection (answered), the
// opening pages, a stretch of play with keys, a quit, an idle spell at the another-game
// prompt, and the closing screen. Some doors are sent SIGTERM in the middle of play
// instead, as a BBS front end hangs up. Prints the CPU each door used, the CPU used while
// idle at the prompt, the frame period the callers saw and how fast a terminated door
// ended. The frame period is measured from the count-down timer, which every frame of
// play redraws; an explosion holds the timer for its five delay units.
//
//   remote_fifty_doors [doors] [play seconds] [idle seconds]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const char* const kDoorSys[] = {
    "COM1:",    "38400",    "8",           "1",        "38400",    "Y",      "N",   "Y",
    "Y",        "JOHN DOE", "Springfield", "555-1234", "555-5678", "SECRET", "100", "5",
    "12-13-94", "3600",     "60",          "GR",       "24",       "N",      "",    "",
    "",         "1",        "Z",           "0",        "0",        "0",      "0",   "",
};
const std::string kTimerAddress = "\x1b[1;35f";  // the count-down timer, drawn every frame
const std::string kPause = "to Continue";
const std::string kAnotherGame = "Accept Another Mission";
const std::string kHighScores = "Would You Like To See The High Scores";

enum class Stage {
  kOpening,
  kPlaying,
  kAtPrompt,
  kIdle,
  kHighScores,
  kClosing,
  kTerminated,
  kDone
};

struct Door {
  int index = 0;
  pid_t pid = -1;
  int fd = -1;
  std::string dir;
  std::string received;
  std::size_t mark = 0;
  std::size_t scanned = 0;
  Stage stage = Stage::kOpening;
  int pausesAnswered = 0;
  Clock::time_point stageStart;
  Clock::time_point nextKey;
  int keyIndex = 0;
  std::vector<Clock::time_point> frames;
  double idleCpuMs = -1;
  double cpuAtPromptMs = 0;
  double totalCpuMs = 0;
  double terminateLatencyMs = -1;
  Clock::time_point terminatedAt;
  int exitStatus = -1;
  bool terminateInPlay = false;
};

double cpuMs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto close = text.rfind(')');
  if (close == std::string::npos)
    return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long long utime = 0, stime = 0;
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number == 14)
      utime = std::stoll(field);
    if (number == 15)
      stime = std::stoll(field);
  }
  return static_cast<double>(utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void type(Door& door, const std::string& bytes) {
  [[maybe_unused]] ssize_t ignored = ::write(door.fd, bytes.data(), bytes.size());
}

std::string makeDirectory(int index) {
  std::string dir = (std::filesystem::temp_directory_path() /
                     ("quorvan-bench-" + std::to_string(getpid()) + "-" + std::to_string(index)))
                        .string();
  std::filesystem::create_directories(dir);
  std::ofstream doorSys(dir + "/DOOR.SYS", std::ios::binary);
  for (const char* line : kDoorSys)
    doorSys << line << "\r\n";
  std::ofstream config(dir + "/door.cfg", std::ios::binary);
  config << dir << "/DOOR.SYS\r\nBench BBS\r\nSam\r\nSysop\r\nBULL.ANS\r\nBULL.TXT\r\n";
  return dir;
}

bool start(Door& door) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
    return false;
  door.dir = makeDirectory(door.index);
  door.pid = fork();
  if (door.pid == 0) {
    setsid();
    dup2(fds[1], 0);
    dup2(fds[1], 1);
    int null = ::open("/dev/null", O_WRONLY);
    dup2(null, 2);
    if (chdir(door.dir.c_str()) != 0)
      _exit(126);
    unsetenv("QUORVAN_CONSOLE");
    execl(QUORVAN_BINARY, QUORVAN_BINARY, "door.cfg", "/FD", static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(fds[1]);
  door.fd = fds[0];
  fcntl(door.fd, F_SETFL, O_NONBLOCK);
  door.stageStart = Clock::now();
  return door.pid > 0;
}

// Finds `text` after the door's mark; moves the mark past it.
bool seen(Door& door, const std::string& text) {
  auto at = door.received.find(text, door.mark);
  if (at == std::string::npos)
    return false;
  door.mark = at + text.size();
  return true;
}

void take(Door& door, const char* data, std::size_t size, Clock::time_point now) {
  door.received.append(data, size);
  // Answer cursor-position requests; count frames while playing.
  std::size_t from = door.scanned;
  for (auto at = door.received.find("\x1b[6n", from); at != std::string::npos;
       at = door.received.find("\x1b[6n", at + 4)) {
    type(door, "\x1b[24;80R");
  }
  if (door.stage == Stage::kPlaying) {
    for (auto at = door.received.find(kTimerAddress, from); at != std::string::npos;
         at = door.received.find(kTimerAddress, at + kTimerAddress.size())) {
      door.frames.push_back(now);
    }
  }
  door.scanned = door.received.size() >= 8 ? door.received.size() - 7 : 0;
}

void reap(Door& door, Clock::time_point now) {
  int status = 0;
  rusage usage{};
  if (wait4(door.pid, &status, 0, &usage) == door.pid) {
    door.exitStatus = status;
    door.totalCpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                      (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
  }
  if (door.stage == Stage::kTerminated) {
    door.terminateLatencyMs =
        std::chrono::duration<double, std::milli>(now - door.terminatedAt).count();
  }
  door.stage = Stage::kDone;
  ::close(door.fd);
  door.fd = -1;
}

// Answers the three pauses of the opening pages; play starts after the third.
void advanceOpening(Door& door, Clock::time_point now) {
  if (!seen(door, kPause))
    return;
  type(door, "\r");
  if (++door.pausesAnswered == 3) {
    door.stage = Stage::kPlaying;
    door.stageStart = now;
    door.nextKey = now + 400ms;
    door.scanned = door.received.size();
  }
}

// Ends play when its time is up: SIGTERM for the doors a front end hangs up on, the quit
// key for the others.
void endPlay(Door& door) {
  if (door.terminateInPlay) {
    kill(door.pid, SIGTERM);
    door.terminatedAt = Clock::now();
    door.stage = Stage::kTerminated;
  } else {
    type(door, "Q");
    door.stage = Stage::kIdle;  // waits for the prompt first
    door.stageStart = {};
  }
}

// Types a key every 400 ms until the play time is up or the game ends by itself.
void advancePlaying(Door& door, Clock::time_point now, std::chrono::seconds play) {
  if (seen(door, kAnotherGame)) {  // the game ended by itself
    door.stage = Stage::kAtPrompt;
    door.stageStart = now;
    door.cpuAtPromptMs = cpuMs(door.pid);
    return;
  }
  if (now - door.stageStart >= play) {
    endPlay(door);
  } else if (now >= door.nextKey) {
    static const char* const kKeys[] = {">", " ", "<", " ", ".", " ", ","};
    type(door, kKeys[door.keyIndex++ % 7]);
    door.nextKey = now + 400ms;
  }
}

// Waits for the another-game prompt, reads the CPU once it settled and again after the
// idle spell, then declines another game.
void advanceIdle(Door& door, Clock::time_point now, std::chrono::seconds idle) {
  if (door.stageStart == Clock::time_point{}) {
    if (seen(door, kAnotherGame)) {
      // Let the prompt settle before the first reading.
      door.stageStart = now;
      door.cpuAtPromptMs = -1;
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

void advanceAtPrompt(Door& door, Clock::time_point now) {
  door.stage = Stage::kIdle;
  door.stageStart = now;
  door.cpuAtPromptMs = -1;
}

void advanceHighScores(Door& door) {
  if (seen(door, kHighScores)) {
    type(door, "N");
    door.stage = Stage::kClosing;
  }
}

// Takes the door's visit one step further on what it has shown so far.
void advance(Door& door, Clock::time_point now, std::chrono::seconds play,
             std::chrono::seconds idle) {
  switch (door.stage) {
    case Stage::kOpening:
      advanceOpening(door, now);
      break;
    case Stage::kPlaying:
      advancePlaying(door, now, play);
      break;
    case Stage::kIdle:
      advanceIdle(door, now, idle);
      break;
    case Stage::kAtPrompt:
      advanceAtPrompt(door, now);
      break;
    case Stage::kHighScores:
      advanceHighScores(door);
      break;
    case Stage::kClosing:
    case Stage::kTerminated:
    case Stage::kDone:
      break;
  }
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

// Kills the doors still running at the time limit and removes every door's directory.
void cleanUp(std::vector<Door>& doors) {
  for (auto& door : doors) {
    if (door.fd >= 0) {
      std::fprintf(stderr, "door %d stuck in stage %d; killed\n", door.index,
                   static_cast<int>(door.stage));
      kill(door.pid, SIGKILL);
      waitpid(door.pid, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(door.dir, ignored);
  }
}

// What the report shows, gathered from all the doors.
struct Figures {
  std::vector<double> cpu, idleCpu, period, medianGap, worstGap, latency;
  int cleanExits = 0;
};

bool exitedCleanly(const Door& door) {
  return door.exitStatus >= 0 && WIFEXITED(door.exitStatus) && WEXITSTATUS(door.exitStatus) == 0;
}

// The door's frame period, its median and its longest gap between two frames, when it
// played long enough to tell.
void addFramePacing(const Door& door, Figures& figures) {
  if (door.frames.size() <= 20)
    return;
  // Skip the first frames: the doors start their rounds at slightly different times.
  std::vector<Clock::time_point> f(door.frames.begin() + 5, door.frames.end());
  double span = std::chrono::duration<double, std::milli>(f.back() - f.front()).count();
  figures.period.push_back(span / static_cast<double>(f.size() - 1));
  std::vector<double> gaps;
  for (std::size_t i = 1; i < f.size(); ++i) {
    gaps.push_back(std::chrono::duration<double, std::milli>(f[i] - f[i - 1]).count());
  }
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
                 Clock::time_point begin) {
  std::printf(
      "%d doors over socket pairs, %lld s of play, %lld s idle at a prompt, %.1f s in all\n",
      run.doorCount, static_cast<long long>(run.play.count()),
      static_cast<long long>(run.idle.count()),
      std::chrono::duration<double>(Clock::now() - begin).count());
  std::printf("clean exits (code 0): %d of %d\n", figures.cleanExits, run.doorCount);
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
}

}  // namespace

int main(int argc, char** argv) {
  const Run run = readRun(argc, argv);
  signal(SIGPIPE, SIG_IGN);

  std::vector<Door> doors(static_cast<std::size_t>(run.doorCount));
  if (!startDoors(doors))
    return 1;
  auto begin = Clock::now();
  pumpUntilDone(doors, run, begin + run.play + run.idle + 120s);
  cleanUp(doors);
  const Figures figures = gatherFigures(doors);
  printReport(run, doors, figures, begin);
  return figures.cleanExits == run.doorCount ? 0 : 1;
}
