// The caller's character set: the probe against scripted terminals, and the text both ways
// once a UTF-8 terminal is chosen.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "display/display.h"
#include "visit/charset_probe.h"
#include "visit/frame_keys.h"
#include "tests/support/rig.h"

namespace quorvan {
namespace {

using namespace std::chrono_literals;

enum class Charset { kUtf8, kCp437, kSilent };

// A terminal on one row: it draws what it is sent, moves its cursor as its character set
// says and answers each cursor-position request a moment later.
class ScriptedTerminal {
 public:
  ScriptedTerminal(testing::Rig& rig, Charset charset) : rig_(rig), charset_(charset) {
    watch_ = [this] {
      takeSent();
      rig_.clock.after(10ms, watch_);
    };
    rig_.clock.after(1ms, watch_);
  }

  int column() const { return column_; }
  int queries() const { return queries_; }
  // The cells it shows, from the column the door found it at.
  std::string row() const {
    std::string shown;
    for (int c = kStartColumn; c < kStartColumn + 6; ++c)
      shown += cells_.contains(c) ? cells_.at(c) : ' ';
    return shown;
  }

  static constexpr int kRow = 5;
  static constexpr int kStartColumn = 10;

 private:
  void takeSent() {
    const std::string& sent = rig_.line.sent();
    for (; seen_ < sent.size(); ++seen_) {
      const auto byte = static_cast<std::uint8_t>(sent[seen_]);
      if (!sequence_.empty() || byte == 0x1b) {
        sequence_ += static_cast<char>(byte);
        if (sequence_.size() > 1 && byte >= 0x40 && byte != '[')
          obey();
        continue;
      }
      const bool continuation = (byte & 0xC0) == 0x80;
      if (charset_ == Charset::kUtf8 && continuation)
        continue;
      cells_[column_++] = byte < 0x80 ? static_cast<char>(byte) : '#';
    }
  }

  void obey() {
    if (sequence_ == "\x1b[6n") {
      ++queries_;
      if (charset_ != Charset::kSilent) {
        const std::string answer =
            "\x1b[" + std::to_string(kRow) + ";" + std::to_string(column_) + "R";
        rig_.clock.after(80ms, [this, answer] { rig_.line.type(answer); });
      }
    } else if (sequence_.back() == 'f' || sequence_.back() == 'H') {
      column_ = std::stoi(sequence_.substr(sequence_.find(';') + 1));
    }
    sequence_.clear();
  }

  testing::Rig& rig_;
  Charset charset_;
  std::function<void()> watch_;
  std::size_t seen_ = 0;
  std::string sequence_;
  int column_ = kStartColumn;
  int queries_ = 0;
  std::map<int, char> cells_;
};

struct Probed {
  bool utf8;
  int queries;
  std::string row;
  int column;
  double seconds;
};

Probed probe(Charset charset, std::optional<bool> switchGiven = std::nullopt, bool ansi = true) {
  testing::Rig rig;
  rig.remoteCaller(ansi);
  rig.config().utf8 = switchGiven;
  ScriptedTerminal terminal(rig, charset);
  const MonoTime start = rig.clock.monoNow();
  auto visitStart = rig.visitStart();
  chooseCharacterSet(visitStart);
  rig.clock.advance(200ms);  // the terminal takes what was sent last
  const std::chrono::duration<double> took = rig.clock.monoNow() - start - 200ms;
  return Probed{rig.caller().utf8, terminal.queries(), terminal.row(), terminal.column(),
                took.count()};
}

TEST(CharsetProbe, AUtf8TerminalIsRecognisedAndTheProbeErased) {
  Probed out = probe(Charset::kUtf8);
  EXPECT_TRUE(out.utf8);
  EXPECT_EQ(out.queries, 2);
  EXPECT_EQ(out.row, std::string(6, ' '));  // nothing of the probe stays
  EXPECT_EQ(out.column, ScriptedTerminal::kStartColumn);
  EXPECT_LT(out.seconds, 1.0);  // both answers came; no waiting out the limit
}

TEST(CharsetProbe, ACodePageTerminalKeepsCodePage437AndTheProbeErased) {
  Probed out = probe(Charset::kCp437);
  EXPECT_FALSE(out.utf8);
  EXPECT_EQ(out.queries, 2);
  EXPECT_EQ(out.row, std::string(6, ' '));
  EXPECT_EQ(out.column, ScriptedTerminal::kStartColumn);
}

TEST(CharsetProbe, ATerminalThatDoesNotAnswerKeepsCodePage437AfterTwoSeconds) {
  Probed out = probe(Charset::kSilent);
  EXPECT_FALSE(out.utf8);
  EXPECT_NEAR(out.seconds, 2.0, 0.05);
}

TEST(CharsetProbe, SwitchesAndPlainTerminalsSendNoProbe) {
  struct Case {
    const char* what;
    std::optional<bool> switchGiven;
    bool ansi;
    bool utf8;
  };
  const Case cases[] = {{"/UTF8", true, true, true},
                        {"/CP437", false, true, false},
                        {"/UTF8 on a plain terminal", true, false, true},
                        {"a plain terminal", std::nullopt, false, false}};
  for (const Case& c : cases) {
    Probed out = probe(Charset::kUtf8, c.switchGiven, c.ansi);
    EXPECT_EQ(out.utf8, c.utf8) << c.what;
    EXPECT_EQ(out.queries, 0) << c.what;
    EXPECT_EQ(out.row, std::string(6, ' ')) << c.what;
  }
}

TEST(Utf8Caller, TextGoesOutInUtf8WithItsEscapeSequencesUntouched) {
  testing::Rig rig;
  rig.remoteCaller();
  rig.caller().utf8 = true;
  rig.line.takeSent();
  displayText(rig.s().output, {.text = "\xc9\xcd\xbb", .foreground = 11, .row = 2, .column = 3});
  EXPECT_EQ(rig.line.takeSent(),
            "\x1b[2;3f\x1b[1;36;40m\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97\x1b[0m");
  // The sysop's screen keeps the code page's bytes.
  EXPECT_EQ(rig.s().output.local().cell(2, 4).ch, 0xCD);
}

TEST(Utf8Caller, WhatTheCallerTypesArrivesInCodePage437) {
  testing::Rig rig;
  rig.remoteCaller();
  rig.caller().utf8 = true;
  // é, a euro sign (no code page form: dropped), a smiley (a control glyph there: dropped),
  // an emoji (dropped), then a double line split across two arrivals, then an arrow key.
  rig.line.type("\xc3\xa9\xe2\x82\xac\xe2\x98\xba\xf0\x9f\x98\x80\xe2\x95");
  std::vector<Key> keys;
  auto readAll = [&] {
    for (int i = 0; i < 8; ++i) {
      if (Key key = readOneKey(rig.s()))
        keys.push_back(key);
    }
  };
  readAll();
  EXPECT_EQ(keys, std::vector<Key>{Key::character(0x82)});
  rig.line.type("\x90\x1b[D");
  readAll();
  EXPECT_EQ(keys, (std::vector<Key>{Key::character(0x82), Key::character(0xcd),
                                    Key::named(Key::Kind::kLeft)}));
}

}  // namespace
}  // namespace quorvan
