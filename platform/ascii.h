#pragma once
// Case conversion that touches only the letters a-z and A-Z, whatever the locale says:
// the door's texts are code page 437, whose bytes above 127 must never change.
#include <string>
#include <string_view>

namespace quorvan {

inline std::string asciiUpper(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

inline std::string asciiLower(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

}  // namespace quorvan
