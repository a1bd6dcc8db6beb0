// The kit's run call over runDoor: the door's title goes into the session before it
// starts (which reads whichever drop file the BBS handed over), and a visit that returns is ended
// with the goodbye, so a door never leaves the drop file unwritten.
#include "quorvan/run.h"

#include "kit/door_impl.h"
#include "kit/run_door.h"
#include "visit/start.h"

namespace quorvan::kit {

int run(int argc, char** argv, const DoorInfo& info, const Visit& visit) {
  auto visitOnTheKit = [&](Session& session, const std::vector<std::string>& words) {
    startVisit(session, words,
               {.settings = [&](VisitConfig& config) { config.gameTitle = info.title; }});
    Door::Impl impl(session);
    Door door(impl);
    visit(door);
    door.finish(Goodbye::kSay);
  };
  return runDoor(argc, argv, visitOnTheKit,
                 {.name = info.program, .version = info.version, .usage = info.usage});
}

}  // namespace quorvan::kit
