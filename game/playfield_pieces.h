#pragma once
// The pieces of the play screen, as a slow line's updates send them. The turret (with the
// torpedo's launch row), which the caller's own keys move, and the torpedo in flight, which
// the caller aims by, go first. The vessel (or its explosion) may be passed over three
// catch-ups and the status rows nine before they go ahead of each other. On a 2400 bps
// line a turret move (some 34 bytes) takes two frames' worth of the line: while the turret
// keeps moving, the vessel and the status rows get what it leaves; while the caller holds
// it still to aim, the torpedo shows on most of its rows and the vessel follows.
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
