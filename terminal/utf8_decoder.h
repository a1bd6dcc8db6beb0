#pragma once
// UTF-8 taken one byte at a time, as a caller's keys arrive: a character split across two
// reads of the line is put together, and bytes that form no character are dropped.
#include <cstdint>
#include <optional>

namespace quorvan {

class Utf8Decoder {
 public:
  // The character this byte completes, or nothing: while a character is still open, or
  // when the byte cannot be part of one. An ASCII byte is a character of its own and
  // drops any character left open.
  std::optional<char32_t> take(std::uint8_t byte);
  // True while the bytes of a character are still expected.
  bool open() const { return remaining_ > 0; }
  void reset() { remaining_ = 0; }

 private:
  char32_t codePoint_ = 0;
  char32_t smallest_ = 0;  // below this the character was encoded too long
  int remaining_ = 0;
};

}  // namespace quorvan
