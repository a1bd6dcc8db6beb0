#pragma once
// The tests' way into the door's start: a rig (or a benchmark) sets a caller record and
// settings up as startVisit's steps would, without running them all.
#include "session/visit_start.h"

namespace quorvan::testing {

struct StartForTests {
  static VisitStart of(Session& session) { return VisitStart(session); }
};

}  // namespace quorvan::testing
