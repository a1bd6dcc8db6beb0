//   guess_door door.cfg /FD      (door.cfg names the drop file)
#include <random>

#include "guess_door.h"

int main(int argc, char** argv) {
  std::random_device seed;
  std::mt19937 engine(seed());
  std::uniform_int_distribution<int> numbers(kLowest, kHighest);
  return quorvan::kit::run(
      argc, argv, kGuessDoor,
      guessVisit({.pick = [engine, numbers]() mutable { return numbers(engine); }}));
}
