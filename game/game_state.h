#pragma once
// The state of one game: level, score, timer, torpedoes, quotas, the turret, the torpedo
// and the one vessel in play. One instance per visit, owned by the visit's Game.
#include <array>
#include <cstdint>
#include <string>

namespace quorvan {

// Vessel headings; the heading also selects the vessel's string.
constexpr int kHeadingLeft = 1;
constexpr int kHeadingRight = 2;

// Rows and columns the round is played on.
constexpr int kNoVesselRow = 1;
constexpr int kTurretRow = 23;
constexpr int kTurretStartColumn = 35;
constexpr int kTurretLeftmost = 3;
constexpr int kTurretRightmost = 67;
constexpr int kTurretGunOffset = 5;  // the gun is the turret's sixth column
constexpr int kTorpedoLaunchRow = 22;

struct GameState {
  int level = 0;
  float score = 0.0f;     // whole numbers held in a 32-bit float
  float timeLeft = 0.0f;  // counts down by 0.1 (32-bit) each frame
  int torpedoesLeft = 0;
  std::array<int, 3> quota{};  // by vessel type 1-3 (index type - 1)
  int turretColumn = kTurretStartColumn;
  int turretStep = 0;
  std::string turretGlyph;
  bool torpedoInFlight = false;
  int torpedoRow = kTorpedoLaunchRow;
  int torpedoColumn = kTurretStartColumn + kTurretGunOffset;
  int vesselType = 1;
  int vesselHeading = kHeadingLeft;
  int vesselRow = kNoVesselRow;
  int vesselColumn = 1;
  int vesselStep = 2;
  // Frames played in the current level (1 on the first frame); for tests and benchmarks.
  int frameNumber = 0;
};

struct VesselKind {
  int speed;   // columns per frame
  int points;  // per hit
  int quotaColumn;
};
constexpr std::array<VesselKind, 3> kVesselKinds{{{3, 700, 45}, {2, 300, 56}, {1, 100, 70}}};

struct LevelRow {
  std::array<int, 3> quota;
  float time;
  int torpedoes;
};
// Levels 1-8; every level above 8 plays the last row.
constexpr std::array<LevelRow, 9> kLevelTable{{
    {{0, 2, 1}, 99.0f, 30},
    {{1, 3, 2}, 120.0f, 35},
    {{1, 5, 3}, 135.0f, 35},
    {{2, 3, 2}, 150.0f, 35},
    {{2, 5, 3}, 165.0f, 40},
    {{2, 5, 5}, 170.0f, 40},
    {{2, 7, 5}, 185.0f, 40},
    {{2, 7, 7}, 199.0f, 35},
    {{3, 9, 7}, 199.0f, 35},
}};

inline const LevelRow& levelRow(int level) {
  if (level < 1)
    level = 1;
  if (level > static_cast<int>(kLevelTable.size()))
    level = static_cast<int>(kLevelTable.size());
  return kLevelTable[static_cast<std::size_t>(level - 1)];
}

}  // namespace quorvan
