#pragma once
// Fields of the fixed binary records (PCBOARD.SYS, the users file, USERS.SYS): text
// left-aligned and padded with blanks, signed 16-bit integers low byte first, single
// bytes. Each access names its offset and width; the record must hold them (the readers
// check the record's length once, before any field is taken).
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvan::binary {

struct TextField {
  std::size_t offset;
  std::size_t width;
};

std::string text(std::string_view record, TextField field);
// Left-aligned, padded with blanks, cut at the width.
void putText(std::string& record, TextField field, std::string_view value);

std::int16_t int16At(std::string_view record, std::size_t offset);
void putInt16(std::string& record, std::size_t offset, std::uint16_t value);

std::uint8_t byteAt(std::string_view record, std::size_t offset);
void putByte(std::string& record, std::size_t offset, std::uint8_t value);

}  // namespace quorvan::binary
