#pragma once
// Where the door tells the system what went wrong, beside the local screen and JAMBRL.ERR,
// which nobody may see: a door started by a BBS often has no local screen, and the error
// log may be the very file that cannot be written. Messages go to the system log at once
// and to standard error when the door ends, unless standard error is the caller's line.
#include <string>
#include <string_view>
#include <vector>

namespace quorvan {

class SystemLog {
 public:
  virtual ~SystemLog() = default;
  virtual void report(std::string_view message) = 0;
};

class ProcessSystemLog final : public SystemLog {
 public:
  // `programName` names the door in the system log and on standard error.
  // `callerOnStandardStreams`: the caller's line is standard input and output (/FD), so
  // standard error may be that line too.
  ProcessSystemLog(std::string programName, bool callerOnStandardStreams);
  ~ProcessSystemLog() override;
  ProcessSystemLog(const ProcessSystemLog&) = delete;
  ProcessSystemLog& operator=(const ProcessSystemLog&) = delete;

  void report(std::string_view message) override;
  // Writes what was reported to standard error, once the sysop's terminal is back to
  // normal (a full-screen view would hide it).
  void flushToStandardError();

 private:
  std::string programName_;  // syslog keeps a pointer to it
  bool callerOnStandardStreams_;
  std::vector<std::string> pending_;
};

}  // namespace quorvan
