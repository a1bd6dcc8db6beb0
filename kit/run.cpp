// The kit's run call over runDoor: the kit's start (kit/kit_start.h) with the door's title,
// and a visit that returns is ended with the goodbye, so a door never leaves the drop file
// unwritten.
#include "quorvan/run.h"

#include "kit/door_impl.h"
#include "kit/kit_start.h"
#include "kit/run_door.h"

namespace quorvan::kit {

int run(int argc, char** argv, const DoorInfo& info, const Visit& visit) {
  auto visitOnTheKit = [&](Session& session, const std::vector<std::string>& words) {
    startKitVisit(session, words, info.title);
    Door::Impl impl(session);
    Door door(impl);
    visit(door);
    door.finish(Goodbye::kSay);
  };
  return runDoor(argc, argv, visitOnTheKit,
                 {.name = info.program, .version = info.version, .usage = info.usage});
}

}  // namespace quorvan::kit
