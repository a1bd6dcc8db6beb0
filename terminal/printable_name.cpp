#include "terminal/printable_name.h"

namespace quorvan {

namespace {

// Code page 437 0x80-0x9F:  Ç ü é â ä à å ç ê ë è ï î ì Ä Å  É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ
// One letter each, so a name keeps its length: in the letter's own case, and for an
// upper-cased name the letters in upper case (the signs ¢ £ ¥ ₧ are no letters and keep
// theirs).
constexpr char kLookAlikes[] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf";
constexpr char kUpperLookAlikes[] =
    "CUEAAAACEEEIIIAA"
    "EAAOOOUUYOUcLYPF";
static_assert(sizeof kLookAlikes == 0x20 + 1 && sizeof kUpperLookAlikes == 0x20 + 1);

constexpr unsigned char kNoBreakSpace = 0xFF;

// True when the name has letters and none in lower case, as the door upper-cases the
// caller's name for its tables: only the ASCII letters tell, since those are the ones
// upper-cased.
bool isUpperCased(std::string_view name) {
  bool upper = false;
  for (char c : name) {
    if (c >= 'a' && c <= 'z')
      return false;
    upper = upper || (c >= 'A' && c <= 'Z');
  }
  return upper;
}

}  // namespace

std::string printableName(std::string_view name) {
  const char* lookAlikes = isUpperCased(name) ? kUpperLookAlikes : kLookAlikes;
  std::string printable;
  printable.reserve(name.size());
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F)
      continue;
    if (byte >= 0x80 && byte <= 0x9F)
      printable += lookAlikes[byte - 0x80];
    else if (byte == kNoBreakSpace)
      printable += ' ';
    else
      printable += c;
  }
  return printable;
}

std::string cleanName(std::string_view name) {
  std::string clean = printableName(name);
  if (clean.size() > kMaxNameLength)
    clean.resize(kMaxNameLength);
  clean.erase(clean.find_last_not_of(' ') + 1);
  return clean;
}

}  // namespace quorvan
