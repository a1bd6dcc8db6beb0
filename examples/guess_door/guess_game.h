// One round of the game: the door thinks of a number, the caller has seven guesses.
#pragma once
#include <quorvan/kit.h>

#include <functional>
#include <optional>

inline constexpr int kLowest = 1;
inline constexpr int kHighest = 100;
inline constexpr int kGuesses = 7;
inline constexpr int kSecondsToGuess = 60;  // a caller silent this long ends the round

// Gives the number to guess, kLowest to kHighest (what is outside is taken to the nearer
// end): the machine's random numbers in the door, a fixed list in its tests.
using NumberPicker = std::function<int()>;

// The points for a number found in `guesses`: 100 at the first, 15 fewer for each more.
int pointsFor(int guesses);

// Plays one round; the points won, nothing when the caller lost or stopped answering.
std::optional<int> playRound(quorvan::kit::Door& door, const NumberPicker& pick);
