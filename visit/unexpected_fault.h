#pragma once
// An exception no code of the door expected (a fault of the door itself, or of a door
// built on the kit) ends in the error trap like any other fault: logged with its text,
// the error screen for the sysop, the line handed back, exit code 0. Never an abort.
#include <exception>

namespace quorvan {

class Session;

// Where the error log places an unexpected fault: the door's own code, outside any step
// that reports faults of its own.
constexpr int kUnexpectedFaultLocation = 1000;

// The error trap for `fault`: code 7 (Out of Memory) when memory ran out, else 51
// (Internal error), at kUnexpectedFaultLocation, with the exception's text.
[[noreturn]] void endOnUnexpectedFault(Session& session, const std::exception_ptr& fault);

}  // namespace quorvan
