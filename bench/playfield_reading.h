#pragma once
// Reading the round's playfield off a caller's screen: the turret and its gun on row 23,
// and what each vessel lane shows (a whole vessel, a part of one, an explosion, or a torn
// state: a vessel beside remains of its old place, or pieces of two vessels).
// The glyphs are the game's own (game/playfield.h), less their colour markers.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/game_state.h"
#include "game/playfield.h"
#include "terminal/local_screen.h"

namespace quorvan::bench {

// The rows a vessel crosses on (game/round.cpp: spawnVessel).
constexpr std::array<int, 4> kLaneRows{4, 6, 8, 10};
// The rows a torpedo is drawn on lie between the status rows and the turret.
constexpr int kTorpedoTopRow = 2;
constexpr int kTorpedoBottomRow = 21;
// The torpedo's first row and its rows a frame: launched from row 22, drawn two rows up.
constexpr int kTorpedoFirstRow = kTorpedoLaunchRow - 2;
constexpr int kTorpedoRowsAFrame = 2;
constexpr int kTorpedoLastRow = 2;

constexpr char kTurretLeftEdge = '\xDD';  // the fifth of the turret's columns
constexpr int kTurretLeftEdgeOffset = 4;
constexpr std::uint8_t kGunArmed = 0xCE;

inline bool isBlank(std::uint8_t c) {
  return c == ' ' || c == 0;
}
inline bool isTorpedo(std::uint8_t c) {
  return c == static_cast<std::uint8_t>(glyph::kTorpedo);
}
inline bool isExplosion(std::uint8_t c) {
  for (char e : {glyph::kFullBlock, glyph::kDarkShade, glyph::kMediumShade, glyph::kLightShade}) {
    if (c == static_cast<std::uint8_t>(e))
      return true;
  }
  return false;
}

// The turret's column (its left end) on row 23, or 0 when it is not drawn.
inline int turretShown(const LocalScreen& screen) {
  auto at = screen.rowText(kTurretRow).find(kTurretLeftEdge);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1 - kTurretLeftEdgeOffset;
}

enum class Gun { kUnknown, kArmed, kEmpty };

// The turret's gun cell: armed, empty while a torpedo flies, or unknown (no turret, or a
// turret drawn part way).
inline Gun gunShown(const LocalScreen& screen) {
  const int turret = turretShown(screen);
  if (turret <= 0 || turret + kTurretGunOffset > LocalScreen::kColumns)
    return Gun::kUnknown;
  const std::uint8_t c = screen.cell(kTurretRow, turret + kTurretGunOffset).ch;
  if (c == kGunArmed)
    return Gun::kArmed;
  return isBlank(c) ? Gun::kEmpty : Gun::kUnknown;
}

// The cells a vessel string shows: its colour markers dropped.
inline std::string shownCells(const std::string& marked) {
  std::string cells;
  for (char c : marked) {
    if (std::string_view("@^|{}~`").find(c) == std::string_view::npos)
      cells.push_back(c);
  }
  return cells;
}

inline int vesselWidth(int type) {
  return static_cast<int>(vesselBlank(type).size());
}

// The vessel type a cell belongs to; 0 for the cell types 2 and 3 share, -1 for none.
// The two headings of type 1 are told apart by `leftHeading`.
inline int vesselTypeOf(std::uint8_t c, bool& leftHeading) {
  switch (c) {
    case 0xAE:
      leftHeading = true;
      return 1;
    case 0xAF:
      leftHeading = false;
      return 1;
    case 0xCF:
      return 2;
    case 0xD0:
      return 3;
    case 0xCD:
      return 0;
    default:
      return -1;
  }
}

enum class Lane {
  kEmpty,
  kVessel,     // one whole vessel, nothing else but a torpedo
  kPartial,    // a vessel drawn part way
  kTorn,       // more cells than the vessel is wide, two kinds, or cells with a gap
  kExplosion,  // explosion cells show: not judged
  kOther,      // something that is not the playfield (a level's summary, a prompt)
};

struct LaneView {
  Lane state = Lane::kEmpty;
  int type = 0;
  int heading = 0;  // +1 right, -1 left
  int column = 0;   // the vessel's leftmost cell
};

// What a lane row shows. The torpedo's cell is not counted.
inline LaneView readLane(const LocalScreen& screen, int row) {
  int first = 0, last = 0, count = 0, kinds = 0;
  int type = 0;
  bool sawLeftOne = false, sawRightOne = false, sawShared = false;
  bool gap = false;
  std::string cells;
  for (int column = 1; column <= LocalScreen::kColumns; ++column) {
    const std::uint8_t c = screen.cell(row, column).ch;
    if (isTorpedo(c))
      continue;
    if (isExplosion(c))
      return {Lane::kExplosion};
    if (isBlank(c))
      continue;
    bool left = false;
    const int cellType = vesselTypeOf(c, left);
    if (cellType < 0)
      return {Lane::kOther};
    if (cellType == 1)
      (left ? sawLeftOne : sawRightOne) = true;
    else if (cellType == 0)
      sawShared = true;
    if (cellType > 0 && type == 0)
      type = cellType;
    else if (cellType > 0 && cellType != type)
      kinds = 2;
    if (count == 0) {
      first = column;
    } else if (column != last + 1) {
      // Only blanks break a vessel: a torpedo between two of its cells is drawn over it.
      for (int between = last + 1; between < column; ++between)
        gap = gap || isBlank(screen.cell(row, between).ch);
    }
    last = column;
    ++count;
    cells.push_back(static_cast<char>(c));
  }
  if (count == 0)
    return {Lane::kEmpty};
  if ((sawLeftOne && sawRightOne) || (type == 1 && sawShared))
    kinds = 2;
  // Cells that types 2 and 3 share, alone: judged against the wider of the two.
  const int width = vesselWidth(type == 0 ? 3 : type);
  if (kinds > 1 || count > width || gap)
    return {Lane::kTorn};
  if (type > 0) {
    for (int heading : {kHeadingLeft, kHeadingRight}) {
      if (cells == shownCells(vesselGlyph(type, heading)))
        return {Lane::kVessel, type, heading == kHeadingRight ? 1 : -1, first};
    }
  }
  return {Lane::kPartial};
}

}  // namespace quorvan::bench
