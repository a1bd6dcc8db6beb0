// Frame pacing on the real clock: plays at least 500 frames of a level (a shot every
// eighth frame, the turret sweeping) with the door's whole output path, and prints the
// median and 99th percentile of the period between frame deadlines.
#include <cstdio>
#include <cstdlib>

#include "bench/game_bench_rig.h"

int main(int argc, char** argv) {
  using namespace quorvan;
  int frames = argc > 1 ? std::atoi(argv[1]) : 600;
  bench::BenchDoor door;
  door.play(frames);
  std::vector<double> periods;
  const auto& wakeUps = door.clock.wakeUps;
  for (std::size_t i = 1; i < wakeUps.size(); ++i) {
    periods.push_back(
        std::chrono::duration<double, std::milli>(wakeUps[i] - wakeUps[i - 1]).count());
  }
  // How late each wake-up came after its deadline: the scheduler's share of the spread.
  std::vector<double> lateness;
  for (std::size_t i = 0; i < wakeUps.size() && i < door.clock.deadlines.size(); ++i) {
    lateness.push_back(
        std::chrono::duration<double, std::milli>(wakeUps[i] - door.clock.deadlines[i]).count());
  }
  double median = bench::percentile(periods, 0.5);
  double p99 = bench::percentile(periods, 0.99);
  double worst = bench::percentile(periods, 1.0);
  bool within = std::abs(median - 75) <= 1.5 && std::abs(p99 - 75) <= 1.5;
  std::printf("frame pacing: %zu delay units (%d frames), %zu bytes to the caller\n",
              periods.size() + 1, frames, door.line.sent);
  std::printf("  median period %.3f ms, 99th percentile %.3f ms, worst %.3f ms\n", median, p99,
              worst);
  std::printf(
      "  1st percentile %.3f ms; wake-up after the deadline: median %.3f ms, 99th "
      "percentile %.3f ms\n",
      bench::percentile(periods, 0.01), bench::percentile(lateness, 0.5),
      bench::percentile(lateness, 0.99));
  double mean =
      std::chrono::duration<double, std::milli>(wakeUps.back() - wakeUps.front()).count() /
      static_cast<double>(periods.size());
  std::printf("  mean period %.4f ms (deadlines advance by exactly 75 ms: no drift)\n", mean);
  std::printf("  target 75 ms within 2 %%: %s\n", within ? "yes" : "NO");
  return 0;
}
