// The high-score update under contention: twenty processes (one per node) finish their
// games at the same moment against one VESKAR.PLR. Prints the time of one update alone
// and under contention, and checks that every record is in the file afterwards.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

}  // namespace

int main() {
  using namespace quorvan;
  char pattern[] = "/tmp/quorvan-bench-XXXXXX";
  std::string dir = mkdtemp(pattern);

  // One update alone, repeated.
  std::vector<double> alone;
  for (int i = 0; i < 20; ++i) {
    auto start = SteadyClock::now();
    if (!updateHighScores(updateFor(dir, i)).ok())
      return 1;
    alone.push_back(millisecondsSince(start));
  }
  std::filesystem::remove(dir + "/VESKAR.PLR");

  // Twenty writers released at once through a pipe.
  constexpr int kWriters = 20;
  int gate[2];
  int results[2];
  if (pipe(gate) != 0 || pipe(results) != 0)
    return 1;
  std::vector<pid_t> children;
  for (int i = 0; i < kWriters; ++i) {
    pid_t pid = fork();
    if (pid == 0) {
      close(gate[1]);
      char go;
      if (read(gate[0], &go, 1) != 1)
        _exit(2);
      auto start = SteadyClock::now();
      bool ok = updateHighScores(updateFor(dir, i)).ok();
      double ms = millisecondsSince(start);
      if (write(results[1], &ms, sizeof ms) != sizeof ms)
        _exit(3);
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  close(gate[0]);
  auto start = SteadyClock::now();
  const std::string go(kWriters, 'g');
  if (write(gate[1], go.data(), go.size()) != static_cast<ssize_t>(go.size()))
    return 1;
  bool allOk = true;
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    allOk = allOk && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  double total = millisecondsSince(start);
  std::vector<double> contended(kWriters);
  for (double& ms : contended) {
    if (read(results[0], &ms, sizeof ms) != sizeof ms)
      return 1;
  }

  std::string table = readFile(dir + "/VESKAR.PLR", kMaxTableSize).contents;
  std::vector<std::string> lines = splitLines(table);
  int present = 0;
  for (int i = 0; i < kWriters; ++i) {
    for (std::size_t l = 0; l + 1 < lines.size(); l += 2) {
      if (lines[l] == "NODE " + std::to_string(i)) {
        ++present;
        break;
      }
    }
  }
  bool noRebuildLeft = !std::filesystem::exists(dir + "/VESKAR.BAK");
  std::filesystem::remove_all(dir);

  auto mean = [](const std::vector<double>& v) {
    double sum = 0;
    for (double x : v)
      sum += x;
    return sum / static_cast<double>(v.size());
  };
  double worst = 0;
  for (double ms : contended)
    worst = std::max(worst, ms);
  std::printf("high-score update (read, rebuild, fsync, rename, two bulletins, under the lock)\n");
  std::printf("  alone: mean %.3f ms per update\n", mean(alone));
  std::printf(
      "  %d writers at once: all done in %.3f ms; per writer mean %.3f ms, worst %.3f ms"
      " (waiting for the lock included)\n",
      kWriters, total, mean(contended), worst);
  std::printf("  records present afterwards: %d of %d; VESKAR.BAK left: %s; all updates ok: %s\n",
              present, kWriters, noRebuildLeft ? "no" : "YES", allOk ? "yes" : "NO");
  return present == kWriters && noRebuildLeft && allOk ? 0 : 1;
}
