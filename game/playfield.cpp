/*
 * Builds the play screen's strings and draws its fixed and changing parts, mostly through
 * showLineAt, which sets the pending block's row, column and optionally its foreground, then sends
 * one line. The glyph strings are built once as function-local statics and returned by reference.
 * The status fields read GameState and format through numberText. showExplosion paces its frames
 * with waitForNextFrame, and showLevelSummary adds the bonuses to the score as it prints them,
 * before waiting for a key.
 */
#include "game/playfield.h"

#include <cmath>
#include <string_view>

#include "display/clear.h"
#include "game/game.h"
#include "game/playfield_pieces.h"
#include "session/session.h"
#include "visit/continue_prompt.h"

namespace quorvan {

namespace {

std::string repeat(char c, int count) {
  return std::string(static_cast<std::size_t>(count), c);
}

// The gun sits between two fixed bytes, with the same ground piece on each side, so armedTurret
// and emptyTurret differ only in the gun.
std::string turret(const std::string& gun) {
  const std::string ground = "}" + repeat(glyph::kLowerHalf, 4) + "}";
  return ground + "\xDD" + gun + "\xDE" + ground;
}

// The bar on row 3 is 60 columns wide.
constexpr std::string_view kTitleBarText =
    "          QUORVAN  -  AN ARCADE DOOR FROM NARWENDE BBS      ";
static_assert(kTitleBarText.size() == 60);

// Uses floor rather than truncation: 10.9 gives 10, and -0.5 gives -1.
long long whole(float value) {
  return static_cast<long long>(std::floor(value));
}

}  // namespace

void showLineAt(Game& game, int row, int column, const std::string& text) {
  game.out.row = row;
  game.out.column = column;
  game.out.text = text;
  showLine(game.session.output, game.out);
}

void showLineAt(Game& game, int row, int column, int foreground, const std::string& text) {
  game.out.foreground = foreground;
  showLineAt(game, row, column, text);
}

// clearScreen's result becomes the block's background, so the lines that follow are drawn on the
// cleared screen's background.
void clearToBlack(Game& game) {
  game.out.background = clearScreen(game.session, 0);
}

// Built on the first call and kept for the program's life, so the returned reference stays valid.
const std::string& armedTurret() {
  static const std::string kGlyph = turret("^\xCE^");
  return kGlyph;
}

const std::string& emptyTurret() {
  static const std::string kGlyph = turret(" ");
  return kGlyph;
}

std::string torpedoGlyph() {
  return std::string(1, glyph::kTorpedo);
}

const std::string& vesselGlyph(int type, int heading) {
  static const std::string kGlyphs[3][2] = {
      {"|\xAE\xAE\xAE|", "|\xAF\xAF\xAF|"},
      {"`\xCD\xCF\xCD\xCD\xCD`", "`\xCD\xCD\xCF\xCD`"},
      {"~\xCD\xD0\xD0\xD0\xCD\xCD\xCD\xCD~", "~\xCD\xCD\xCD\xCD\xD0\xD0\xD0\xCD~"},
  };
  // type must be 1-3, since it indexes the table directly as type - 1. Any heading other than
  // kHeadingRight picks the left-heading string.
  return kGlyphs[type - 1][heading == kHeadingRight ? 1 : 0];
}

const std::string& vesselBlank(int type) {
  static const std::string kBlanks[3] = {repeat(' ', 3), repeat(' ', 5), repeat(' ', 8)};
  return kBlanks[type - 1];
}

// Measured on the left-heading string, so an explosion covers as many cells as that vessel string
// has.
int explosionWidth(int type) {
  return static_cast<int>(vesselGlyph(type, kHeadingLeft).size());
}

void drawTitleBar(Game& game) {
  game.out.background = 4;
  showLineAt(game, 3, 1, 14, "  * * * * ");
  game.out.background = 3;
  showLineAt(game, 3, 11, 0, std::string(kTitleBarText));
  game.out.background = 4;
  showLineAt(game, 3, 70, 14, " * * * *  ");
  // The background goes back to 0, so later lines do not take on the last piece's background.
  game.out.background = 0;
}

void drawStatusArea(Game& game) {
  game.out.background = 0;
  showLineAt(game, 1, 3, 11, "Score:");
  showLineAt(game, 1, 16, 12, "Torpedos:");
  showTorpedoes(game);
  showLineAt(game, 1, 30, 6, "Time:");
  showLineAt(game, 1, 45, 5, repeat(glyph::kRightGuillemet, 3));
  showLineAt(game, 1, 55, 10, "\xCD\xCD\xCF\xCD");
  showLineAt(game, 1, 67, 9, "\xCD\xCD\xCD\xCD\xD0\xD0\xD0\xCD");
  // Each quota is drawn at the quota column of its vessel kind in kVesselKinds.
  for (int type = 1; type <= 3; ++type)
    showQuota(game, type);
}

void drawGroundLine(Game& game) {
  game.out.foreground = 15;
  game.out.row = 23;
  game.out.column = 1;
  game.out.text = repeat(glyph::kLowerHalf, 79);
  // showText rather than showLine, so no line end is sent after the ground.
  showText(game.session.output, game.out);
}

void showScore(Game& game) {
  showLineAt(game, 1, 9, 14, numberText(std::llround(game.state.score)));
}

void showTorpedoes(Game& game) {
  // The trailing blank wipes out the old last digit when the count shrinks, as from " 10" to " 9".
  showLineAt(game, 1, 25, 15, numberText(game.state.torpedoesLeft) + " ");
}

void showQuota(Game& game, int type) {
  showLineAt(game, 2, kVesselKinds[static_cast<std::size_t>(type - 1)].quotaColumn, 15,
             numberText(game.state.quota[static_cast<std::size_t>(type - 1)]));
}

void showTimer(Game& game) {
  // Below 11 seconds the timer is drawn in foreground 4. Afterwards the block is set back to 15,
  // so the next drawing does not keep the warning foreground.
  int foreground = game.state.timeLeft < 11.0f ? 4 : 15;
  showLineAt(game, 1, 35, foreground, numberText(whole(game.state.timeLeft)) + " ");
  game.out.foreground = 15;
}

void showExplosion(Game& game, int row, int column, int width) {
  game.out.foreground = 4;
  game.out.row = row;
  game.out.column = column;
  constexpr char kFrames[] = {glyph::kFullBlock, glyph::kDarkShade, glyph::kMediumShade,
                              glyph::kLightShade, ' '};
  // The frames run from the full block down through the shades to blanks, each written in place at
  // the same row and column and held for one frame.
  for (const char c : kFrames) {
    game.out.text = repeat(c, width);
    showInPlace(game.session.output, game.out);
    // A slow line shows at least the explosion's first and last look.
    const bool mustShow = c == glyph::kFullBlock || c == glyph::kLightShade;
    waitForNextFrame(game.session, game.pacer,
                     explosionPieces(game.state, ScreenArea::cells(row, column, width), mustShow));
  }
}

void showLevelSummary(Game& game) {
  GameState& s = game.state;
  showLineAt(game, 7, 35, 6, "SCORE:{" + numberText(std::llround(s.score)) + "{");
  // Bonus: whole seconds left plus ten per torpedo left. For example, score 120 with 12.7 s and 3
  // torpedoes left gives 120 + 12 + 30 = 162.
  long long time = whole(s.timeLeft);
  showLineAt(game, 8, 35, 6, " TIME:  {" + numberText(time) + "{");
  s.score += static_cast<float>(time);
  long long torpedoes = static_cast<long long>(s.torpedoesLeft) * 10;
  showLineAt(game, 9, 32, 6, "TORPEDOS:  {" + numberText(torpedoes) + "{");
  s.score += static_cast<float>(torpedoes);
  showLineAt(game, 10, 31, 6, "================");
  showLineAt(game, 11, 31, 6, "NEW SCORE:{" + numberText(std::llround(s.score)) + "{");
  // The bonus is already in the score when the wait for the key begins.
  pauseForKey(game.session);
}

void showFinalScore(Game& game) {
  showLineAt(game, 7, 35, 6, "FINAL SCORE:{" + numberText(std::llround(game.state.score)) + "{");
}

}  // namespace quorvan
