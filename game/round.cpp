// The round engine. A hit is not computed from coordinates: after the torpedo and the
// vessel are drawn, the engine reads back the character at the torpedo's cell. It reads
// the shadow grid, which follows every output of the door even while the sysop has
// switched the local display off, so hits are never missed on a dark local screen.
#include "game/round.h"

#include <cmath>

#include "display/clear.h"
#include "game/game.h"
#include "game/high_score_update.h"
#include "game/league_offer.h"
#include "game/playfield.h"
#include "game/playfield_pieces.h"
#include "session/session.h"

namespace quorvan {

namespace {

constexpr std::uint8_t kBlank = ' ';

// Vessel types are 1-based, so type 1 reads entry 0 of kVesselKinds.
const VesselKind& kind(int type) {
  return kVesselKinds[static_cast<std::size_t>(type - 1)];
}

void moveTurret(Game& game) {
  GameState& s = game.state;
  // The turret stops only while its step pushes against the end it has reached. A step of 0 counts
  // as pushing, which changes nothing because it adds nothing. The turret is redrawn every frame
  // even when it stays put.
  bool atRightEnd = s.turretColumn >= kTurretRightmost && s.turretStep >= 0;
  bool atLeftEnd = s.turretColumn <= kTurretLeftmost && s.turretStep <= 0;
  if (!atRightEnd && !atLeftEnd)
    s.turretColumn += s.turretStep;
  game.out.foreground = 7;
  game.out.row = kTurretRow;
  game.out.column = s.turretColumn;
  game.out.text = s.turretGlyph;
  showText(game.session.output, game.out);
}

// With a torpedo in flight it climbs two rows per frame, and the cell it left two rows below is
// blanked. Example: at row 4 it is drawn at 2 and row 4 is blanked. On the next frame row 2 is
// below 3, so the flight ends, the turret is rearmed, row 4 is blanked again and row 2 at that
// column is cleared.
void moveTorpedo(Game& game) {
  GameState& s = game.state;
  if (!s.torpedoInFlight) {
    showLineAt(game, 1, 1, " ");
    return;
  }
  if (s.torpedoRow >= 3) {
    s.torpedoRow -= 2;
    game.out.foreground = 12;
    showLineAt(game, s.torpedoRow, s.torpedoColumn, torpedoGlyph());
    game.out.foreground = 7;
  } else {
    s.torpedoInFlight = false;
    s.turretGlyph = armedTurret();
  }
  showLineAt(game, s.torpedoRow + 2, s.torpedoColumn, " ");
  if (!s.torpedoInFlight) {
    s.torpedoRow = kTorpedoLaunchRow;
    showLineAt(game, 2, s.torpedoColumn, " ");
  }
}

void spawnVessel(Game& game) {
  GameState& s = game.state;
  double r1 = game.random.next();
  double r2 = game.random.next();
  double r3 = game.random.next();
  // floor(r1 * 4) + 1 gives 1 to 4, and 4 folds into 1. Type 1 therefore comes up half the time
  // and types 2 and 3 a quarter each. The row is one of 4, 6, 8 or 10.
  s.vesselType = static_cast<int>(std::floor(r1 * 4)) + 1;
  if (s.vesselType == 4)
    s.vesselType = 1;
  s.vesselHeading = static_cast<int>(std::floor(r2 * 2)) + 1;
  s.vesselRow = static_cast<int>(std::floor(r3 * 4)) * 2 + 4;
  if (s.vesselHeading == kHeadingLeft) {
    s.vesselStep = -1;
    s.vesselColumn = 71;
  } else {
    s.vesselStep = 1;
    s.vesselColumn = 2;
  }
  // This multiplies the ±1 step by 4 - type: type 1 moves 3 columns per frame, type 2 moves 2 and
  // type 3 moves 1.
  s.vesselStep += (3 - s.vesselType) * s.vesselStep;
}

void moveVessel(Game& game) {
  GameState& s = game.state;
  showLineAt(game, s.vesselRow, s.vesselColumn, vesselBlank(s.vesselType));
  s.vesselColumn += s.vesselStep;
  showLineAt(game, s.vesselRow, s.vesselColumn, vesselGlyph(s.vesselType, s.vesselHeading));
  // A vessel that has left columns 3 to 70 is erased at once and marked absent, so the next frame
  // spawns a new one. Example: type 1 heading right starts at 2 and first appears at 5.
  if (s.vesselColumn < 3 || s.vesselColumn > 70) {
    showLineAt(game, s.vesselRow, s.vesselColumn, vesselBlank(s.vesselType));
    s.vesselRow = kNoVesselRow;
  }
}

bool torpedoHitSomething(Game& game) {
  const GameState& s = game.state;
  // The vessel is drawn after the torpedo in each frame, so where they overlap the shadow cell
  // holds a vessel character. Any character other than the torpedo glyph or a blank counts as a
  // hit.
  std::uint8_t c = game.session.output.shadow().cell(s.torpedoRow, s.torpedoColumn).ch;
  return c != static_cast<std::uint8_t>(glyph::kTorpedo) && c != kBlank;
}

void sinkVessel(Game& game) {
  GameState& s = game.state;
  showExplosion(game, s.torpedoRow, s.vesselColumn, explosionWidth(s.vesselType));
  s.torpedoInFlight = false;
  s.turretGlyph = armedTurret();
  game.out.text = vesselBlank(s.vesselType);
  showInPlace(game.session.output, game.out);
  game.out.row = 0;
  game.out.column = 0;
  s.vesselRow = kNoVesselRow;
  // Points are added even when that type's quota is already 0. The quota is only clamped: 0 - 1 =
  // -1 becomes 0.
  s.score += static_cast<float>(kind(s.vesselType).points);
  int& quota = s.quota[static_cast<std::size_t>(s.vesselType - 1)];
  quota -= 1;
  if (quota < 1)
    quota = 0;
  showQuota(game, s.vesselType);
  showScore(game);
}

void fire(GameState& s) {
  // A press while a torpedo flies is ignored and spends no torpedo.
  if (s.torpedoInFlight)
    return;
  s.torpedoRow = kTorpedoLaunchRow;
  s.torpedoInFlight = true;
  s.torpedoesLeft -= 1;
  s.torpedoColumn = s.turretColumn + kTurretGunOffset;
  s.turretGlyph = emptyTurret();
}

}  // namespace

void setUpLevel(Game& game) {
  GameState& s = game.state;
  clearScreen(game.session, 0);
  // The level is advanced before its row is read, so the first call after startNewGame's level 0
  // uses level 1.
  s.level += 1;
  drawTitleBar(game);
  const LevelRow& row = levelRow(s.level);
  s.quota = row.quota;
  s.timeLeft = row.time;
  s.torpedoesLeft = row.torpedoes;
  s.turretColumn = kTurretStartColumn;
  s.turretStep = 0;
  game.random.seed(levelSeed(secondsOfDay(game.session.platform.clock.wallNow())));
  s.vesselColumn = 1;
  // With no vessel the first frame spawns one.
  s.vesselRow = kNoVesselRow;
  s.turretGlyph = armedTurret();
  s.vesselStep = 2;
  s.frameNumber = 0;
  drawStatusArea(game);
  drawGroundLine(game);
  game.out.markers = true;
  game.pacer.reset();
}

FrameResult playFrame(Game& game) {
  GameState& s = game.state;
  s.frameNumber += 1;
  {
    // The frame's drawing never waits for a slow line.
    CallerOutput::Condensing drawing(game.session.output, true);
    moveTurret(game);
    moveTorpedo(game);
    if (s.vesselRow == kNoVesselRow)
      spawnVessel(game);
    moveVessel(game);
    if (s.torpedoInFlight && torpedoHitSomething(game))
      sinkVessel(game);
    showTimer(game);
  }
  // The timer is checked before it drops 0.1 per frame. Example: 0.85 passes and becomes 0.75, and
  // the next frame ends the game.
  if (s.timeLeft < 0.8f)
    return FrameResult::kGameOver;
  s.timeLeft -= 0.1f;
  waitForNextFrame(game.session, game.pacer, playfieldPieces(s));
  // The quotas are checked after the frame has been shown and paced, so the sinking is seen. The
  // win check comes before the torpedo check, so clearing the last quota with the last torpedo
  // wins.
  if (s.quota[0] == 0 && s.quota[1] == 0 && s.quota[2] == 0)
    return FrameResult::kLevelWon;
  // Running out ends the game only once the last torpedo has finished flying, so that shot can
  // still score.
  if (s.torpedoesLeft < 1 && !s.torpedoInFlight)
    return FrameResult::kGameOver;
  const Key key = game.keys.next(game.session);
  if (key.is(' ')) {
    fire(s);
    s.turretStep = 0;
    CallerOutput::Condensing drawing(game.session.output, true);
    showTorpedoes(game);
  } else if (key.is('<') || key.is(',') || key == Key::named(Key::Kind::kLeft)) {
    // The step stays set on later frames until the space bar zeroes it. Keys not listed leave the
    // turret as it is.
    s.turretStep = -4;
  } else if (key.is('>') || key.is('.') || key == Key::named(Key::Kind::kRight)) {
    s.turretStep = 4;
  } else if (key.is('Q') || key.is('q')) {
    return FrameResult::kGameOver;
  }
  return FrameResult::kContinue;
}

namespace {

void dropKeysTypedForTheRound(Game& game) {
  // Keys held or pasted for the round must not answer the prompts after it.
  game.keys.clear(game.session);
  game.session.platform.line.purge();
}

}  // namespace

void startNewGame(Game& game) {
  GameState& s = game.state;
  s.level = 0;
  s.score = 0.0f;
  // A torpedo left flying when the last game ended does not carry into this one.
  s.torpedoInFlight = false;
  s.torpedoRow = kTorpedoLaunchRow;
}

void playGame(Game& game) {
  setUpLevel(game);
  for (;;) {
    FrameResult result = playFrame(game);
    if (result == FrameResult::kContinue)
      continue;
    // Keys are dropped on both outcomes, before the level summary or the final score asks
    // anything.
    dropKeysTypedForTheRound(game);
    if (result == FrameResult::kGameOver)
      break;
    // A won level leads straight to the next one. Only kGameOver leaves the loop.
    showLevelSummary(game);
    setUpLevel(game);
  }
  showFinalScore(game);
  recordHighScore(game);
  spoolGameForLeague(game);
}

}  // namespace quorvan
