#include "terminal/printable_name.h"

namespace quorvan {

namespace {

// Code page 437 0x80-0x9F:  Ç ü é â ä à å ç ê ë è ï î ì Ä Å  É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ
// One letter each, so a name keeps its length.
constexpr char kLookAlikes[] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf";
static_assert(sizeof kLookAlikes == 0x20 + 1);

constexpr unsigned char kNoBreakSpace = 0xFF;

}  // namespace

std::string printableName(std::string_view name) {
  std::string printable;
  printable.reserve(name.size());
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F)
      continue;
    if (byte >= 0x80 && byte <= 0x9F)
      printable += kLookAlikes[byte - 0x80];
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
