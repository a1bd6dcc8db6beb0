/*
 * Reports each message to the system log at once and keeps a copy for standard error. The copies
 * go out when flushToStandardError runs, or from the destructor. The list is cleared either way,
 * so a message reaches standard error at most once.
 */
#include "platform/system_log.h"

#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <utility>

#include "platform/files.h"

namespace quorvan {

namespace {

// Equal device and inode numbers mean both descriptors reach one file; a failed fstat counts as
// different.
bool sameFile(int a, int b) {
  struct stat first {
  }, second{};
  return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace

ProcessSystemLog::ProcessSystemLog(std::string programName, bool callerOnStandardStreams)
    : programName_(std::move(programName)), callerOnStandardStreams_(callerOnStandardStreams) {}

ProcessSystemLog::~ProcessSystemLog() {
  flushToStandardError();
}

void ProcessSystemLog::report(std::string_view message) {
  ::openlog(programName_.c_str(), LOG_PID | LOG_NDELAY, LOG_USER);
  ::syslog(LOG_ERR, "%.*s", static_cast<int>(message.size()), message.data());
  pending_.emplace_back(message);
}

void ProcessSystemLog::flushToStandardError() {
  // What goes to the caller's line would reach the caller as text, and nobody else.
  const bool callersLine = callerOnStandardStreams_ && (sameFile(STDERR_FILENO, STDIN_FILENO) ||
                                                        sameFile(STDERR_FILENO, STDOUT_FILENO));
  if (!callersLine) {
    for (const std::string& message : pending_)
      writeAll(STDERR_FILENO, programName_ + ": " + message + "\n");
  }
  pending_.clear();
}

}  // namespace quorvan
