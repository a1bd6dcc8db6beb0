#pragma once
// One caller's visit: the session every routine of the kit takes, and the end of it that
// comes back to runDoor as the exit code.
#include "session/session.h"
#include "session/session_end.h"
