#pragma once
// A fault a drop-file parser or writer found, as a value: the error code and the location
// the error trap reports (dropfiles/locations.h). The functions that take bytes apart and
// put them back together return these; the file access turns them into the error trap.
#include <utility>
#include <variant>

namespace quorvan {

struct DropFault {
  int code = 0;
  int location = 0;
  friend bool operator==(const DropFault&, const DropFault&) = default;
};

// A value, or the fault that stopped it.
template <typename Value>
class Parsed {
 public:
  Parsed(Value value) : state_(std::move(value)) {}  // NOLINT: a value converts
  Parsed(DropFault fault) : state_(fault) {}         // NOLINT: so does a fault

  bool ok() const { return std::holds_alternative<Value>(state_); }
  const Value& value() const& { return std::get<Value>(state_); }
  Value&& value() && { return std::get<Value>(std::move(state_)); }
  const DropFault& fault() const { return std::get<DropFault>(state_); }

 private:
  std::variant<Value, DropFault> state_;
};

}  // namespace quorvan
