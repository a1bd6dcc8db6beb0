#pragma once
// displayText, through which every line of output passes: positions the cursor, turns the
// colour-marker text into ANSI colours (or strips the markers for a plain terminal), and
// writes the result to the caller and to the sysop's screen. newLines ends lines on both.
#include <cstdint>
#include <string>

namespace quorvan {

struct Session;

struct DisplayArgs {
  std::string text = "";
  int foreground = 7;
  int background = 0;
  int blink = 0;
  int bell = 0;
  int row = 0;     // 0 = stay on the cursor row
  int column = 0;  // 0 = stay at the cursor column
  int lineEnd = 0;
  int centre = 0;    // exactly 1 = centred on the 80 columns
  int textCase = 0;  // 1 upper, -1 lower, else as is
  int markers = 0;
};

// The eleven-argument routine; `args.text` is converted in place when a case is asked for.
void displayText(Session& session, DisplayArgs& args);
void newLines(Session& session, int count);

// The pure parts of displayText, for the routine itself and for tests.
struct MarkedText {
  std::string coloured;  // with ANSI colour sequences
  std::string plain;     // markers and their prefixes removed
};
MarkedText translateMarkers(const Session& session, const std::string& text, int foreground,
                            int background, bool blink, bool markers, bool suppressed);

}  // namespace quorvan
