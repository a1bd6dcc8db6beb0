/*
 * Maps PC palette colour numbers, where blue comes first, to ANSI select-graphic-rendition halves,
 * and packs colours into a text attribute byte or unpacks them from one. colourSequence joins the
 * two halves from colourHalves, and makeAttr and splitAttr invert each other for foreground 0-31
 * and background 0-7.
 */
#include "display/colour.h"

#include "dropformats/caller_record.h"

namespace quorvan {

ColourHalves colourHalves(const CallerRecord& caller, int foreground, int background) {
  // PC colour order (blue first) against ANSI order (red first).
  static const char* const kForeground[16] = {
      "[0;30;", "[0;34;", "[0;32;", "[0;36;", "[0;31;", "[0;35;", "[0;33;", "[0;37;",
      "[1;30;", "[1;34;", "[1;32;", "[1;36;", "[1;31;", "[1;35;", "[1;33;", "[1;37;"};
  static const char* const kBackground[8] = {"40m", "44m", "42m", "46m",
                                             "41m", "45m", "43m", "47m"};
  // The numbers asked for are ignored here.
  if (!caller.colourOn)
    return ColourHalves{.foreground = "\x1b[1;37;", .background = "40m"};
  // An out-of-range foreground gives bright white, and a background outside 1-7 gives black. For
  // example, foreground 4 gives ESC "[0;31;".
  return ColourHalves{
      .foreground = std::string("\x1b") +
                    (foreground >= 0 && foreground <= 15 ? kForeground[foreground] : "[1;37;"),
      .background = background >= 1 && background <= 7 ? kBackground[background] : "40m"};
}

std::string colourSequence(const CallerRecord& caller, int foreground, int background) {
  ColourHalves halves = colourHalves(caller, foreground, background);
  return halves.foreground + halves.background;
}

std::uint8_t makeAttr(int foreground, int background) {
  // Bit 16 of the foreground becomes bit 7. For example, makeAttr(31, 4) is 128 + 64 + 15 = 207,
  // and splitAttr(207) returns 31 and 4.
  return static_cast<std::uint8_t>(
      ((foreground & 16) * 8 + (background & 15) * 16 + (foreground & 15)) & 0xFF);
}

ColourPair splitAttr(int attribute) {
  return ColourPair{.foreground = (attribute & 15) + ((attribute & 0x80) != 0 ? 16 : 0),
                    .background = (attribute / 16) & 7};
}

}  // namespace quorvan
