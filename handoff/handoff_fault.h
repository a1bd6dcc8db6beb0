#pragma once
// What stops the handoff (the choice of drop file, its reading and its write-back) as a
// value: the handoff shows nothing and ends nothing itself; the visit's start and end show
// the fault as its kind says and end the program where it ends it.
#include <optional>
#include <string>
#include <utility>

#include "dropformats/drop_fault.h"

namespace quorvan {

// How the visit shows a fault, and whether the program ends on it.
enum class HandoffFaultKind {
  // The error trap with the fault's code and location, naming its path.
  kErrorTrap,
  // The drop file cannot be opened: "Error reading System File!!" on the sysop's screen
  // and a wait a key may cut short, then the error trap.
  kUnreadableDropFile,
  // The configured name is none of the formats: the names the door knows on the sysop's
  // screen, the log line and a wait, then the end with nothing written back.
  kUnknownFormat,
  // The drop file holds no caller: the log line alone, then the end.
  kNoCaller,
  // The PCBOARD.SYS beside USERS.SYS is too short: its message on the sysop's screen, the
  // log line and a wait a key may cut short, then the end.
  kPcbSysTooShort,
  // No format to write the record back in: "Error writing System File!!" on the sysop's
  // screen and a wait; the end goes on.
  kNothingWrittenBack,
};

struct HandoffFault {
  HandoffFaultKind kind = HandoffFaultKind::kErrorTrap;
  // The error trap's code and location (kErrorTrap, kUnreadableDropFile).
  DropFault fault{};
  // The file the fault was found in, "" when none.
  std::string path;
  // What the sysop's screen shows, "" when the kind alone says it.
  std::string shown;
  // The system log's line, "" when none (the error trap writes its own).
  std::string logged;
};

// A fault the error trap ends in, found in the file at `path`.
inline HandoffFault trappedAt(const DropFault& fault, std::string path = {}) {
  return {.kind = HandoffFaultKind::kErrorTrap,
          .fault = fault,
          .path = std::move(path),
          .shown = {},
          .logged = {}};
}

// The end of one handoff step: done, or the fault that stopped it.
class [[nodiscard]] HandoffResult {
 public:
  HandoffResult() = default;
  HandoffResult(HandoffFault fault) : fault_(std::move(fault)) {}  // NOLINT: a fault converts

  bool ok() const { return !fault_.has_value(); }
  const HandoffFault& fault() const { return *fault_; }

 private:
  std::optional<HandoffFault> fault_;
};

}  // namespace quorvan
