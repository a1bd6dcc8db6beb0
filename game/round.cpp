// The round engine. A hit is not computed from coordinates: after the torpedo and the
// vessel are drawn, the engine reads back the character at the torpedo's cell. It reads
// the shadow grid, which follows every output of the door even while the sysop has
// switched the local display off, so hits are never missed on a dark local screen.
#include "game/round.h"

#include <cmath>

#include "display/clear.h"
#include "door/input.h"
#include "game/game.h"
#include "game/high_score_update.h"
#include "game/playfield.h"
#include "session/session.h"

namespace quorvan {

namespace {

constexpr std::uint8_t kBlank = ' ';

const VesselKind& kind(int type) {
  return kVesselKinds[static_cast<std::size_t>(type - 1)];
}

void drawAt(Game& game, int row, int column, const std::string& text) {
  game.out.row = row;
  game.out.column = column;
  game.out.text = text;
  showLine(game.session, game.out);
}

void moveTurret(Game& game) {
  GameState& s = game.state;
  bool atRightEnd = s.TurretColumn >= kTurretRightmost && s.TurretStep >= 0;
  bool atLeftEnd = s.TurretColumn <= kTurretLeftmost && s.TurretStep <= 0;
  if (!atRightEnd && !atLeftEnd)
    s.TurretColumn += s.TurretStep;
  game.out.foreground = 7;
  game.out.row = kTurretRow;
  game.out.column = s.TurretColumn;
  game.out.text = s.TurretGlyph;
  showText(game.session, game.out);
}

void moveTorpedo(Game& game) {
  GameState& s = game.state;
  if (s.TorpedoInFlight != 1) {
    drawAt(game, 1, 1, " ");
    return;
  }
  if (s.TorpedoRow >= 3) {
    s.TorpedoRow -= 2;
    game.out.foreground = 12;
    drawAt(game, s.TorpedoRow, s.TorpedoColumn, torpedoGlyph());
    game.out.foreground = 7;
  } else {
    s.TorpedoInFlight = 0;
    s.TurretGlyph = armedTurret();
  }
  drawAt(game, s.TorpedoRow + 2, s.TorpedoColumn, " ");
  if (s.TorpedoInFlight == 0) {
    s.TorpedoRow = kTorpedoLaunchRow;
    drawAt(game, 2, s.TorpedoColumn, " ");
  }
}

void spawnVessel(Game& game) {
  GameState& s = game.state;
  double r1 = game.random.next();
  double r2 = game.random.next();
  double r3 = game.random.next();
  s.VesselType = static_cast<int>(std::floor(r1 * 4)) + 1;
  if (s.VesselType == 4)
    s.VesselType = 1;
  s.VesselHeading = static_cast<int>(std::floor(r2 * 2)) + 1;
  s.VesselRow = static_cast<int>(std::floor(r3 * 4)) * 2 + 4;
  if (s.VesselHeading == kHeadingLeft) {
    s.VesselStep = -1;
    s.VesselColumn = 71;
  } else {
    s.VesselStep = 1;
    s.VesselColumn = 2;
  }
  s.VesselStep += (3 - s.VesselType) * s.VesselStep;
}

void moveVessel(Game& game) {
  GameState& s = game.state;
  drawAt(game, s.VesselRow, s.VesselColumn, vesselBlank(s.VesselType));
  s.VesselColumn += s.VesselStep;
  drawAt(game, s.VesselRow, s.VesselColumn, vesselGlyph(s.VesselType, s.VesselHeading));
  if (s.VesselColumn < 3 || s.VesselColumn > 70) {
    drawAt(game, s.VesselRow, s.VesselColumn, vesselBlank(s.VesselType));
    s.VesselRow = kNoVesselRow;
  }
}

bool torpedoHitSomething(Game& game) {
  const GameState& s = game.state;
  std::uint8_t c = game.session.shadow.cell(s.TorpedoRow, s.TorpedoColumn).ch;
  return c != static_cast<std::uint8_t>(glyph::kTorpedo) && c != kBlank;
}

void sinkVessel(Game& game) {
  GameState& s = game.state;
  showExplosion(game, s.TorpedoRow, s.VesselColumn, explosionWidth(s.VesselType));
  s.TorpedoInFlight = 0;
  s.TurretGlyph = armedTurret();
  game.out.text = vesselBlank(s.VesselType);
  showInPlace(game.session, game.out);
  game.out.row = 0;
  game.out.column = 0;
  s.VesselRow = kNoVesselRow;
  s.Score += static_cast<float>(kind(s.VesselType).points);
  int& quota = s.Quota[static_cast<std::size_t>(s.VesselType - 1)];
  quota -= 1;
  if (quota < 1)
    quota = 0;
  showQuota(game, s.VesselType);
  showScore(game);
}

void fire(GameState& s) {
  if (s.TorpedoInFlight == 1)
    return;
  s.TorpedoRow = kTorpedoLaunchRow;
  s.TorpedoInFlight = 1;
  s.TorpedoesLeft -= 1;
  s.TorpedoColumn = s.TurretColumn + kTurretGunOffset;
  s.TurretGlyph = emptyTurret();
}

}  // namespace

void setUpLevel(Game& game) {
  GameState& s = game.state;
  clearScreen(game.session, 0);
  s.Level += 1;
  drawTitleBar(game);
  const LevelRow& row = levelRow(s.Level);
  s.Quota = row.quota;
  s.TimeLeft = row.time;
  s.TorpedoesLeft = row.torpedoes;
  s.TurretColumn = kTurretStartColumn;
  s.TurretStep = 0;
  game.random.seed(levelSeed(secondsOfDay(game.session.platform.clock.wallNow())));
  s.VesselColumn = 1;
  s.VesselRow = kNoVesselRow;
  s.TurretGlyph = armedTurret();
  s.VesselStep = 2;
  s.FrameNumber = 0;
  drawStatusArea(game);
  drawGroundLine(game);
  game.out.markers = 1;
  game.pacer.reset();
}

FrameResult playFrame(Game& game) {
  GameState& s = game.state;
  s.FrameNumber += 1;
  moveTurret(game);
  moveTorpedo(game);
  if (s.VesselRow == kNoVesselRow)
    spawnVessel(game);
  moveVessel(game);
  if (s.TorpedoInFlight == 1 && torpedoHitSomething(game))
    sinkVessel(game);
  showTimer(game);
  if (s.TimeLeft < 0.8f)
    return FrameResult::kGameOver;
  s.TimeLeft -= 0.1f;
  waitForNextFrame(game.session, game.pacer);
  if (s.Quota[0] == 0 && s.Quota[1] == 0 && s.Quota[2] == 0)
    return FrameResult::kLevelWon;
  if (s.TorpedoesLeft < 1 && s.TorpedoInFlight < 1)
    return FrameResult::kGameOver;
  readOneKey(game.session);
  const std::string& key = game.session.input.result;
  if (key == " ") {
    fire(s);
    s.TurretStep = 0;
    showTorpedoes(game);
  } else if (key == "<" || key == ",") {
    s.TurretStep = -4;
  } else if (key == ">" || key == ".") {
    s.TurretStep = 4;
  } else if (key == "Q" || key == "q") {
    return FrameResult::kGameOver;
  }
  return FrameResult::kContinue;
}

void startNewGame(Game& game) {
  GameState& s = game.state;
  s.Level = 0;
  s.Score = 0.0f;
  // A torpedo left flying when the last game ended does not carry into this one.
  s.TorpedoInFlight = 0;
  s.TorpedoRow = kTorpedoLaunchRow;
}

void playGame(Game& game) {
  setUpLevel(game);
  for (;;) {
    FrameResult result = playFrame(game);
    if (result == FrameResult::kLevelWon) {
      showLevelSummary(game);
      setUpLevel(game);
    } else if (result == FrameResult::kGameOver) {
      break;
    }
  }
  showFinalScore(game);
  recordHighScore(game);
}

}  // namespace quorvan
