// Placeholder until the sysop keys are written.
#include "door/sysop_keys.h"

#include "door/session.h"

namespace quorvan {

bool applySysopKey(Session&) { return false; }

void REDRAWSCREEN(Session&, const ScreenImage&) {}

}  // namespace quorvan
