// The guess door's visit, apart from main() so that its tests run it too: a main menu to
// play, read the instructions, see the best scores or quit.
#pragma once
#include <quorvan/kit.h>

#include "guess_game.h"
#include "score_file.h"

extern const quorvan::kit::DoorInfo kGuessDoor;

// The instructions, found in the data directory unless the first of the door's own
// configuration lines names another file.
inline constexpr char kInstructionsFileName[] = "guess_door.txt";
// Less time than this left for the caller, and no round starts. The kit itself ends a
// visit with under two whole minutes left, so a round needs more than that.
inline constexpr int kSecondsForARound = 3 * 60;

// What the visit takes from outside: where its numbers come from and how it waits for
// another node's lock on the scores.
struct GuessSetup {
  NumberPicker pick{};
  LockWait lockWait{};
};

quorvan::kit::Visit guessVisit(GuessSetup setup);
