#pragma once
// displayText, through which every line of output passes: positions the cursor, turns the
// colour-marker text into ANSI colours (or strips the markers for a plain terminal), and
// writes the result to the caller and to the sysop's screen. newLines ends lines on both.
#include <cstdint>
#include <string>

namespace quorvan {

class CallerOutput;
struct CallerRecord;

enum class TextCase { kAsIs, kUpper, kLower };

struct DisplayArgs {
  std::string text = "";
  int foreground = 7;
  int background = 0;
  bool blink = false;
  bool bell = false;  // a beep after the text, on the caller's side only
  int row = 0;        // 0 = stay on the cursor row
  int column = 0;     // 0 = stay at the cursor column
  bool lineEnd = false;
  bool centre = false;  // centred on the 80 columns (text longer than 80 stays put)
  TextCase textCase = TextCase::kAsIs;
  bool markers = false;  // colour markers are translated (else shown as typed)
};

// Shows `args.text` as asked; returns the text as shown, in the case asked for.
std::string displayText(CallerOutput& output, const DisplayArgs& args);
void newLines(CallerOutput& output, int count);

// The pure parts of displayText, for the routine itself and for tests.
struct MarkedText {
  std::string coloured;  // with ANSI colour sequences
  std::string plain;     // markers and their prefixes removed
};
// What becomes of the colour markers in a text.
enum class MarkerHandling {
  kOff,         // markers off: the text stays as it is
  kAsTyped,     // the one-shot as-typed switch: the markers stay, their prefixes go from the
                // plain form
  kTranslated,  // each pair of markers becomes a colour run
};
struct MarkerOptions {
  int foreground = 7;  // the colour the text starts in
  int background = 0;
  bool blink = false;  // blinking colours are substituted for the caller's terminal
  MarkerHandling markers = MarkerHandling::kTranslated;
};
MarkedText translateMarkers(const CallerRecord& caller, const std::string& text,
                            const MarkerOptions& options);

}  // namespace quorvan
