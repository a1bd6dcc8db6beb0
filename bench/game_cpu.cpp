// CPU time per minute of play: plays frames on the real clock (30 seconds by default)
// and prints the process's user + system time scaled to one minute of play.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

#include "bench/game_bench_rig.h"

namespace {

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quorvan;
  int frames = argc > 1 ? std::atoi(argv[1]) : 400;  // 400 x 75 ms = 30 s
  bench::BenchDoor door;
  auto start = door.clock.monoNow();
  double cpuStart = cpuSeconds();
  door.play(frames);
  double cpu = cpuSeconds() - cpuStart;
  double wall = std::chrono::duration<double>(door.clock.monoNow() - start).count();
  double perMinute = cpu / wall * 60.0;
  std::printf("cpu: %d frames in %.2f s of play, %.3f s of CPU\n", frames, wall, cpu);
  std::printf("  %.3f s of CPU per minute of play = %.3f %% of one core (goal: under 1 %%)\n",
              perMinute, perMinute / 60.0 * 100.0);
  return 0;
}
