#pragma once
// The game's random numbers: one uniform generator in [0, 1), re-seeded at every level
// set-up from the time of day, so the same second of the day always plays the same
// sequence of vessels.
#include <cstdint>

namespace quorvan {

class UniformRandom {
 public:
  // The seed is the bit pattern of a 32-bit float, so two seeds that differ in the
  // last bit of the float give different sequences.
  void seed(float value);
  // The next number, uniform in [0, 1).
  double next();

 private:
  std::uint64_t state_ = 0x9E3779B97F4A7C15ULL;
};

// The level's seed: the time of day in seconds as a 32-bit float, times 0.3181818 (the
// 32-bit float nearest 7/22), in 32-bit arithmetic.
float levelSeed(std::int32_t secondsOfDay);

}  // namespace quorvan
