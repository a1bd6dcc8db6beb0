#pragma once
// What a round looks like: the playfield strings (code page 437 with colour markers),
// the level title bar, the status area, the ground line, the explosion, the level
// summary and the final score. The round engine decides when each is drawn.
#include <string>

namespace quorvan {

struct Game;

namespace glyph {
constexpr char kTorpedo = '\xBA';  // double vertical bar
constexpr char kFullBlock = '\xDB';
constexpr char kDarkShade = '\xB2';
constexpr char kMediumShade = '\xB1';
constexpr char kLightShade = '\xB0';
constexpr char kLowerHalf = '\xDC';
constexpr char kLeftGuillemet = '\xAE';
constexpr char kRightGuillemet = '\xAF';
}  // namespace glyph

const std::string& armedTurret();
const std::string& emptyTurret();
std::string torpedoGlyph();
// The vessel string of a type (1-3) and heading (1 left, 2 right), markers included.
const std::string& vesselGlyph(int type, int heading);
// The blanks that erase a vessel of the type.
const std::string& vesselBlank(int type);
// The explosion's width: the length of the left-heading string with its two markers.
int explosionWidth(int type);

// The text as a line from row, column: in the colour the pending block has, or in
// `foreground`, which the block then keeps. Every screen of the game is drawn with it.
void showLineAt(Game& game, int row, int column, const std::string& text);
void showLineAt(Game& game, int row, int column, int foreground, const std::string& text);
// A screen starts cleared to black, and the pending block's background with it.
void clearToBlack(Game& game);

// Row 3: the bar naming the game and its support BBS between two star pieces.
void drawTitleBar(Game& game);
// Rows 1-2 at level set-up: labels, the torpedo allowance, the vessel icons and quotas.
void drawStatusArea(Game& game);
// Row 23: the ground the turret stands on.
void drawGroundLine(Game& game);
// Status fields redrawn during play.
void showScore(Game& game);
void showTorpedoes(Game& game);
void showQuota(Game& game, int type);
void showTimer(Game& game);
// The five frames of an explosion at (row, column), each followed by one delay unit.
void showExplosion(Game& game, int row, int column, int width);
// The bonus of a won level, added to the score while it is shown; waits for ENTER.
void showLevelSummary(Game& game);
void showFinalScore(Game& game);

}  // namespace quorvan
