// The telnet decoder: malformed and boundary sequences, each followed by CR NUL that must
// reach the door as one CR, fed whole and cut at every point; and the negotiation, which
// agrees to what keeps a client in character mode, refuses the rest and never loops.
#include "line/telnet_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/line/line_test_support.h"

namespace quorvan {
namespace {

using namespace std::string_literals;

using testing::kSb;
using testing::kSe;
const std::string kEnter = "\r\0"s;

using testing::hex;

std::string decodeWhole(const std::string& raw) {
  TelnetDecoder decoder;
  std::string data;
  decoder.decode(raw, data);
  return data;
}

struct DecoderCase {
  const char* name;
  std::string raw;
  std::string data;
};

// A subnegotiation whose body's byte 16,385 is the first of an escaped IAC IAC: a buffer of
// 16 KB for the body would give up there and take the rest as data.
std::string longSubnegotiation() {
  return kSb + "\x18\x00"s + std::string(16382, 'x') + "\xff\xff"s + "QQQ" + kSe;
}

const std::vector<DecoderCase>& decoderCases() {
  static const std::vector<DecoderCase> table = {
      {"IAC SB IAC SE is an empty subnegotiation", kSb + kSe + "k" + kEnter, "k\r"},
      {"IAC SB IAC IAC SE stays inside", kSb + "\xff\xff\xf0"s + "k" + kSe + "j" + kEnter, "j\r"},
      {"escaped IAC at byte 16385 of a subnegotiation", longSubnegotiation() + kEnter, "\r"},
      {"XOFF inside a terminal type", kSb + "\x18\x00\x13\x11"s + "VT100" + kSe + kEnter, "\r"},
      {"IAC SB 85 WILL (old compression)", kSb + "\x55\xfb"s + kSe + kEnter, "\r"},
      {"IAC SB 86 IAC SE (compression)", kSb + "\x56"s + kSe + "hi" + kEnter, "hi\r"},
      {"window size with escaped FFs", kSb + "\x1f\xff\xff\xff\xff\x00\x19"s + kSe + kEnter, "\r"},
      {"IAC IAC among data", "a\xff\xff"s + "b" + kEnter, "a\xff"s + "b\r"},
      {"NOP, AYT, GA, a stray SE", "\xff\xf1\xff\xf6\xff\xf9\xff\xf0"s + kEnter, "\r"},
      {"DO with option 255", "\xff\xfd\xff"s + "k" + kEnter, "k\r"},
      {"CR LF and CR NUL", "a\r\nb"s + kEnter, "a\rb\r"},
      {"CR, a command, NUL", "\r\xff\xf1\0"s, "\r"},
      {"CR CR NUL", "\r\r\0"s, "\r\r"},
      {"lone LF and NUL", "\n\0"s, "\n\0"s},
      {"high bytes and UTF-8", "\xc3\xa9\xe2\x94\x80"s + kEnter, "\xc3\xa9\xe2\x94\x80\r"s},
  };
  return table;
}

TEST(TelnetDecoder, MalformedAndBoundarySequencesLeaveTheEnterAfterThem) {
  for (const auto& c : decoderCases())
    EXPECT_EQ(hex(decodeWhole(c.raw)), hex(c.data)) << c.name;
}

TEST(TelnetDecoder, ASequenceCutAtEveryPointDecodesTheSame) {
  for (const auto& c : decoderCases()) {
    // The long subnegotiation is cut around its body's boundary only.
    const bool longOne = c.raw.size() > 1000;
    for (std::size_t cut = 0; cut <= c.raw.size(); ++cut) {
      if (longOne && cut > 8 && (cut < 16380 || cut > 16395) && cut + 8 < c.raw.size())
        continue;
      TelnetDecoder decoder;
      std::string data;
      decoder.decode(std::string_view(c.raw).substr(0, cut), data);
      decoder.decode(std::string_view(c.raw).substr(cut), data);
      ASSERT_EQ(hex(data), hex(c.data)) << c.name << ", cut after " << cut;
    }
    TelnetDecoder byteByByte;
    std::string data;
    for (char b : c.raw)
      byteByByte.decode(std::string_view(&b, 1), data);
    EXPECT_EQ(hex(data), hex(c.data)) << c.name << ", a byte at a time";
  }
}

// What the door answers to each request, on a fresh connection (nothing asked yet) and
// after its own offer of WILL ECHO and WILL SUPPRESS-GO-AHEAD.
TEST(TelnetDecoder, AgreesToCharacterModeAndRefusesTheRest) {
  struct Negotiation {
    const char* name;
    std::string in;
    std::string fresh;
    std::string afterOffer;
  };
  const Negotiation table[] = {
      {"DO ECHO", "\xff\xfd\x01"s, "\xff\xfb\x01"s, ""},
      {"DO SGA", "\xff\xfd\x03"s, "\xff\xfb\x03"s, ""},
      {"DO BINARY", "\xff\xfd\x00"s, "\xff\xfb\x00"s, "\xff\xfb\x00"s},
      {"WILL SGA", "\xff\xfb\x03"s, "\xff\xfd\x03"s, "\xff\xfd\x03"s},
      {"WILL BINARY", "\xff\xfb\x00"s, "\xff\xfd\x00"s, "\xff\xfd\x00"s},
      {"WILL ECHO is refused", "\xff\xfb\x01"s, "\xff\xfe\x01"s, "\xff\xfe\x01"s},
      {"WILL NAWS is refused", "\xff\xfb\x1f"s, "\xff\xfe\x1f"s, "\xff\xfe\x1f"s},
      {"DO TIMING-MARK is refused", "\xff\xfd\x06"s, "\xff\xfc\x06"s, "\xff\xfc\x06"s},
      {"DONT ECHO for what is off", "\xff\xfe\x01"s, "", ""},
      {"WONT ECHO for what is off", "\xff\xfc\x01"s, "", ""},
      {"DO ECHO twice", "\xff\xfd\x01\xff\xfd\x01"s, "\xff\xfb\x01"s, ""},
      {"DO then DONT ECHO", "\xff\xfd\x01\xff\xfe\x01"s, "\xff\xfb\x01\xff\xfc\x01"s,
       "\xff\xfc\x01"s},
      {"DONT then DO ECHO", "\xff\xfe\x01\xff\xfd\x01"s, "\xff\xfb\x01"s, "\xff\xfb\x01"s},
      {"WILL then WONT SGA", "\xff\xfb\x03\xff\xfc\x03"s, "\xff\xfd\x03\xff\xfe\x03"s,
       "\xff\xfd\x03\xff\xfe\x03"s},
      {"a refusal repeated", "\xff\xfb\x1f\xff\xfb\x1f"s, "\xff\xfe\x1f\xff\xfe\x1f"s,
       "\xff\xfe\x1f\xff\xfe\x1f"s},
  };
  for (const auto& n : table) {
    for (bool offered : {false, true}) {
      TelnetDecoder decoder;
      if (offered) {
        EXPECT_EQ(hex(decoder.offer()), hex("\xff\xfb\x01\xff\xfb\x03"s));
      }
      std::string data;
      decoder.decode(n.in, data);
      EXPECT_EQ(data, "") << n.name;
      EXPECT_EQ(hex(decoder.takeReplies()), hex(offered ? n.afterOffer : n.fresh))
          << n.name << (offered ? ", after the offer" : ", fresh");
      EXPECT_EQ(decoder.takeReplies(), "") << "taken once";
    }
  }
}

// A peer that answers every answer (the loop RFC 1143 prevents) settles at once, and the
// offer goes out once however often the connection starts.
TEST(TelnetDecoder, NegotiationSettlesWithoutLooping) {
  TelnetDecoder decoder;
  EXPECT_EQ(hex(decoder.offer()), hex("\xff\xfb\x01\xff\xfb\x03"s));
  EXPECT_EQ(decoder.offer(), "") << "asked already";
  std::string data;
  decoder.decode("\xff\xfd\x01\xff\xfd\x03\xff\xfb\x03"s, data);  // a client's answers
  EXPECT_EQ(hex(decoder.takeReplies()), hex("\xff\xfd\x03"s));
  EXPECT_TRUE(decoder.doorWill(TelnetDecoder::kEcho));
  EXPECT_TRUE(decoder.doorWill(TelnetDecoder::kSuppressGoAhead));
  EXPECT_TRUE(decoder.callerWill(TelnetDecoder::kSuppressGoAhead));
  // The client repeats its answers (as to a front end's own offer): nothing more is said.
  for (int round = 0; round < 3; ++round)
    decoder.decode("\xff\xfd\x01\xff\xfd\x03\xff\xfb\x03"s, data);
  EXPECT_EQ(decoder.takeReplies(), "");
  EXPECT_EQ(decoder.offer(), "") << "in force";
  // A refusal of the offer leaves the option off, unanswered.
  TelnetDecoder refused;
  refused.offer();
  refused.decode("\xff\xfe\x01\xff\xfe\x03"s, data);
  EXPECT_EQ(refused.takeReplies(), "");
  EXPECT_FALSE(refused.doorWill(TelnetDecoder::kEcho));
  EXPECT_EQ(data, "");
  decoder.reset();
  EXPECT_FALSE(decoder.doorWill(TelnetDecoder::kEcho));
  EXPECT_EQ(hex(decoder.offer()), hex("\xff\xfb\x01\xff\xfb\x03"s)) << "a new connection";
}

}  // namespace
}  // namespace quorvan
