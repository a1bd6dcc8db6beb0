#pragma once
// The entry being typed at a prompt: what the line editor has taken so far, kept in the
// session's input state while the prompt runs, so a shell or chat started from the sysop's
// keys can save it and put it back, and a redraw of the caller's screen can show it.
#include <string>
#include <vector>

namespace quorvan {

struct InputEntry {
  std::string text;
  std::vector<std::string> wrappedLines;  // at most 20
  int wrappedLength = 0;
  int entryColumn = 1;
};

}  // namespace quorvan
