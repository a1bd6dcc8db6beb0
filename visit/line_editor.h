#pragma once
// The line editor: inputLine reads one line for every prompt (the framework's main wait
// loop), echoing, erasing and wrapping what is typed. The keys come through read_key.h.
#include <cstdint>
#include <string>

#include "session/input_entry.h"
#include "terminal/caller_keys.h"

namespace quorvan {

struct InputState;
class Session;

// A prompt's settings; a caller names only those that differ from these.
struct InputArgs {
  int maxLength = 0;         // 0 or less = no limit
  std::int32_t timeout = 0;  // seconds; 0 = none; negative acts as its absolute value
  int echoForeground = 7;
  int echoBackground = 0;
  bool autoEnter = false;  // the entry ends when it reaches maxLength
  std::string prompt{};
  int promptForeground = 7;
  int promptBackground = 0;
  int promptRow = 0;
  int promptColumn = 0;
  bool echo = true;  // the typed keys are shown
};

// What inputLine read: the caller's (or the sysop's) text, or a prompt that timed out.
struct LineEntry {
  std::string text;
  bool timedOut = false;
};

// Reads one line. The caller's bytes are taken as typed there: an ESC is ignored and the
// rest of an escape sequence is typed like any other keys.
LineEntry inputLine(Session& session, const InputArgs& args);

// The entry of the innermost running inputLine, or null when none runs.
InputEntry* activeEntry(const InputState& input);

}  // namespace quorvan
