// Placeholder until the font is drawn.
#include "display/font8x8.h"

namespace quorvan {

const std::array<std::array<std::uint8_t, 8>, 128> kFont8x8{};

}  // namespace quorvan
