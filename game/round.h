#pragma once
// The round engine: level set-up and the fixed sequence of steps of one frame.
namespace quorvan {

struct Game;

enum class FrameResult { kContinue, kLevelWon, kGameOver };

// Clears the screen, moves to the next level, sets its quotas, timer and torpedoes,
// re-seeds the random generator from the time of day and draws the playfield.
void setUpLevel(Game& game);
// Plays one frame: turret, torpedo, spawn, vessel move and exit, hit test, timer, one
// delay unit, the end checks and one key.
FrameResult playFrame(Game& game);
// Plays levels from the current one until the game is over: each won level shows its
// summary and sets up the next. Shows the final score and records it in the high-score
// table before it returns.
void playGame(Game& game);
// Sets up a new game: level 0, score 0, no torpedo in flight.
void startNewGame(Game& game);

}  // namespace quorvan
