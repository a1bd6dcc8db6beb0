#include "game/random.h"

#include <bit>

namespace quorvan {

void UniformRandom::seed(float value) {
  state_ = 0x9E3779B97F4A7C15ULL ^ static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(value));
}

// splitmix64: every step walks the state by a fixed odd constant and mixes the result,
// so any seed, zero included, gives a full-period, well-spread sequence.
double UniformRandom::next() {
  state_ += 0x9E3779B97F4A7C15ULL;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) * 0x1.0p-53;
}

float levelSeed(std::int32_t secondsOfDay) {
  return static_cast<float>(secondsOfDay) * 0.3181818f;
}

}  // namespace quorvan
