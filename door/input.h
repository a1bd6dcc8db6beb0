#pragma once
// Reading what the caller and the sysop type: readOneKey for the game's frame loop (one key
// or nothing, at once), inputLine for every prompt (the framework's main wait loop), and
// pauseForKey, the continue prompt built on it.
#include <cstdint>
#include <string>
#include <vector>

namespace quorvan {

struct InputState;
struct Session;

struct InputArgs {
  int maxLength = 0;         // 0 or less = no limit
  std::int32_t timeout = 0;  // seconds; 0 = none; negative acts as its absolute value
  int echoForeground = 7;
  int echoBackground = 0;
  bool autoEnter = false;  // the entry ends when it reaches maxLength
  std::string prompt;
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
// input.keyCode := first byte + 256 x second byte of the key padded with NULs.
void takeKeyCode(InputState& input, const std::string& key);
// One key from the caller or the sysop, or nothing, at once.
std::string readOneKey(Session& session);
LineEntry inputLine(Session& session, const InputArgs& args);
void pauseForKey(Session& session);

// The entry of the innermost running inputLine, or null when none runs.
InputEntry* activeEntry(const InputState& input);

}  // namespace quorvan
