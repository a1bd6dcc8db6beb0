/*
 * Gives the handoff's file steps their faults as values instead of ending the program.
 * readTextBytes returns a DropFault, while requireReadableDropFile and replaceDropFile return a
 * HandoffResult for the caller to pass up. The readability check and the write both go by
 * kWrittenBackLinks.
 */
#include "handoff/file_access.h"

#include <algorithm>

#include "dropformats/text_lines.h"
#include "platform/files.h"

namespace quorvan {

int openFaultCode(int error) {
  return error == kUntrustedLinkError ? error_code::kPermissionDenied : error_code::kFileNotFound;
}

Parsed<std::string> readTextBytes(const std::string& path, std::size_t count, int location,
                                  LinkRule rule) {
  // A CR LF pair counts twice, so twice the count of line ends is always enough.
  auto hasTheLines = [count, scanned = std::size_t{0},
                      lineEnds = std::size_t{0}](std::string_view text) mutable {
    std::string_view fresh = text.substr(scanned);
    scanned = text.size();
    lineEnds += static_cast<std::size_t>(std::count(fresh.begin(), fresh.end(), '\n') +
                                         std::count(fresh.begin(), fresh.end(), '\r'));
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

HandoffResult requireReadableDropFile(const std::string& path, int location) {
  const int error = openForReadingError(path, kWrittenBackLinks);
  // Zero from openForReadingError means the file opened; any other value is the error that
  // openFaultCode maps to 70 or 53.
  if (error == 0)
    return {};
  // The fault carries the code and location for the error trap its kind leads to; logged stays
  // empty because the error trap writes its own line.
  return HandoffFault{.kind = HandoffFaultKind::kUnreadableDropFile,
                      .fault = {openFaultCode(error), location},
                      .path = path,
                      .shown = "Error reading System File!!",
                      .logged = {}};
}

HandoffResult replaceDropFile(const std::string& path, const std::string& contents, int location) {
  // A failed write becomes code 75 at the caller's location, naming the path, and is returned
  // rather than shown.
  if (!writeWholeFile(path, contents, kWrittenBackLinks).ok())
    return trappedAt({error_code::kPathFileAccessError, location}, path);
  return {};
}

void keepForWriteBack(DropFilePassThrough& drop, const std::string& path,
                      std::vector<std::string> lines) {
  // The caller supplies the path, so the write-back goes to whatever path is passed here.
  drop.path = path;
  drop.lines = std::move(lines);
}

}  // namespace quorvan
