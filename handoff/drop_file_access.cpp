/*
 * Reads a text drop file only as far as the lines it needs, replaces a drop file for the
 * write-back, and keeps a text drop file's lines with its path for that write-back. Faults found
 * here or passed in end the program through endInFault, so replaceDropFile returns only when its
 * write succeeded.
 */
#include "handoff/drop_file_access.h"

#include <algorithm>

#include "visit/error_trap.h"
#include "dropformats/text_lines.h"
#include "platform/files.h"
#include "session/session.h"

namespace quorvan {

void endInFault(Session& session, const DropFault& fault, const std::string& path) {
  endInErrorTrap(session, fault.code, fault.location, path);
}

int openFaultCode(int error) {
  return error == kUntrustedLinkError ? error_code::kPermissionDenied : error_code::kFileNotFound;
}

Parsed<std::string> readTextBytes(const std::string& path, std::size_t count, int location,
                                  LinkRule rule) {
  // A CR LF pair counts twice, so twice the count of line ends is always enough.
  auto hasTheLines = [count, scanned = std::size_t{0},
                      lineEnds = std::size_t{0}](std::string_view text) mutable {
    // The read calls this with the text so far each time it grows; scanned keeps each byte from
    // being counted twice.
    std::string_view fresh = text.substr(scanned);
    scanned = text.size();
    lineEnds += static_cast<std::size_t>(std::count(fresh.begin(), fresh.end(), '\n') +
                                         std::count(fresh.begin(), fresh.end(), '\r'));
    // With count 4 the read goes on until more than 8 CR or LF bytes are seen, so four CR LF lines
    // alone do not stop it.
    return lineEnds > 2 * count;
  };
  FileRead read = readFile(path, textReadLimit(count), hasTheLines, rule);
  switch (read.status) {
    case ReadStatus::kNotOpened:
      return DropFault{openFaultCode(read.error), location};
    case ReadStatus::kNotRead:
      return DropFault{error_code::kDeviceIoError, location};
    case ReadStatus::kRead:
    case ReadStatus::kTooLarge:  // a line too long, which the parser finds
      break;
  }
  return std::move(read.contents);
}

void replaceDropFile(Session& session, const std::string& path, const std::string& contents,
                     int location) {
  if (!writeWholeFile(path, contents, kWrittenBackLinks).ok())
    endInFault(session, {error_code::kPathFileAccessError, location}, path);
}

void keepForWriteBack(Session& session, std::vector<std::string> lines) {
  // The path comes from config.dropFilePath, so that must already name the drop file when this
  // runs.
  session.drop.path = session.config.dropFilePath;
  session.drop.lines = std::move(lines);
}

}  // namespace quorvan
