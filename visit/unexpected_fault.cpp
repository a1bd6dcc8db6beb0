/*
 * Rethrows a captured exception to learn its type, turns it into an error code and text, and ends
 * the visit through the error trap at kUnexpectedFaultLocation.
 */
#include "visit/unexpected_fault.h"

#include <new>
#include <string>

#include "visit/error_trap.h"
#include "dropformats/drop_fault.h"

namespace quorvan {

namespace {

struct FaultReport {
  int code = error_code::kInternalError;
  std::string text;
};

// A null pointer gives the default report, internal error with empty text.
FaultReport reportOf(const std::exception_ptr& fault) {
  if (!fault)
    return {};
  try {
    std::rethrow_exception(fault);
  } catch (const std::bad_alloc& outOfMemory) {
    return {.code = error_code::kOutOfMemory, .text = outOfMemory.what()};
  } catch (const std::exception& other) {
    return {.code = error_code::kInternalError, .text = other.what()};
  } catch (...) {
    return {.code = error_code::kInternalError, .text = "an exception of no standard type"};
  }
}

}  // namespace

void endOnUnexpectedFault(Session& session, const std::exception_ptr& fault) {
  const FaultReport report = reportOf(fault);
  endInErrorTrap(session, report.code, kUnexpectedFaultLocation, {}, report.text);
}

}  // namespace quorvan
