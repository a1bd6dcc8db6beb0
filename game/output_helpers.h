#pragma once
// The game's output helpers. Every game output is made from one pending display block:
// the caller of a helper sets text, colours, markers and (where wanted) row and column,
// then calls the helper, which hands the block to displayText and resets the one-shot fields.
// Foreground, background and markers keep their values between calls.
#include <string>

#include "display/display.h"

namespace quorvan {

// The pending block is a displayText call's arguments, kept between calls.
using PendingDisplay = DisplayArgs;

// The text with one line end; afterwards text, blink, bell, line end, centre, case, row
// and column are cleared.
void showLine(CallerOutput& output, PendingDisplay& out);
// As showLine without the line end.
void showText(CallerOutput& output, PendingDisplay& out);
// The text without a line end; row and column keep their values, so the next showInPlace
// writes at the same place.
void showInPlace(CallerOutput& output, PendingDisplay& out);
// An empty line.
void showBlankLine(CallerOutput& output, PendingDisplay& out);

// The game's number text: a leading blank for values of 0 or more, then the digits.
std::string numberText(long long value);

}  // namespace quorvan
