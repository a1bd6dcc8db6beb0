#include "kit/kit_visit.h"

#include "kit/door_impl.h"
#include "kit/kit_start.h"
#include "session/session_end.h"

namespace quorvan::kit {

namespace {

// Before the error trap takes the visit: the caller hears why it ends. Saying so may
// itself fail (the fault may be the line's): the trap then goes on without it.
void tellTheCallerOfTheFault(Door& door) {
  try {
    door.say("");
    door.say("Sorry: this door has met a fault and must end here.", Colour::kLightRed);
    door.say("The sysop will find it in the door's log.", Colour::kLightRed);
  } catch (...) {
  }
}

}  // namespace

DoorVisit kitDoorVisit(const DoorInfo& info, const Visit& visit, KitVisitWatch* watch) {
  return [info, visit, watch](Session& session, const std::vector<std::string>& words) {
    startKitVisit(session, words, info.title);
    Door::Impl impl(session, watch != nullptr ? &watch->finishedByDoor : nullptr);
    Door door(impl);
    if (watch != nullptr && watch->doorBegins)
      watch->doorBegins();
    try {
      visit(door);
    } catch (const SessionEnd&) {
      throw;
    } catch (...) {
      tellTheCallerOfTheFault(door);
      throw;
    }
    door.finish(Goodbye::kSay);
  };
}

}  // namespace quorvan::kit
