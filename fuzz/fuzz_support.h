#pragma once
// What every drop-file fuzz target shares: the fuzzer's bytes go straight to a format's
// parser and, when it takes them, the record goes to the format's writer (bytes, record,
// bytes), with no file, no session and no clock. A fault returned is a normal outcome; a
// crash, a hang, a leak or undefined behaviour is not.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "dropformats/caller_record.h"
#include "platform/clock.h"

namespace quorvan::fuzz {

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The time the parsers and writers are handed.
inline constexpr WallTime kNow{1994, 12, 13, 10, 0, 0};

// The record as the write-back sees it: the minutes left as the session starts them.
inline CallerRecord atWriteBack(CallerRecord caller) {
  caller.minutesLeft = caller.minutesAllowed;
  return caller;
}

inline std::string crlf(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& line : lines)
    out += line + "\r\n";
  return out;
}

// The bytes before the first LF and the bytes after it (all of them when there is none).
struct Cut {
  std::string_view first;
  std::string_view rest;
};
inline Cut cutAtFirstLine(std::string_view bytes) {
  auto cut = bytes.find('\n');
  if (cut == std::string_view::npos)
    return {{}, bytes};
  return {bytes.substr(0, cut), bytes.substr(cut + 1)};
}

// The bytes of a record file split at `length`: the record's file first, the rest after.
inline Cut cutAt(std::string_view bytes, std::size_t length) {
  if (bytes.size() <= length)
    return {bytes, {}};
  return {bytes.substr(0, length), bytes.substr(length)};
}

}  // namespace quorvan::fuzz
