#pragma once
// Colour numbers of the PC text palette (foreground 0-15, background 0-7), their ANSI
// select-graphic-rendition halves, and packing into a text attribute byte.
#include <cstdint>
#include <string>

namespace quorvan {

struct CallerRecord;

// The foreground half (ESC "[i;3c;") and the background half ("4cm") for the pair. When
// the caller takes no colour (colourOn false) the halves are always those of white on black.
struct ColourHalves {
  std::string foreground;
  std::string background;
};
ColourHalves colourHalves(const CallerRecord& caller, int foreground, int background);
// The two halves joined.
std::string colourSequence(const CallerRecord& caller, int foreground, int background);

// attribute := (foreground AND 16) x 8 + (background AND 15) x 16 + (foreground AND 15).
std::uint8_t makeAttr(int foreground, int background);
// foreground := attribute AND 15, + 16 when bit 7 is set; background := (attribute div 16)
// AND 7.
struct ColourPair {
  int foreground = 7;
  int background = 0;
};
ColourPair splitAttr(int attribute);

}  // namespace quorvan
