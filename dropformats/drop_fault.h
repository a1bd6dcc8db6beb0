#pragma once
// The error codes the error trap reports (visit/error_trap.h names them and ends in them),
// and a fault a format's parser or writer found, as a value: the error code and the
// location the error trap reports (dropformats/locations.h). The functions that take bytes
// apart and put them back together return these; the handoff passes them on with the file
// they were found in, and the visit ends in the error trap. The codes live here, below the
// visit, so the parsers need nothing of it.
#include <utility>
#include <variant>

namespace quorvan {

// The error codes by their number in the error trap's table.
namespace error_code {
constexpr int kIllegalFunctionCall = 5;
constexpr int kOverflow = 6;
constexpr int kOutOfMemory = 7;
constexpr int kSubscriptOutOfRange = 9;
constexpr int kTypeMismatch = 13;
constexpr int kDeviceTimeout = 24;
constexpr int kFieldOverflow = 50;
constexpr int kInternalError = 51;
constexpr int kBadFileNumber = 52;
constexpr int kFileNotFound = 53;
constexpr int kBadFileMode = 54;
constexpr int kDeviceIoError = 57;
constexpr int kDiskFull = 61;
constexpr int kInputPastEnd = 62;
constexpr int kBadRecordNumber = 63;
constexpr int kBadFileName = 64;
constexpr int kDeviceUnavailable = 68;
constexpr int kPermissionDenied = 70;
constexpr int kPathFileAccessError = 75;
constexpr int kPathNotFound = 76;
}  // namespace error_code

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
