// A file with an ESC in it is ANSI art: its lines go to an ANSI terminal as they are (the
// art places and colours itself), to a plain one without the sequences. Any other file is
// the door's text with colour markers, each line shown as sayWithMarkers shows one.
#include "kit/show_file.h"

#include <algorithm>

#include "display/display.h"
#include "kit/key_wait.h"
#include "platform/files.h"

namespace quorvan::kit {

namespace {

constexpr char kEscape = '\x1b';

// The line's bytes for a plain terminal: no control characters.
std::string printable(std::string_view text) {
  std::string shown;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte != 127)
      shown += c;
  }
  return shown;
}

void showArtLine(Session& session, const std::string& line) {
  CallerOutput& output = session.output;
  if (session.caller.ansiOn) {
    output.send(line);
    output.writeLocal(line);
    output.send("\x1b[0m");
    output.writeLocal("\x1b[0m");
  } else {
    displayText(output, {.text = printable(withoutEscapeSequences(line))});
  }
  newLines(output, 1);
}

// "More (Y/n)? " and the caller's key; false when the caller says no.
bool more(Session& session) {
  displayText(session.output, {.text = "More (Y/n)? ", .foreground = 14});
  for (;;) {
    const quorvan::Key key = waitForKey(session, {});
    const char typed = static_cast<char>(key.byte());
    if (typed == 'N' || typed == 'n' || typed == 'Y' || typed == 'y' || typed == 13) {
      displayText(session.output, {.text = typed == 13 ? "" : std::string(1, typed)});
      newLines(session.output, 1);
      return typed != 'N' && typed != 'n';
    }
  }
}

}  // namespace

std::vector<std::string> linesOf(std::string_view text) {
  text = text.substr(0, text.find('\x1a'));
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
        ++i;
      lines.push_back(std::move(line));
      line.clear();
    } else {
      line += text[i];
    }
  }
  if (!line.empty())
    lines.push_back(std::move(line));
  return lines;
}

std::string withoutEscapeSequences(std::string_view text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != kEscape) {
      plain += text[i];
      continue;
    }
    // ESC [ parameters, then the final byte (@ to ~); any other ESC goes with the byte after.
    if (i + 1 < text.size() && text[i + 1] == '[') {
      i += 2;
      while (i < text.size() && (text[i] < '@' || text[i] > '~'))
        ++i;
    } else {
      ++i;
    }
  }
  return plain;
}

bool showFile(Session& session, const std::string& path, int rows) {
  const FileRead read = readFile(path, kLargestShownFile, {}, LinkRule::kTrustedOwners);
  if (!read.ok())
    return false;
  const bool art = read.contents.find(kEscape) != std::string::npos;
  const int screenful = std::max(1, rows - 1);
  int shown = 0;
  for (const std::string& line : linesOf(read.contents)) {
    if (shown == screenful) {
      if (!more(session))
        return true;
      shown = 0;
    }
    if (art)
      showArtLine(session, line);
    else
      displayText(session.output, {.text = printable(line), .lineEnd = true, .markers = true});
    ++shown;
  }
  return true;
}

}  // namespace quorvan::kit
