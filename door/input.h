#pragma once
// Reading what the caller and the sysop type: readOneKey for the game's frame loop (one key
// or nothing, at once), inputLine for every prompt (the framework's main wait loop), and
// pauseForKey, the continue prompt built on it. Every key comes through the session's
// keyboard (session/keyboard.h) as a Key.
#include <cstdint>
#include <string>
#include <vector>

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

// The entry being typed in one inputLine call. A shell or chat started from the sysop
// keys saves it and puts it back when it returns.
struct InputEntry {
  std::string text;
  std::vector<std::string> wrappedLines;  // at most 20
  int wrappedLength = 0;
  int entryColumn = 1;
};

// What inputLine read: the caller's (or the sysop's) text, or a prompt that timed out.
struct LineEntry {
  std::string text;
  bool timedOut = false;
};

// Remembers the last key or line read ("" after a time-out); the caller's output learns
// from it whether that was a bare ENTER.
void setLastText(Session& session, std::string text);
// One key from the caller (escape sequences decoded whole) or, in a local session, the
// sysop, or nothing, at once.
Key readOneKey(Session& session);
// Everything waiting now, up to `mostBytes` of the caller's bytes (or as many of the
// sysop's keys in a local session), into the keyboard's type-ahead, decoded as
// readOneKey does; the game takes its keys from there a frame at a time.
void takeWaitingKeys(Session& session, int mostBytes);
// The oldest key of the type-ahead (an ESC that nothing followed in time counts), or
// nothing; the last key and text read are set from it.
Key nextWaitingKey(Session& session);
// Reads one line. The caller's bytes are taken as typed there: an ESC is ignored and the
// rest of an escape sequence is typed like any other keys.
LineEntry inputLine(Session& session, const InputArgs& args);
void pauseForKey(Session& session);

// The entry of the innermost running inputLine, or null when none runs.
InputEntry* activeEntry(const InputState& input);

}  // namespace quorvan
