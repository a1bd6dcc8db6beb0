#include "kit/kit_visit.h"

#include "kit/door_impl.h"
#include "kit/kit_start.h"

namespace quorvan::kit {

DoorVisit kitDoorVisit(const DoorInfo& info, const Visit& visit, KitVisitWatch* watch) {
  return [info, visit, watch](Session& session, const std::vector<std::string>& words) {
    startKitVisit(session, words, info.title);
    Door::Impl impl(session, watch != nullptr ? &watch->finishedByDoor : nullptr);
    Door door(impl);
    if (watch != nullptr && watch->doorBegins)
      watch->doorBegins();
    visit(door);
    door.finish(Goodbye::kSay);
  };
}

}  // namespace quorvan::kit
