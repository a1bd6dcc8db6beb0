// displayText and newLines: the one road every line of output takes.
//
// Positions below are counted the way the marker language was first written down: the
// scan of the coloured form resumes just behind the opening marker of the run it last
// replaced, so the text of a run is scanned again (runs nest), and the plain form loses
// the first remaining pair of the run's marker character, whichever pair that is.
#include "display/display.h"

#include <algorithm>
#include <string_view>

#include "display/colour.h"
#include "platform/ascii.h"
#include "session/caller_output.h"

namespace quorvan {

namespace {

constexpr std::string_view kMarkers = "@^|{}~`";
constexpr std::string_view kReset = "\x1b[0m";

bool isMarker(char c) {
  return kMarkers.find(c) != std::string_view::npos;
}
bool isPrefix(char c) {
  return c == '*' || c == '%';
}
bool isDoublePrefix(char first, char second) {
  return (first == '%' && second == '*') || (first == '*' && second == '%');
}

int markerColour(char marker) {
  switch (marker) {
    case '@':
      return 11;  // light cyan
    case '^':
      return 12;  // light red
    case '|':
      return 13;  // light magenta
    case '{':
      return 14;  // yellow
    case '}':
      return 15;  // white
    case '~':
      return 9;  // light blue
    default:
      return 10;  // the grave accent: light green
  }
}

// Makes the leading colour sequence of `form` blink. A dim colour (0-7) has its intensity
// digit replaced; a bright one gets its own sequence once more in front, and the digit of
// that second copy becomes the blink, so the first copy keeps the bold.
void blinkSubstitution(const CallerRecord& caller, std::string& form, int colour, int background) {
  if (colour > 7) {
    form = colourSequence(caller, colour, background) + form;
    form[12] = '5';
  } else {
    form[2] = '5';
  }
}

// Prefix removal in the plain form: a "*", "%", "%*" or "*%" standing before a marker
// character goes, and that marker with it, partner or not. The positions walked are
// those of the form before editing, while the form itself shrinks.
void removePrefixes(std::string& plain) {
  if (plain.find_first_of("*%") == std::string::npos)
    return;
  const std::size_t walk = plain.size();
  for (std::size_t d = 0; d < walk; ++d) {
    if (d + 2 < plain.size() && isDoublePrefix(plain[d], plain[d + 1]) && isMarker(plain[d + 2])) {
      plain.erase(d, 3);
    }
    if (d + 1 < plain.size() && isPrefix(plain[d]) && isMarker(plain[d + 1])) {
      plain.erase(d, 2);
    }
  }
}

void eraseFirst(std::string& text, char c) {
  auto at = text.find(c);
  if (at != std::string::npos)
    text.erase(at, 1);
}

}  // namespace

MarkedText translateMarkers(const CallerRecord& caller, const std::string& text,
                            const MarkerOptions& options) {
  const auto [foreground, background, blink, markers] = options;
  MarkedText out;
  out.coloured = colourSequence(caller, foreground, background) + text;
  if (blink)
    blinkSubstitution(caller, out.coloured, foreground, background);
  out.plain = text;
  if (markers == MarkerHandling::kOff)
    return out;
  removePrefixes(out.plain);
  if (markers == MarkerHandling::kAsTyped)
    return out;

  std::string& coloured = out.coloured;
  std::size_t from = 0;  // index where the search for the next opening marker starts
  for (;;) {
    const std::size_t open = coloured.find_first_of(kMarkers, from);
    if (open == std::string::npos)
      break;
    const char marker = coloured[open];
    const std::size_t close = coloured.find(marker, open + 1);
    from = open + 1;
    if (close == std::string::npos)
      continue;  // no partner: an ordinary character

    int colour = markerColour(marker);
    eraseFirst(out.plain, marker);
    eraseFirst(out.plain, marker);

    bool blinkingRun = false;
    std::size_t keep = open;  // characters of the form kept before the run
    if (open >= 2 && isDoublePrefix(coloured[open - 2], coloured[open - 1])) {
      keep = open - 2;
      blinkingRun = true;
      colour -= 8;
    } else if (open >= 1 && coloured[open - 1] == '*') {
      keep = open - 1;
      colour -= 8;
    } else if (open >= 1 && coloured[open - 1] == '%') {
      keep = open - 1;
      blinkingRun = true;
    }

    std::string before = coloured.substr(0, keep);
    std::string inner =
        colourSequence(caller, colour, background) + coloured.substr(open + 1, close - open - 1);
    std::string after = colourSequence(caller, foreground, background) + coloured.substr(close + 1);
    if (blink)
      blinkSubstitution(caller, after, foreground, background);
    if (blinkingRun)
      blinkSubstitution(caller, inner, colour, background);
    coloured = before;
    coloured += kReset;
    coloured += inner;
    coloured += kReset;
    coloured += after;
  }
  return out;
}

namespace {

// Where the text goes: the cursor's place unless given, within rows 1-23 (24 and 25 are
// the sysop's) and columns 1-80, or centred on the 80 columns.
std::pair<int, int> placeOf(const CallerOutput& output, const DisplayArgs& args,
                            std::size_t plainLength) {
  int row = std::clamp(args.row != 0 ? args.row : output.row(), 1, 23);
  int column = std::clamp(args.column != 0 ? args.column : output.column(), 1, 80);
  if (args.centre && plainLength <= 80) {
    int pad = 80 - static_cast<int>(plainLength);
    column = pad > 1 ? pad / 2 : 1;
  }
  return {row, column};
}

// How the cursor is placed for a text. Flowing text stays on the terminal's own row, which
// on a taller terminal is not the model's: placing it there would pin it to rows 1-23.
enum class Placing { kNone, kColumn, kRowAndColumn };
Placing placingOf(const CallerOutput& output, const DisplayArgs& args) {
  if (!output.flowingText() || args.row != 0)
    return Placing::kRowAndColumn;
  return args.column != 0 || args.centre ? Placing::kColumn : Placing::kNone;
}

std::string cursorPlacing(Placing placing, int row, int column) {
  switch (placing) {
    case Placing::kRowAndColumn:
      return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "f";
    case Placing::kColumn:
      return column > 1 ? "\r\x1b[" + std::to_string(column - 1) + "C" : "\r";
    case Placing::kNone:
      break;
  }
  return "";
}

// An ANSI terminal gets the cursor placed (as the text flows or not) and the coloured form
// (the plain one without colour), then the colours reset; any other terminal the plain
// form alone.
std::string outputFor(const CallerRecord& caller, Placing placing, int row, int column,
                      const MarkedText& forms) {
  if (!caller.ansiOn)
    return forms.plain;
  std::string output = cursorPlacing(placing, row, column);
  output += caller.colourOn ? forms.coloured : forms.plain;
  output += kReset;
  return output;
}

// The column moves past the text, never beyond 80. Flowing text wraps at column 80 as the
// terminal wraps it, the rows it takes counted within the model's rows 1-23.
void moveAfter(CallerOutput& output, int row, int column, std::size_t length) {
  const std::size_t end = static_cast<std::size_t>(column) - 1 + length;
  if (!output.flowingText() || end <= 80) {
    output.moveTo(row, static_cast<int>(std::min<std::size_t>(80, end + 1)));
    return;
  }
  const auto lastRow = static_cast<std::size_t>(row) + (end - 1) / 80;
  const auto lastColumn = std::min<std::size_t>(80, (end - 1) % 80 + 2);
  output.moveTo(static_cast<int>(std::min<std::size_t>(23, lastRow)), static_cast<int>(lastColumn));
}

}  // namespace

namespace {

std::string inCase(const std::string& text, TextCase textCase) {
  switch (textCase) {
    case TextCase::kUpper:
      return asciiUpper(text);
    case TextCase::kLower:
      return asciiLower(text);
    case TextCase::kAsIs:
      break;
  }
  return text;
}

}  // namespace

std::string displayText(CallerOutput& output, const DisplayArgs& args) {
  const CallerRecord& caller = output.caller();
  std::string text = inCase(args.text, args.textCase);
  // The as-typed switch is spent by every text shown, markers on or off.
  const bool asTyped = output.takeShowAsTyped();
  const MarkerOptions options{.foreground = args.foreground,
                              .background = args.background,
                              .blink = args.blink,
                              .markers = !args.markers ? MarkerHandling::kOff
                                         : asTyped     ? MarkerHandling::kAsTyped
                                                       : MarkerHandling::kTranslated};
  MarkedText forms = translateMarkers(caller, text, options);
  const auto [row, column] = placeOf(output, args, forms.plain.size());
  output.moveTo(row, column);
  std::string bytes = outputFor(caller, placingOf(output, args), row, column, forms);

  // The caller first (the bell goes to the caller only): while a frame's drawing is
  // condensed, what the shadow grid shows before these bytes is what the caller has.
  output.send(args.bell ? bytes + '\x07' : bytes);
  // The local screen, and the shadow grid, which follows every output.
  output.placeLocalCursor(row, column);
  output.writeLocal(bytes);

  moveAfter(output, row, column, forms.plain.size());
  if (args.lineEnd)
    newLines(output, 1);
  // Local output that does not come through here is white on black.
  output.local().setAttribute(0x0F);
  output.shadow().setAttribute(0x0F);
  return text;
}

void newLines(CallerOutput& output, int count) {
  if (count < 1)
    return;
  for (int i = 0; i < count; ++i) {
    output.send("\r\n");
    output.writeLocal("\r\n");
    if (output.row() + 1 > 23) {
      // The caller's screen scrolls one more line here, except right after a bare ENTER
      // or when the text flows (the terminal's own line end is all it takes).
      if (!output.afterBareEnter() && !output.flowingText())
        output.send("\r\n");
      output.moveTo(23, output.column());
    } else {
      output.moveTo(output.row() + 1, output.column());
    }
  }
  output.moveTo(output.row(), 1);
}

}  // namespace quorvan
