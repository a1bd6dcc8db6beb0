/*
 * One round of the guessing game. The picked number is clamped into range, then the caller is
 * asked up to kGuesses times, with each answer under its own kSecondsToGuess timeout. An answer
 * that is not a whole number in range is rejected by parseGuess and does not use up a guess; a
 * wrong guess gets a too-high or too-low hint. The round returns pointsFor's points on a hit, and
 * nothing on a timeout or after the last wrong guess.
 */
#include "guess_game.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

using namespace quorvan::kit;

namespace {

// A whole number from kLowest to kHighest, spaces around it allowed; nothing else.
std::optional<int> parseGuess(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos)
    return std::nullopt;
  // Trims spaces only, not tabs: " 25 " becomes "25". An empty or all-space answer has already
  // returned nothing.
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  int number = 0;
  // The end check rejects trailing text such as "7x". A number too big for int sets an error, and
  // "-5" parses but fails the range.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc{} || end != text.data() + text.size() || number < kLowest ||
      number > kHighest)
    return std::nullopt;
  return number;
}

}  // namespace

int pointsFor(int guesses) {
  // 1 guess gives 100, 3 give 70, and the seventh and last gives 10.
  return 100 - 15 * (guesses - 1);
}

std::optional<int> playRound(Door& door, const NumberPicker& pick) {
  // A picker out of range is taken to the nearer end: 0 becomes 1, and 150 becomes 100.
  const int secret = std::clamp(pick(), kLowest, kHighest);
  const std::string range = std::to_string(kLowest) + " to " + std::to_string(kHighest);
  door.say("");
  door.sayWithMarkers("I am thinking of a number from {" + range + "{. You have {" +
                      std::to_string(kGuesses) + "{ guesses.");
  // `guess` advances only after a valid wrong guess, at the foot of the loop.
  for (int guess = 1; guess <= kGuesses;) {
    const std::optional<std::string> answer = door.ask(
        {.prompt = "Guess " + std::to_string(guess) + " of " + std::to_string(kGuesses) + "? ",
         .maxLength = 4,
         .timeoutSeconds = kSecondsToGuess});
    if (!answer) {
      door.say("No guess in time, so we stop here. It was " + std::to_string(secret) +
                   ". Come back for another go!",
               Colour::kLightCyan);
      return std::nullopt;
    }
    const std::optional<int> number = parseGuess(*answer);
    if (!number) {  // not a guess, so it does not count as one
      door.say("Please type a number from " + range + ".", Colour::kLightRed);
      continue;
    }
    if (*number == secret) {
      const int points = pointsFor(guess);
      door.say("Right! It was " + std::to_string(secret) + ": " + std::to_string(guess) +
                   (guess == 1 ? " guess, " : " guesses, ") + std::to_string(points) + " points.",
               Colour::kLightGreen);
      return points;
    }
    door.say(*number > secret ? "Too high." : "Too low.", Colour::kYellow);
    ++guess;
  }
  door.say("Out of guesses: the number was " + std::to_string(secret) + ".", Colour::kLightRed);
  return std::nullopt;
}
