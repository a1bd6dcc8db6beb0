// The sysop's keys: what the terminal sends, as curses hands it over, becomes the key the
// door's sysop-key table and input routines know.
#include "platform/sysop_key_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Both are set before curses.h is read: NCURSES_NOMACROS keeps curses from defining function-like
// macros over ordinary names in the test, and NCURSES_WIDECHAR makes its wide-character
// declarations visible.
#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace quorvan {
namespace {

using Input = TerminalInput;
using Kind = Key::Kind;

// ch wraps one character as curses hands text over, and code wraps one of its KEY_ codes; the
// table needs both because a key can come either way, as Enter does by CR, LF or KEY_ENTER.
Input ch(char32_t c) {
  return Input::character(c);
}
Input code(int k) {
  return Input::keyCode(k);
}
// Going through std::uint8_t keeps the byte's value in 0 to 255 whether or not char is signed.
Key c(char letter) {
  return Key::character(static_cast<std::uint8_t>(letter));
}
constexpr Key kUp = Key::named(Kind::kUp);
// Every form of backspace, KEY_BACKSPACE, DEL (127) and BS (8), is expected to become byte 8.
constexpr Key kBackspace = Key::character(8);

struct KeyCase {
  const char* name;
  std::vector<Input> inputs;
  std::vector<Key> keys;  // after the inputs and then the end of input
};

// An empty keys list means the inputs make no key. ESC then a letter of either case is Alt with
// the lower-case letter, so ESC O alone is Alt-o; ESC then anything else is ESC and then that key.
// An unfinished or unknown sequence, or a cursor report, is dropped whole, yet ESC [ with nothing
// after is ESC and '['. A key code, control byte or ESC arriving mid-sequence drops what came
// before it: ESC [ ESC x gives only Alt-x.
const std::vector<KeyCase> kCases = {
    {"letter", {ch('a')}, {c('a')}},
    {"control byte", {ch(3)}, {Key::character(3)}},
    {"enter as CR", {ch('\r')}, {Key::enter()}},
    {"enter as LF", {ch('\n')}, {Key::enter()}},
    {"keypad enter", {code(KEY_ENTER)}, {Key::enter()}},
    {"backspace key", {code(KEY_BACKSPACE)}, {kBackspace}},
    {"backspace as DEL", {ch(127)}, {kBackspace}},
    {"backspace as BS", {ch(8)}, {kBackspace}},
    {"up", {code(KEY_UP)}, {kUp}},
    {"down", {code(KEY_DOWN)}, {Key::named(Kind::kDown)}},
    {"left", {code(KEY_LEFT)}, {Key::named(Kind::kLeft)}},
    {"right", {code(KEY_RIGHT)}, {Key::named(Kind::kRight)}},
    {"home", {code(KEY_HOME)}, {Key::named(Kind::kHome)}},
    {"home from the keypad", {code(KEY_A1)}, {Key::named(Kind::kHome)}},
    {"home as find", {code(KEY_FIND)}, {Key::named(Kind::kHome)}},
    {"end", {code(KEY_END)}, {Key::named(Kind::kEnd)}},
    {"page up and down",
     {code(KEY_PPAGE), code(KEY_NPAGE)},
     {Key::named(Kind::kPageUp), Key::named(Kind::kPageDown)}},
    {"insert and delete",
     {code(KEY_IC), code(KEY_DC)},
     {Key::named(Kind::kInsert), Key::named(Kind::kDelete)}},
    {"back tab", {code(KEY_BTAB)}, {Key::named(Kind::kBackTab)}},
    {"F1", {code(KEY_F(1))}, {Key::function(1)}},
    {"F5", {code(KEY_F(5))}, {Key::function(5)}},
    {"F8", {code(KEY_F(8))}, {Key::function(8)}},
    {"F9", {code(KEY_F(9))}, {Key::function(9)}},
    {"F10", {code(KEY_F(10))}, {Key::function(10)}},
    {"F11 and F12", {code(KEY_F(11)), code(KEY_F(12))}, {Key::function(11), Key::function(12)}},
    {"unknown key code", {code(KEY_MOUSE)}, {}},
    {"NUL dropped", {ch(0)}, {}},
    {"ESC alone", {ch(27)}, {Key::escape()}},
    {"Alt-X", {ch(27), ch('x')}, {Key::alt('x')}},
    {"Alt-X with shift", {ch(27), ch('X')}, {Key::alt('x')}},
    {"Alt-N", {ch(27), ch('n')}, {Key::alt('n')}},
    {"ESC then a digit", {ch(27), ch('5')}, {Key::escape(), c('5')}},
    {"ESC then a known key", {ch(27), code(KEY_UP)}, {Key::escape(), kUp}},
    {"ESC ESC", {ch(27), ch(27)}, {Key::escape(), Key::escape()}},
    {"ESC then Enter", {ch(27), ch('\r')}, {Key::escape(), Key::enter()}},
    {"raw VT up arrow", {ch(27), ch('['), ch('A')}, {kUp}},
    {"raw SS3 F1", {ch(27), ch('O'), ch('P')}, {Key::function(1)}},
    {"raw xterm F10", {ch(27), ch('['), ch('2'), ch('1'), ch('~')}, {Key::function(10)}},
    {"raw Linux console F1", {ch(27), ch('['), ch('['), ch('A')}, {Key::function(1)}},
    {"raw delete", {ch(27), ch('['), ch('3'), ch('~')}, {Key::named(Kind::kDelete)}},
    {"raw back tab", {ch(27), ch('['), ch('Z')}, {Key::named(Kind::kBackTab)}},
    {"raw F12", {ch(27), ch('['), ch('2'), ch('4'), ch('~')}, {Key::function(12)}},
    {"unknown raw sequence dropped",
     {ch(27), ch('['), ch('9'), ch('9'), ch('~'), ch('a')},
     {c('a')}},
    {"a cursor report is no key", {ch(27), ch('['), ch('1'), ch(';'), ch('2'), ch('R')}, {}},
    {"ESC [ alone", {ch(27), ch('[')}, {Key::escape(), c('[')}},
    {"ESC O alone is Alt-O", {ch(27), ch('O')}, {Key::alt('o')}},
    {"unfinished sequence dropped", {ch(27), ch('['), ch('2')}, {}},
    {"sequence broken by a key code", {ch(27), ch('['), code(KEY_F(3))}, {Key::function(3)}},
    {"sequence broken by a control byte", {ch(27), ch('['), ch('\r')}, {Key::enter()}},
    {"sequence broken by ESC", {ch(27), ch('['), ch(27), ch('x')}, {Key::alt('x')}},
    {"code page 437 letter", {ch(U'\u00E9')}, {Key::character(0x82)}},
    {"box character", {ch(U'\u2500')}, {Key::character(0xC4)}},
    {"character not in the code page", {ch(U'\u20AC')}, {}},
    {"keys keep their order",
     {ch('a'), code(KEY_F(1)), ch('b')},
     {c('a'), Key::function(1), c('b')}},
};

// Each case gets a fresh decoder, so nothing half-read carries over, and endOfInput settles
// whatever is still pending, a lone ESC or an open sequence.
TEST(SysopKeyDecoder, Table) {
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.name);
    SysopKeyDecoder decoder;
    for (const auto& input : test.inputs)
      decoder.feed(input);
    decoder.endOfInput();
    std::vector<Key> keys;
    while (decoder.hasKey())
      keys.push_back(decoder.nextKey());
    EXPECT_EQ(keys, test.keys);
    // Once drained, nextKey gives a default Key instead of failing, and no case may leave the
    // decoder mid-sequence.
    EXPECT_EQ(decoder.nextKey(), Key{});
    EXPECT_FALSE(decoder.midSequence());
  }
}

// Without endOfInput the ESC stays pending: no key is held and the decoder reports itself
// mid-sequence until the next character decides it.
TEST(SysopKeyDecoder, EscapeWaitsForWhatFollows) {
  SysopKeyDecoder decoder;
  decoder.feed(ch(27));
  EXPECT_FALSE(decoder.hasKey());  // could still be Alt + letter
  EXPECT_TRUE(decoder.midSequence());
  decoder.feed(ch('x'));
  EXPECT_EQ(decoder.nextKey(), Key::alt('x'));
}

// In either case; ESC O waits to see whether a sequence follows.
TEST(SysopKeyDecoder, EveryAltLetter) {
  for (char lower = 'a'; lower <= 'z'; ++lower) {
    // Each lower-case letter is tried with its upper-case form, lower - 'a' + 'A', so 'x' is also
    // tried as 'X'; both must make Alt-x.
    for (const char letter : {lower, static_cast<char>(lower - 'a' + 'A')}) {
      SysopKeyDecoder decoder;
      decoder.feed(ch(27));
      decoder.feed(ch(static_cast<char32_t>(letter)));
      // endOfInput settles ESC O, which is still waiting for a sequence, into Alt-o.
      decoder.endOfInput();
      EXPECT_EQ(decoder.nextKey(), Key::alt(lower)) << letter;
      EXPECT_FALSE(decoder.hasKey()) << letter;
    }
  }
}

// A sequence is the same key from either keyboard: the sysop's terminal's sequences go
// through the caller's decoder.
TEST(SysopKeyDecoder, SequencesAreTheCallersKeys) {
  // Each entry is what follows ESC: cursor keys in both forms, numbered editing keys, function
  // keys in SS3, xterm and Linux-console form, back tab, and an arrow with a modifier.
  const std::string_view sequences[] = {
      "[A",   "[B",   "[C",   "[D",   "[H",   "[F",   "OA",   "OB",   "OC",   "OD",   "OH",
      "OF",   "[1~",  "[2~",  "[3~",  "[4~",  "[5~",  "[6~",  "[7~",  "[8~",  "OP",   "OQ",
      "OR",   "OS",   "[11~", "[12~", "[13~", "[14~", "[15~", "[17~", "[18~", "[19~", "[20~",
      "[21~", "[23~", "[24~", "[[A",  "[[B",  "[[C",  "[[D",  "[[E",  "[Z",   "[1;5A"};
  for (std::string_view sequence : sequences) {
    SCOPED_TRACE(sequence);
    // The caller's decoder is fed with a default time; every sequence here ends on its own last
    // byte, so no wait has to run out.
    CallerKeyDecoder callerDecoder;
    std::vector<Key> callerKeys;
    // Looping over a std::string, not a string literal, keeps a trailing NUL out of the bytes fed.
    for (char byte : "\x1b" + std::string(sequence)) {
      for (const Key& key : callerDecoder.take(static_cast<std::uint8_t>(byte), {}))
        callerKeys.push_back(key);
    }
    // The sysop decoder gets the same characters and no endOfInput, so each sequence has to end
    // itself here too.
    SysopKeyDecoder sysopDecoder;
    sysopDecoder.feed(ch(27));
    for (char byte : sequence)
      sysopDecoder.feed(ch(static_cast<char32_t>(byte)));
    std::vector<Key> sysopKeys;
    while (sysopDecoder.hasKey())
      sysopKeys.push_back(sysopDecoder.nextKey());
    // One known key from the caller's decoder is required first, so the comparison is between real
    // keys and not two sequences neither decoder knows.
    ASSERT_EQ(callerKeys.size(), 1u);
    EXPECT_NE(callerKeys[0].kind(), Kind::kOtherSequence);
    EXPECT_EQ(sysopKeys, callerKeys);
  }
}

}  // namespace
}  // namespace quorvan
