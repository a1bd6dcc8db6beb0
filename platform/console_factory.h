#pragma once
// Chooses where the sysop's local view goes: the terminal on standard input and output in
// a local or serial session, the terminal named by QUORVAN_CONSOLE in a session on the
// inherited connection, else nowhere (headless).
#include <memory>

#include "platform/console.h"
#include "platform/environment.h"

namespace quorvan {

std::unique_ptr<Console> makeConsole(bool inheritedConnection, const Environment& environment);

}  // namespace quorvan
