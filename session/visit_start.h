#pragma once
// The door's start: the one way to fill the caller record and the settings. startVisit
// makes it and hands it to the steps of the start (the command line, the drop file's
// reader, the door's own questions to the terminal); when startVisit returns it is gone.
// The visit, the sysop keys, the ends and the drop file's write-back get the Session
// alone, whose record and settings are const: a change to them after the start does not
// compile.
#include <string>
#include <vector>

#include "session/session.h"

namespace quorvan {

struct VisitStartSteps;

namespace testing {
struct StartForTests;
}  // namespace testing

class VisitStart {
 public:
  VisitStart(const VisitStart&) = delete;
  VisitStart& operator=(const VisitStart&) = delete;
  VisitStart(VisitStart&&) = delete;
  VisitStart& operator=(VisitStart&&) = delete;
  ~VisitStart() = default;

  Session& session() { return session_; }
  CallerRecord& caller() { return session_.record_; }
  VisitConfig& config() { return session_.config_; }

 private:
  explicit VisitStart(Session& session) : session_(session) {}
  // Only the door's start makes one, and the tests' rig, which sets records up as a
  // start would.
  friend void startVisit(Session& session, const std::vector<std::string>& words,
                         const VisitStartSteps& steps);
  friend struct testing::StartForTests;

  Session& session_;
};

}  // namespace quorvan
