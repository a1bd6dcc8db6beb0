// The high-score update under contention: twenty processes (one per node) finish their
// games at the same moment against one VESKAR.PLR. Prints the time of one update alone
// and under contention, and checks that every record is in the file afterwards.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/high_score_file.h"
#include "game/high_scores.h"
#include "platform/files.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

double millisecondsSince(SteadyClock::time_point start) {
  return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

quorvan::HighScoreUpdate updateFor(const std::string& dir, int writer) {
  return {.directory = dir,
          .name = "NODE " + std::to_string(writer),
          .score = 1000 + writer,
          .ansiBulletinPath = dir + "/QUORVAN.ANS",
          .plainBulletinPath = dir + "/QUORVAN.TXT"};
}

constexpr int kWriters = 20;

// One update alone, repeated: the time of each, or nothing when one failed.
std::optional<std::vector<double>> timeUpdatesAlone(const std::string& dir) {
  std::vector<double> alone;
  for (int i = 0; i < 20; ++i) {
    auto start = SteadyClock::now();
    if (!quorvan::updateHighScores(updateFor(dir, i)).ok())
      return std::nullopt;
    alone.push_back(millisecondsSince(start));
  }
  return alone;
}

// A writer process: waits for the gate to open, updates the table and sends back how long
// the update took.
[[noreturn]] void runWriter(const std::string& dir, int writer, const int gate[2], int resultsFd) {
  close(gate[1]);
  char go;
  if (read(gate[0], &go, 1) != 1)
    _exit(2);
  auto start = SteadyClock::now();
  bool ok = quorvan::updateHighScores(updateFor(dir, writer)).ok();
  double ms = millisecondsSince(start);
  if (write(resultsFd, &ms, sizeof ms) != sizeof ms)
    _exit(3);
  _exit(ok ? 0 : 1);
}

// What the writers racing for the table saw.
struct Contention {
  double totalMs = 0;  // from opening the gate until the last writer ended
  std::vector<double> perWriterMs;
  bool allOk = true;
};

std::vector<pid_t> startWriters(const std::string& dir, const int gate[2], int resultsFd) {
  std::vector<pid_t> children;
  for (int i = 0; i < kWriters; ++i) {
    pid_t pid = fork();
    if (pid == 0)
      runWriter(dir, i, gate, resultsFd);
    children.push_back(pid);
  }
  return children;
}

// Waits for every writer; true when all ended with code 0.
bool waitForWriters(const std::vector<pid_t>& children) {
  bool allOk = true;
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    allOk = allOk && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return allOk;
}

// Twenty writers released at once through a pipe; nothing when the pipes failed.
std::optional<Contention> raceWriters(const std::string& dir) {
  int gate[2];
  int results[2];
  if (pipe(gate) != 0 || pipe(results) != 0)
    return std::nullopt;
  std::vector<pid_t> children = startWriters(dir, gate, results[1]);
  close(gate[0]);
  Contention contention;
  auto start = SteadyClock::now();
  const std::string go(kWriters, 'g');
  if (write(gate[1], go.data(), go.size()) != static_cast<ssize_t>(go.size()))
    return std::nullopt;
  contention.allOk = waitForWriters(children);
  contention.totalMs = millisecondsSince(start);
  contention.perWriterMs.resize(kWriters);
  for (double& ms : contention.perWriterMs) {
    if (read(results[0], &ms, sizeof ms) != sizeof ms)
      return std::nullopt;
  }
  return contention;
}

// How many of the writers' records the table holds.
int countRecordsPresent(const std::string& dir) {
  std::string table = quorvan::readFile(dir + "/VESKAR.PLR", quorvan::kMaxTableSize).contents;
  std::vector<std::string> lines = quorvan::splitLines(table);
  int present = 0;
  for (int i = 0; i < kWriters; ++i) {
    for (std::size_t l = 0; l + 1 < lines.size(); l += 2) {
      if (lines[l] == "NODE " + std::to_string(i)) {
        ++present;
        break;
      }
    }
  }
  return present;
}

double mean(const std::vector<double>& values) {
  double sum = 0;
  for (double x : values)
    sum += x;
  return sum / static_cast<double>(values.size());
}

// What the table looked like after the race.
struct Outcome {
  int present = 0;
  bool noRebuildLeft = false;
};

void printReport(const std::vector<double>& alone, const Contention& contention,
                 const Outcome& outcome) {
  double worst = 0;
  for (double ms : contention.perWriterMs)
    worst = std::max(worst, ms);
  std::printf("high-score update (read, rebuild, fsync, rename, two bulletins, under the lock)\n");
  std::printf("  alone: mean %.3f ms per update\n", mean(alone));
  std::printf(
      "  %d writers at once: all done in %.3f ms; per writer mean %.3f ms, worst %.3f ms"
      " (waiting for the lock included)\n",
      kWriters, contention.totalMs, mean(contention.perWriterMs), worst);
  std::printf("  records present afterwards: %d of %d; VESKAR.BAK left: %s; all updates ok: %s\n",
              outcome.present, kWriters, outcome.noRebuildLeft ? "no" : "YES",
              contention.allOk ? "yes" : "NO");
}

}  // namespace

int main() {
  char pattern[] = "/tmp/quorvan-bench-XXXXXX";
  std::string dir = mkdtemp(pattern);

  std::optional<std::vector<double>> alone = timeUpdatesAlone(dir);
  if (!alone)
    return 1;
  std::filesystem::remove(dir + "/VESKAR.PLR");
  std::optional<Contention> contention = raceWriters(dir);
  if (!contention)
    return 1;

  Outcome outcome;
  outcome.present = countRecordsPresent(dir);
  outcome.noRebuildLeft = !std::filesystem::exists(dir + "/VESKAR.BAK");
  std::filesystem::remove_all(dir);

  printReport(*alone, *contention, outcome);
  return outcome.present == kWriters && outcome.noRebuildLeft && contention->allOk ? 0 : 1;
}
