#pragma once
// Fields of the fixed binary records (PCBOARD.SYS, the users file, USERS.SYS): text
// left-aligned and padded with blanks, signed 16-bit integers low byte first, single
// bytes. Each access names its offset and width; the record must hold them (the readers
// check the record's length once, before any field is taken).
#include <cstdint>
#include <optional>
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

namespace quorvan {

// Up to `count` bytes of the file from `offset` (fewer at its end); nothing when the file
// cannot be opened or read.
std::optional<std::string> readBytesAt(const std::string& path, std::uint64_t offset,
                                       std::size_t count);
// Writes `bytes` into the existing file at `offset`, in place, with one write. False on
// any failure.
bool writeBytesAt(const std::string& path, std::uint64_t offset, std::string_view bytes);

}  // namespace quorvan
