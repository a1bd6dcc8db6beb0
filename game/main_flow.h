#pragma once
// The game's entry point and the spine of a visit.
#include <string>
#include <string_view>
#include <vector>

namespace quorvan {

class Session;

// The version the game's screens show in its title, which --version names beside the
// program's own.
inline constexpr std::string_view kScreenVersion = "V1.1a";

// Stores the program settings, starts the session with the command words, and plays the
// visit to its end. Ends by throwing SessionEnd (from endVisit or the error trap).
[[noreturn]] void runVisit(Session& session, const std::vector<std::string>& words);

}  // namespace quorvan
