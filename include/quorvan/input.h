#pragma once
// What the caller and the sysop type: one key at once (readOneKey), a line at a prompt
// (inputLine, with the sysop's keys, the time limits and the carrier watch while it
// waits), and the continue prompt (pauseForKey).
#include "door/input.h"
