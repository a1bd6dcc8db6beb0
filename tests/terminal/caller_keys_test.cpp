// The decoder of the caller's bytes: every input of the table gives the same keys however
// it is split across arrivals, and an ESC waits for its sequence only so long.
#include "terminal/caller_keys.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "testing/fake_clock.h"

namespace quorvan {
namespace {

using namespace std::chrono_literals;
using Kind = Key::Kind;

const Key kUp = Key::named(Kind::kUp);
const Key kLeft = Key::named(Kind::kLeft);
const Key kRight = Key::named(Kind::kRight);
// kOther is what a framed sequence that no key matches becomes, such as ESC [ ? 1 ; 2 c in the
// table.
const Key kOther = Key::named(Kind::kOtherSequence);

Key c(char character) {
  return Key::character(static_cast<std::uint8_t>(character));
}

struct KeyCase {
  const char* what;
  std::string bytes;
  std::vector<Key> keys;
  // Sequences default to decoded; kAsTyped makes ESC a key and passes the rest of a sequence as
  // typed characters. UTF-8 is off unless a case turns it on.
  Sequences sequences = Sequences::kDecoded;
  bool utf8 = false;
};

// CR LF and a lone LF each give one '\r'. A report's numbers stop at 9999. A control byte inside a
// sequence drops it and is a key itself. Past the room for parameters the decoder gives up: of ESC
// [, twenty 1s, D and k, only the last three 1s, the D and the k come out.
const KeyCase kKeyCases[] = {
    {"plain keys", "ab 1", {c('a'), c('b'), c(' '), c('1')}},
    {"arrows, both forms", "\x1b[A\x1bOD\x1b[C", {kUp, kLeft, kRight}},
    {"an arrow with a modifier", "\x1b[1;5D", {kLeft}},
    {"editing keys",
     "\x1b[H\x1b[4~\x1b[5~\x1b[6~\x1b[2~\x1b[3~\x1b[Z",
     {Key::named(Kind::kHome), Key::named(Kind::kEnd), Key::named(Kind::kPageUp),
      Key::named(Kind::kPageDown), Key::named(Kind::kInsert), Key::named(Kind::kDelete),
      Key::named(Kind::kBackTab)}},
    {"function keys of three kinds",
     "\x1bOP\x1b[15~\x1b[21~\x1b[24~\x1b[[E",
     {Key::function(1), Key::function(5), Key::function(10), Key::function(12), Key::function(5)}},
    {"a cursor report among keys", "x\x1b[24;80Ry", {c('x'), Key::cursorReport(24, 80), c('y')}},
    {"a huge report is held to four digits", "\x1b[123456;7R", {Key::cursorReport(9999, 7)}},
    {"an unknown sequence is one key, whole", "\x1b[?1;2cz", {kOther, c('z')}},
    {"ESC then a plain key", "\x1bq", {Key::escape(), c('q')}},
    {"ESC ESC then an arrow", "\x1b\x1b[D", {Key::escape(), kLeft}},
    {"a control byte breaks a sequence", "\x1b[1\rx", {c('\r'), c('x')}},
    {"an ESC inside a sequence starts the next", "\x1b[12\x1b[C", {kRight}},
    {"a run of parameters no key has is dropped",
     "\x1b[" + std::string(20, '1') + "Dk",
     {c('1'), c('1'), c('1'), c('D'), c('k')}},
    {"CR LF is one ENTER, a lone LF another", "\r\n\n", {c('\r'), c('\r')}},
    {"a NUL is no key", std::string("a\0b", 3), {c('a'), c('b')}},
    {"high bytes of code page 437 pass", "\x82\xcd", {c('\x82'), c('\xcd')}},
    {"UTF-8 comes out in code page 437",
     "\xc3\xa9\xe2\x82\xac\xe2\x95\x90\x1b[D",
     {c('\x82'), c('\xcd'), kLeft},
     Sequences::kDecoded,
     true},
    {"as typed: ESC is a key and the rest typed",
     "\x1b[A\x1bq",
     {Key::escape(), c('['), c('A'), Key::escape(), c('q')},
     Sequences::kAsTyped},
};

// Feeds the pieces one after another, each a little after the last (well within the
// ESC's wait), then lets the wait run out.
std::vector<Key> decode(const KeyCase& test, const std::vector<std::string>& pieces) {
  FakeClock clock;
  CallerKeyDecoder decoder;
  decoder.setUtf8(test.utf8);
  std::vector<Key> keys;
  for (const std::string& piece : pieces) {
    // Any key a run-out wait has made is collected before the next piece's keys, in the order it
    // would have come.
    if (Key late = decoder.expire(clock.monoNow()))
      keys.push_back(late);
    for (char byte : piece) {
      for (const Key& key :
           decoder.take(static_cast<std::uint8_t>(byte), clock.monoNow(), test.sequences))
        keys.push_back(key);
    }
    // A quarter wait per piece keeps every piece within the wait, which runs from the latest byte,
    // so even a byte at a time never lets a sequence expire.
    clock.advance(CallerKeyDecoder::kEscapeWait / 4);
  }
  // A full wait after the last piece settles whatever is still pending before the keys are
  // compared.
  clock.advance(CallerKeyDecoder::kEscapeWait);
  if (Key late = decoder.expire(clock.monoNow()))
    keys.push_back(late);
  return keys;
}

TEST(CallerKeys, EveryInputGivesItsKeysHoweverItIsSplit) {
  for (const KeyCase& test : kKeyCases) {
    EXPECT_EQ(decode(test, {test.bytes}), test.keys) << test.what;
    // Every split into two pieces is tried: ESC [ A split after byte 1 is ESC, then [A a quarter
    // wait later, and must still be one up arrow.
    for (std::size_t at = 1; at < test.bytes.size(); ++at) {
      EXPECT_EQ(decode(test, {test.bytes.substr(0, at), test.bytes.substr(at)}), test.keys)
          << test.what << ", split after byte " << at;
    }
    std::vector<std::string> bytes;
    for (char byte : test.bytes)
      bytes.emplace_back(1, byte);
    EXPECT_EQ(decode(test, bytes), test.keys) << test.what << ", a byte at a time";
  }
}

TEST(CallerKeys, AnEscAloneIsTheEscKeyOnceItsWaitIsOver) {
  FakeClock clock;
  CallerKeyDecoder decoder;
  EXPECT_EQ(decoder.take(0x1b, clock.monoNow()).size(), 0u);
  // One millisecond short of kEscapeWait the ESC is still pending; at exactly kEscapeWait it
  // becomes the ESC key.
  clock.advance(CallerKeyDecoder::kEscapeWait - 1ms);
  EXPECT_EQ(decoder.expire(clock.monoNow()), Key{});
  EXPECT_TRUE(decoder.midSequence());
  clock.advance(1ms);
  EXPECT_EQ(decoder.expire(clock.monoNow()), Key::escape());
  EXPECT_FALSE(decoder.midSequence());
  // What follows late is typed, not the rest of a sequence.
  KeysMade late = decoder.take('[', clock.monoNow());
  ASSERT_EQ(late.size(), 1u);
  EXPECT_EQ(*late.begin(), c('['));
}

// ESC at 0, '[' at half a wait, '1' at a full wait: at two waits less 1 ms it still waits, and at
// two waits the open sequence goes with no key.
TEST(CallerKeys, TheWaitRunsFromTheLastByteAndAnUnfinishedSequenceIsDropped) {
  FakeClock clock;
  CallerKeyDecoder decoder;
  decoder.take(0x1b, clock.monoNow());
  clock.advance(CallerKeyDecoder::kEscapeWait / 2);
  decoder.take('[', clock.monoNow());
  clock.advance(CallerKeyDecoder::kEscapeWait / 2);
  decoder.take('1', clock.monoNow());
  clock.advance(CallerKeyDecoder::kEscapeWait - 1ms);
  EXPECT_EQ(decoder.expire(clock.monoNow()), Key{});
  EXPECT_TRUE(decoder.midSequence());  // still waiting: ESC [ 1 came within the wait
  clock.advance(1ms);
  EXPECT_EQ(decoder.expire(clock.monoNow()), Key{});  // given up, and no ESC made of it
  EXPECT_FALSE(decoder.midSequence());
}

TEST(CallerKeys, ResetForgetsHalfReadKeys) {
  CallerKeyDecoder decoder;
  decoder.setUtf8(true);
  decoder.take(0xe2, {});
  // 0xe2 opens a three-byte UTF-8 character and the CR is remembered so that an LF right after it
  // makes no second key; reset clears both, so the LF then gives its own '\r'.
  decoder.take('\r', {});
  decoder.reset();
  // Neither the open character nor the CR is remembered.
  EXPECT_EQ(*decoder.take('\n', {}).begin(), c('\r'));
  EXPECT_FALSE(decoder.midKey());
  decoder.take(0x1b, {});
  decoder.reset();
  // After reset the pending ESC is gone, so 'D' is a plain key rather than the end of a sequence.
  EXPECT_EQ(*decoder.take('D', {}).begin(), c('D'));
}

}  // namespace
}  // namespace quorvan
