// The kit's run call over runDoor, with the kit's visit (kit/kit_visit.h).
#include "quorvan/run.h"

#include "kit/kit_visit.h"
#include "kit/run_door.h"

namespace quorvan::kit {

int run(int argc, char** argv, const DoorInfo& info, const Visit& visit) {
  return runDoor(argc, argv, kitDoorVisit(info, visit),
                 {.name = info.program, .version = info.version, .usage = info.usage});
}

}  // namespace quorvan::kit
