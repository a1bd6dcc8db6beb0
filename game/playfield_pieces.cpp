/*
 * Describes the play screen's four pieces for the slow-line catch-up. playfieldPieces builds them
 * from the game state, and explosionPieces starts from that list, puts the explosion in the
 * vessel's place and drops the torpedo.
 */
#include "game/playfield_pieces.h"

#include "game/game_state.h"
#include "game/playfield.h"

namespace quorvan {

namespace {

// Each piece's number, which is also its place in the list.
enum PieceId : int { kTurretPiece, kTorpedoPiece, kVesselPiece, kStatusPiece };

constexpr int kStatusBottomRow = 2;

}  // namespace

PlayfieldPieces playfieldPieces(const GameState& state) {
  // The torpedo gets its own area only above the launch row. On the launch row it lies inside the
  // turret piece's rows, so its own area is left empty.
  const ScreenArea torpedo = state.torpedoInFlight && state.torpedoRow < kTorpedoLaunchRow
                                 ? ScreenArea::cells(state.torpedoRow, state.torpedoColumn, 1)
                                 : ScreenArea{};
  // With no vessel on screen the area is empty. Otherwise it spans the vessel's blank width, which
  // is 5 cells for type 2.
  const ScreenArea vessel =
      state.vesselRow == kNoVesselRow
          ? ScreenArea{}
          : ScreenArea::cells(state.vesselRow, state.vesselColumn,
                              static_cast<int>(vesselBlank(state.vesselType).size()));
  return {{
      {.id = kTurretPiece, .area = ScreenArea::rows(kTorpedoLaunchRow, kTurretRow), .leads = true},
      {.id = kTorpedoPiece, .area = torpedo, .leads = true},
      {.id = kVesselPiece, .area = vessel, .patience = 3},
      {.id = kStatusPiece, .area = ScreenArea::rows(1, kStatusBottomRow), .patience = 9},
  }};
}

PlayfieldPieces explosionPieces(const GameState& state, const ScreenArea& explosion,
                                bool mustShow) {
  PlayfieldPieces pieces = playfieldPieces(state);
  // Indexing by PieceId depends on the list keeping the enum's order.
  pieces[kVesselPiece].area = explosion;
  pieces[kVesselPiece].mustShow = mustShow;
  // The torpedo ends in the explosion.
  pieces[kTorpedoPiece].area = ScreenArea{};
  return pieces;
}

}  // namespace quorvan
