#pragma once
// The fixed screens of a visit: the title with its banner and the control keys, the
// instructions, and the closing lines.
namespace quorvan {

struct Game;

// The banner, the bar under it, pauseForKey, the control keys, pauseForKey.
void showTitleScreen(Game& game);
// The nine lines of instructions from row 1, then pauseForKey.
void showInstructions(Game& game);
// Rows 20-21: the game and the BBS the caller returns to, and the support BBS.
void showClosingLines(Game& game);

}  // namespace quorvan
