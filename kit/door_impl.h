#pragma once
// What a door object stands on: the session of the visit it runs in. Door's calls are a
// thin layer over the door's own routines (displayText, inputLine, pauseForKey,
// drawStatusLine, endVisit) and the kit's own (kit/*.h), so only the kit's sources follow them when
// they change.
#include <optional>
#include <string>
#include <vector>

#include "quorvan/door.h"
#include "session/session.h"

namespace quorvan::kit {

class Door::Impl {
 public:
  // `finished`, when given, is set once the door ends the visit itself (finish()).
  explicit Impl(Session& session, bool* finished = nullptr)
      : session_(session), finished_(finished) {}
  Session& session() { return session_; }
  void markFinished() {
    if (finished_ != nullptr)
      *finished_ = true;
  }
  // The configuration file's lines after the kit's own, read once.
  const std::vector<std::string>& configurationLines() {
    if (!configurationLines_) {
      configurationLines_.emplace();
      while (auto line = session_.configFile.take())
        configurationLines_->push_back(std::move(*line));
    }
    return *configurationLines_;
  }

 private:
  Session& session_;
  bool* finished_;
  std::optional<std::vector<std::string>> configurationLines_;
};

}  // namespace quorvan::kit
