#pragma once
// The pieces of the play screen, as a slow line's updates send them: the turret (with the
// torpedo's launch row), which the caller's own keys move, goes first; then the torpedo in
// flight, which the caller aims by; then the vessel (or its explosion); then the status
// rows. A torpedo passed over once, a vessel passed over three times, or the status rows
// six times go ahead of the others.
#include <array>

#include "session/screen_pieces.h"

namespace quorvan {

struct GameState;

using PlayfieldPieces = std::array<ScreenPiece, 4>;

// The pieces as the frame just drawn shows them.
PlayfieldPieces playfieldPieces(const GameState& state);
// The same while an explosion stands at `explosion` in the vessel's place; `mustShow` for
// the explosion frames the caller must see (its first and its last).
PlayfieldPieces explosionPieces(const GameState& state, const ScreenArea& explosion, bool mustShow);

}  // namespace quorvan
