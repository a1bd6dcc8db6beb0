// quorvan: the game, run as a door on the kit.
#include "game/main_flow.h"
#include "kit/run_door.h"

int main(int argc, char** argv) {
  return quorvan::runDoor(argc, argv, quorvan::runVisit);
}
