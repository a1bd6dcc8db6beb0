/*
 * Reads and writes fixed-offset fields inside a record held as a string of bytes.
 */
#include "dropformats/binary_fields.h"

namespace quorvan::binary {

std::string text(std::string_view record, TextField field) {
  // substr cuts the width at the record's end.
  return std::string(record.substr(field.offset, field.width));
}

void putText(std::string& record, TextField field, std::string_view value) {
  // Every byte of the width is written, so old text past the new value becomes blanks.
  for (std::size_t i = 0; i < field.width; ++i) {
    record[field.offset + i] = i < value.size() ? value[i] : ' ';
  }
}

std::int16_t int16At(std::string_view record, std::size_t offset) {
  // The unsigned char cast keeps a high byte from sign-extending: bytes 34h 12h give 1234h, and
  // FFh FFh give -1.
  auto low = static_cast<std::uint16_t>(static_cast<unsigned char>(record[offset]));
  auto high = static_cast<std::uint16_t>(static_cast<unsigned char>(record[offset + 1]));
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

void putInt16(std::string& record, std::size_t offset, std::uint16_t value) {
  // Low byte first, the reverse of int16At.
  record[offset] = static_cast<char>(value & 0xFF);
  record[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

std::uint8_t byteAt(std::string_view record, std::size_t offset) {
  return static_cast<std::uint8_t>(record[offset]);
}

void putByte(std::string& record, std::size_t offset, std::uint8_t value) {
  record[offset] = static_cast<char>(value);
}

}  // namespace quorvan::binary
