#pragma once
// The game's entry point and the spine of a visit.
#include <string>
#include <vector>

namespace quorvan {

struct Session;

// Stores the program settings, starts the session with the command words, and plays the
// visit to its end. Ends by throwing SessionEnd (from endDoor or the error trap).
[[noreturn]] void runVisit(Session& session, const std::vector<std::string>& words);

}  // namespace quorvan
