#pragma once
// Reads the fields of a text drop file's lines in file order and keeps the FIRST fault it
// meets: after it every number reads as 0 and every later fault is dropped, so a parser
// runs to its end harmlessly and still reports the first bad field, as the file has it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dropformats/drop_fault.h"

namespace quorvan {

class LineReader {
 public:
  // `reader` is the format's read location: a bad number on line n is reported at
  // reader x 100 + n.
  LineReader(std::vector<std::string> lines, int reader);

  // Line n, counted from 1.
  std::string& at(int n);
  // The number on line n, checked against its field.
  std::int16_t number16(int n);
  std::int32_t number32(int n);
  // The number at the start of `text`, reported at `location` when it does not fit.
  std::int16_t number16(std::string_view text, int location);
  std::int32_t number32(std::string_view text, int location);
  // The port number after line n's first three characters ("COM2:" is 2); a line too
  // short to have one is a fault (code 5) at the reader's location.
  std::int16_t portOn(int n);
  // Line n's number, written back as plain decimal (the lines the formats keep as numbers).
  void keepNumber(int n, bool wide);

  // Keeps `fault` when it is the first.
  void fail(DropFault fault);
  bool failed() const { return fault_.has_value(); }

  // The lines as read (kept numbers normalised), for the write-back.
  std::vector<std::string> takeLines() { return std::move(lines_); }
  // `value`, or the first fault met.
  template <typename Value>
  Parsed<Value> result(Value value) const {
    if (fault_)
      return *fault_;
    return value;
  }

 private:
  std::vector<std::string> lines_;
  int reader_;
  std::optional<DropFault> fault_;
};

}  // namespace quorvan
