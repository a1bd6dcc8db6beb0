#pragma once
// File access for the door: whole-file reads, atomic replacement of files that others
// read (drop files, the high-score file, bulletins), appends for the error log, and the
// case-insensitive look-up of files derived from another file's name.
#include <optional>
#include <string>
#include <vector>

namespace quorvan {

// The whole file, or nothing when it cannot be opened or read.
std::optional<std::string> readWholeFile(const std::string& path);
// True when the file can be opened for reading.
bool canOpenForReading(const std::string& path);
// Writes a temporary file beside `path`, flushes it and renames it over `path`, so
// readers see the old file or the new one, never half of one. False on any failure
// (the temporary file is removed).
bool replaceFileAtomically(const std::string& path, const std::string& contents);
// Appends `bytes` to the file, creating it; never truncates. False on failure.
bool appendToFile(const std::string& path, const std::string& bytes);
// The file in the same directory as `path` whose name equals `path`'s last component
// ignoring case: `path` itself when it exists, else the first case-insensitive match,
// else `path` unchanged.
std::string findCaseInsensitive(const std::string& path);
// Splits file contents into lines at CR LF, a lone LF or a lone CR; a trailing line end
// does not make an extra empty line; reading stops at a DOS end-of-file mark (1Ah).
std::vector<std::string> splitLines(const std::string& contents);

}  // namespace quorvan
