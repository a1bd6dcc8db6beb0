// The sysop's keys: what the terminal sends, as curses hands it over, becomes the PC key
// the door's sysop-key table and input routines know.
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"

// NCURSES_NOMACROS keeps curses.h from defining function-like macros that can clash with C++
// names, and NCURSES_WIDECHAR asks it for the wide-character declarations; both must be set before
// the include to have any effect.
#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace quorvan {
namespace {

using Input = TerminalInput;

// These three helpers keep the table rows short: ch wraps a decoded character, code wraps a curses
// key code, and ext gives the PC extended-key string for a scan code.
Input ch(char32_t c) {
  return Input::character(c);
}
Input code(int k) {
  return Input::keyCode(k);
}
std::string ext(int scanCode) {
  return extendedKey(scanCode);
}

// One row of the table: the inputs are fed in order, then the end of input is signalled, and the
// keys must come out in this order. An empty list means the inputs produce nothing.
struct KeyCase {
  const char* name;
  std::vector<Input> inputs;
  std::vector<std::string> keys;  // after the inputs and then the end of input
};

// Rows starting with ESC show how the decoder resolves an escape. For example, ESC then 'x'
// becomes one Alt-X key, but ESC then '5' gives two keys, because a digit has no Alt key. "ESC [
// alone" relies on endOfInput releasing the held ESC and '[' as plain keys.
const std::vector<KeyCase> kCases = {
    {"letter", {ch('a')}, {"a"}},
    {"control byte", {ch(3)}, {"\x03"}},
    {"enter as CR", {ch('\r')}, {"\r"}},
    {"enter as LF", {ch('\n')}, {"\r"}},
    {"keypad enter", {code(KEY_ENTER)}, {"\r"}},
    {"backspace key", {code(KEY_BACKSPACE)}, {"\b"}},
    {"backspace as DEL", {ch(127)}, {"\b"}},
    {"backspace as BS", {ch(8)}, {"\b"}},
    {"up", {code(KEY_UP)}, {ext(scan::kUp)}},
    {"down", {code(KEY_DOWN)}, {ext(scan::kDown)}},
    {"left", {code(KEY_LEFT)}, {ext(scan::kLeft)}},
    {"right", {code(KEY_RIGHT)}, {ext(scan::kRight)}},
    {"home", {code(KEY_HOME)}, {ext(scan::kHome)}},
    {"home from the keypad", {code(KEY_A1)}, {ext(scan::kHome)}},
    {"home as find", {code(KEY_FIND)}, {ext(scan::kHome)}},
    {"end", {code(KEY_END)}, {ext(scan::kEnd)}},
    {"page up and down",
     {code(KEY_PPAGE), code(KEY_NPAGE)},
     {ext(scan::kPageUp), ext(scan::kPageDown)}},
    {"insert and delete", {code(KEY_IC), code(KEY_DC)}, {ext(scan::kInsert), ext(scan::kDelete)}},
    {"F1", {code(KEY_F(1))}, {ext(0x3B)}},
    {"F5", {code(KEY_F(5))}, {ext(0x3F)}},
    {"F8", {code(KEY_F(8))}, {ext(0x42)}},
    {"F9", {code(KEY_F(9))}, {ext(0x43)}},
    {"F10", {code(KEY_F(10))}, {ext(0x44)}},
    {"unknown key code", {code(KEY_MOUSE)}, {}},
    {"NUL dropped", {ch(0)}, {}},
    {"ESC alone", {ch(27)}, {"\x1b"}},
    {"Alt-X", {ch(27), ch('x')}, {ext(0x2D)}},
    {"Alt-X with shift", {ch(27), ch('X')}, {ext(0x2D)}},
    {"Alt-N", {ch(27), ch('n')}, {ext(0x31)}},
    {"ESC then a digit", {ch(27), ch('5')}, {"\x1b", "5"}},
    {"ESC then a known key", {ch(27), code(KEY_UP)}, {"\x1b", ext(scan::kUp)}},
    {"ESC ESC", {ch(27), ch(27)}, {"\x1b", "\x1b"}},
    {"ESC then Enter", {ch(27), ch('\r')}, {"\x1b", "\r"}},
    {"raw VT up arrow", {ch(27), ch('['), ch('A')}, {ext(scan::kUp)}},
    {"raw SS3 F1", {ch(27), ch('O'), ch('P')}, {ext(0x3B)}},
    {"raw xterm F10", {ch(27), ch('['), ch('2'), ch('1'), ch('~')}, {ext(0x44)}},
    {"raw Linux console F1", {ch(27), ch('['), ch('['), ch('A')}, {ext(0x3B)}},
    {"raw delete", {ch(27), ch('['), ch('3'), ch('~')}, {ext(scan::kDelete)}},
    {"unknown raw sequence dropped", {ch(27), ch('['), ch('9'), ch('9'), ch('~'), ch('a')}, {"a"}},
    {"ESC [ alone", {ch(27), ch('[')}, {"\x1b", "["}},
    {"ESC O alone is Alt-O", {ch(27), ch('O')}, {ext(0x18)}},
    {"sequence broken by a key code", {ch(27), ch('['), code(KEY_F(3))}, {ext(0x3D)}},
    {"code page 437 letter", {ch(U'\u00E9')}, {"\x82"}},
    {"box character", {ch(U'\u2500')}, {"\xC4"}},
    {"character not in the code page", {ch(U'\u20AC')}, {}},
    {"keys keep their order", {ch('a'), code(KEY_F(1)), ch('b')}, {"a", ext(0x3B), "b"}},
};

// Each case gets a fresh decoder, so a sequence left pending by one row cannot leak into the next.
TEST(KeyDecoder, Table) {
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.name);
    KeyDecoder decoder;
    for (const auto& input : test.inputs)
      decoder.feed(input);
    decoder.endOfInput();
    std::vector<std::string> keys;
    while (decoder.hasKey())
      keys.push_back(decoder.nextKey());
    EXPECT_EQ(keys, test.keys);
    // Once the queue is drained, nextKey gives "", and endOfInput must have left no sequence
    // half-read.
    EXPECT_EQ(decoder.nextKey(), "");
    EXPECT_FALSE(decoder.midSequence());
  }
}

// No endOfInput here. A lone ESC is held back, with no key queued, until the next input decides
// between Alt-letter and a plain ESC.
TEST(KeyDecoder, EscapeWaitsForWhatFollows) {
  KeyDecoder decoder;
  decoder.feed(ch(27));
  EXPECT_FALSE(decoder.hasKey());  // could still be Alt + letter
  EXPECT_TRUE(decoder.midSequence());
  decoder.feed(ch('x'));
  EXPECT_EQ(decoder.nextKey(), ext(0x2D));
}

// Every letter from a to z must match its entry in kAltLetters, indexed by c - 'a'. A digit has no
// Alt key and gives "".
TEST(KeyDecoder, EveryAltLetter) {
  for (char c = 'a'; c <= 'z'; ++c) {
    EXPECT_EQ(pcKeyForAltCharacter(static_cast<char32_t>(c)), ext(scan::kAltLetters[c - 'a'])) << c;
  }
  EXPECT_EQ(pcKeyForAltCharacter(U'1'), "");
}

}  // namespace
}  // namespace quorvan
