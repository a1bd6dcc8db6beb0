#pragma once
// A kit door's visit as the session runs it: the kit's start with the door's title, the
// door object over the session, the door's own part, and the goodbye when that returns, so a
// door never leaves the drop file unwritten. Shared by run() and the test kit.
#include <functional>
#include <string>

#include "kit/run_door.h"
#include "quorvan/run.h"

namespace quorvan::kit {

// What a watcher of the visit learns: that the door's own part began (the start is done),
// and whether the door ended it with finish() or by returning.
struct KitVisitWatch {
  std::function<void()> doorBegins{};
  bool finishedByDoor = false;
};

DoorVisit kitDoorVisit(const DoorInfo& info, const Visit& visit, KitVisitWatch* watch = nullptr);

}  // namespace quorvan::kit
