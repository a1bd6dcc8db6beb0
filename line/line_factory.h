#pragma once
// The real line to the caller: the inherited connection on standard input and output
// (/FD), or the tty device of COM port n (QUORVAN_COMn, else /dev/ttyS(n-1)).
#include <memory>

#include "line/caller_line.h"
#include "platform/environment.h"

namespace quorvan {

std::unique_ptr<CallerLine> makeCallerLine(const Environment& environment);

}  // namespace quorvan
