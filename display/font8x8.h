#pragma once
// An 8x8 font for characters 0-127: eight bytes per character, top row first, the most
// significant bit the leftmost pixel.
#include <array>
#include <cstdint>

namespace quorvan {

extern const std::array<std::array<std::uint8_t, 8>, 128> kFont8x8;

}  // namespace quorvan
