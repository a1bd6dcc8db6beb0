#pragma once
// A door's text file shown to the caller a screenful at a time.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "session/session.h"

namespace quorvan::kit {

// The largest file shown: a screen of text is a few kilobytes, ANSI art a few tens.
constexpr std::size_t kLargestShownFile = 1 << 20;

// Shows the file at `path` (see Door::showFile); false when it cannot be read.
bool showFile(Session& session, const std::string& path, int rows);

// The lines of a file's text, without their line ends (CR LF, LF or CR); a last line
// without its end counts, and a DOS end-of-file mark (^Z) ends the text.
std::vector<std::string> linesOf(std::string_view text);
// ANSI art's escape sequences left out, for a terminal without ANSI.
std::string withoutEscapeSequences(std::string_view text);

}  // namespace quorvan::kit
