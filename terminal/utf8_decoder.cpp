#include "terminal/utf8_decoder.h"

namespace quorvan {

std::optional<char32_t> Utf8Decoder::take(std::uint8_t byte) {
  if (byte < 0x80) {
    remaining_ = 0;
    return byte;
  }
  if ((byte & 0xC0) == 0x80) {  // a continuation byte
    if (remaining_ == 0)
      return std::nullopt;
    codePoint_ = (codePoint_ << 6) | (byte & 0x3Fu);
    if (--remaining_ > 0)
      return std::nullopt;
    const bool surrogate = codePoint_ >= 0xD800 && codePoint_ <= 0xDFFF;
    if (codePoint_ < smallest_ || surrogate || codePoint_ > 0x10FFFF)
      return std::nullopt;
    return codePoint_;
  }
  // A lead byte starts a new character, whatever was open.
  if ((byte & 0xE0) == 0xC0) {
    codePoint_ = byte & 0x1Fu;
    remaining_ = 1;
    smallest_ = 0x80;
  } else if ((byte & 0xF0) == 0xE0) {
    codePoint_ = byte & 0x0Fu;
    remaining_ = 2;
    smallest_ = 0x800;
  } else if ((byte & 0xF8) == 0xF0) {
    codePoint_ = byte & 0x07u;
    remaining_ = 3;
    smallest_ = 0x10000;
  } else {
    remaining_ = 0;  // 0xF8-0xFF never start a character
  }
  return std::nullopt;
}

}  // namespace quorvan
