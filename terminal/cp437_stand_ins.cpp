#include "terminal/cp437_stand_ins.h"

#include <string_view>

#include "terminal/cp437.h"

namespace quorvan {

namespace {

struct LineDrawing {
  char32_t codePoint;
  char letter;
};

// By the glyph's code point; a double or mixed line takes the single line of its shape.
constexpr LineDrawing kLineDrawing[] = {
    {U'\u2500', 'q'}, {U'\u2550', 'q'},                                      // ─ ═
    {U'\u2502', 'x'}, {U'\u2551', 'x'},                                      // │ ║
    {U'\u250C', 'l'}, {U'\u2552', 'l'}, {U'\u2553', 'l'}, {U'\u2554', 'l'},  // ┌ ╒ ╓ ╔
    {U'\u2510', 'k'}, {U'\u2555', 'k'}, {U'\u2556', 'k'}, {U'\u2557', 'k'},  // ┐ ╕ ╖ ╗
    {U'\u2514', 'm'}, {U'\u2558', 'm'}, {U'\u2559', 'm'}, {U'\u255A', 'm'},  // └ ╘ ╙ ╚
    {U'\u2518', 'j'}, {U'\u255B', 'j'}, {U'\u255C', 'j'}, {U'\u255D', 'j'},  // ┘ ╛ ╜ ╝
    {U'\u251C', 't'}, {U'\u255E', 't'}, {U'\u255F', 't'}, {U'\u2560', 't'},  // ├ ╞ ╟ ╠
    {U'\u2524', 'u'}, {U'\u2561', 'u'}, {U'\u2562', 'u'}, {U'\u2563', 'u'},  // ┤ ╡ ╢ ╣
    {U'\u252C', 'w'}, {U'\u2564', 'w'}, {U'\u2565', 'w'}, {U'\u2566', 'w'},  // ┬ ╤ ╥ ╦
    {U'\u2534', 'v'}, {U'\u2567', 'v'}, {U'\u2568', 'v'}, {U'\u2569', 'v'},  // ┴ ╧ ╨ ╩
    {U'\u253C', 'n'}, {U'\u256A', 'n'}, {U'\u256B', 'n'}, {U'\u256C', 'n'},  // ┼ ╪ ╫ ╬
    {U'\u221F', 'm'},                                                        // ∟ a corner
    {U'\u2591', 'a'}, {U'\u2592', 'a'}, {U'\u2593', 'h'}, {U'\u2588', '0'},  // ░ ▒ ▓ █
    {U'\u2191', '-'}, {U'\u25B2', '-'}, {U'\u2193', '.'}, {U'\u25BC', '.'},  // ↑ ▲ ↓ ▼
    {U'\u2192', '+'}, {U'\u25BA', '+'}, {U'\u2190', ','}, {U'\u25C4', ','},  // → ► ← ◄
    {U'\u2022', '~'}, {U'\u2219', '~'}, {U'\u00B7', '~'}, {U'\u2666', '`'},  // • ∙ · ♦
    {U'\u00B0', 'f'}, {U'\u00B1', 'g'}, {U'\u2264', 'y'}, {U'\u2265', 'z'},  // ° ± ≤ ≥
    {U'\u03C0', '{'}, {U'\u00A3', '}'},                                      // π £
};

// Bytes 0x00-0x1F: the PC's picture glyphs.
constexpr std::string_view kLowLookAlikes =
    " oov+**o#o#o+dd*"   // blank ☺ ☻ ♥ ♦ ♣ ♠ • ◘ ○ ◙ ♂ ♀ ♪ ♫ ☼
    "><|!PS_|^v><L-^v";  // ► ◄ ↕ ‼ ¶ § ▬ ↨ ↑ ↓ → ← ∟ ↔ ▲ ▼

// Bytes 0x80-0xFF: letters with accents, lines and blocks, Greek and mathematics.
constexpr std::string_view kHighLookAlikes =
    "CueaaaaceeeiiiAA"   // Ç ü é â ä à å ç ê ë è ï î ì Ä Å
    "EaAooouuyOUcLYPf"   // É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    "aiounNao?--%%!<>"   // á í ó ú ñ Ñ ª º ¿ ⌐ ¬ ½ ¼ ¡ « »
    ":##|++++++|+++++"   // ░ ▒ ▓ │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    "++++-++++++++=++"   // └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    "+++++++++++#####"   // ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    "aBrnEoutOOOd8oen"   // α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩
    "=+><fJ/~o..vn2# ";  // ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■ no-break space

static_assert(kLowLookAlikes.size() == 0x20 && kHighLookAlikes.size() == 0x80);

}  // namespace

char cp437LineDrawingLetter(std::uint8_t byte) {
  const char32_t codePoint = cp437ToUnicode(byte);
  for (const LineDrawing& entry : kLineDrawing) {
    if (entry.codePoint == codePoint)
      return entry.letter;
  }
  return '\0';
}

char cp437AsciiLookAlike(std::uint8_t byte) {
  if (byte < 0x20)
    return kLowLookAlikes[byte];
  if (byte == 0x7F)
    return '^';  // ⌂, the house
  if (byte > 0x7F)
    return kHighLookAlikes[byte - 0x80U];
  return static_cast<char>(byte);
}

}  // namespace quorvan
