#pragma once
// What a door object stands on: the session of the visit it runs in. Door's calls are a
// thin layer over the door's own routines (displayText, inputLine, pauseForKey,
// drawStatusLine, endVisit), so only the kit's sources follow them when they change.
#include "quorvan/door.h"
#include "session/session.h"

namespace quorvan::kit {

class Door::Impl {
 public:
  explicit Impl(Session& session) : session_(session) {}
  Session& session() { return session_; }

 private:
  Session& session_;
};

}  // namespace quorvan::kit
