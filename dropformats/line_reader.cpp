/*
 * Lets a parser read numbered lines and their numbers while keeping only the first fault. Each
 * number helper reports an overflow through fail and returns 0, so parsing runs on to the end.
 */
#include "dropformats/line_reader.h"

#include "dropformats/drop_fault.h"
#include "dropformats/locations.h"
#include "dropformats/text_lines.h"

namespace quorvan {

LineReader::LineReader(std::vector<std::string> lines, int reader)
    : lines_(std::move(lines)), reader_(reader) {}

std::string& LineReader::at(int n) {
  return lineNumber(lines_, n);
}

std::int16_t LineReader::number16(int n) {
  return number16(at(n), location::numberOnLine(reader_, n));
}

std::int32_t LineReader::number32(int n) {
  return number32(at(n), location::numberOnLine(reader_, n));
}

std::int16_t LineReader::number16(std::string_view text, int location) {
  auto value = number16Of(text);
  if (!value)
    fail({error_code::kOverflow, location});
  // A number that failed reads as 0, and keepNumber then writes that 0 back as the line.
  return value.value_or(0);
}

std::int32_t LineReader::number32(std::string_view text, int location) {
  auto value = number32Of(text);
  if (!value)
    fail({error_code::kOverflow, location});
  return value.value_or(0);
}

std::int16_t LineReader::portOn(int n) {
  if (at(n).size() < 3) {
    fail({error_code::kIllegalFunctionCall, reader_});
    return 0;
  }
  // Skips the first three characters: "COM2:" leaves "2:", and its leading number, 2, is the port.
  return number16(at(n).substr(3), location::numberOnLine(reader_, n));
}

void LineReader::keepNumber(int n, bool wide) {
  at(n) = decimal(wide ? number32(n) : number16(n));
}

void LineReader::fail(DropFault fault) {
  // A later fault never replaces the first, so result reports the earliest one in read order.
  if (!fault_)
    fault_ = fault;
}

}  // namespace quorvan
