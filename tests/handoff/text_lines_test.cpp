#include "dropformats/text_lines.h"

#include <gtest/gtest.h>

#include "dropformats/line_reader.h"
#include "handoff/file_access.h"
#include "handoff/handoff_fault.h"
#include "tests/handoff/drop_rig.h"

namespace quorvan {
namespace {

// A number outside its field is a fault (code 6) at the location it was read for; the
// error trap takes it from there.
TEST(LeadingNumber, OutsideItsFieldIsAFault) {
  struct Case {
    const char* text;
    bool wide;
    bool fits;
  };
  const Case cases[] = {{"32767", false, true},
                        {"32768", false, false},
                        {"-32768", false, true},
                        {"-32769", false, false},
                        {"32767.5", false, false},
                        {"32766.5", false, true},
                        {"2147483647", true, true},
                        {"2147483648", true, false},
                        {"99999999999999999999", true, false}};
  for (const auto& c : cases) {
    bool fits = c.wide ? number32Of(c.text).has_value() : number16Of(c.text).has_value();
    EXPECT_EQ(fits, c.fits) << c.text;
    LineReader in({}, 31);
    if (c.wide) {
      in.number32(c.text, 3119);
    } else {
      in.number16(c.text, 3119);
    }
    auto result = in.result(0);
    EXPECT_EQ(result.ok(), c.fits) << c.text;
    if (!result.ok()) {
      EXPECT_EQ(result.fault(), (DropFault{6, 3119})) << c.text;
    }
  }
  // The error trap takes the fault as it is.
  testing::DropRig rig;
  EXPECT_THROW(testing::showFault(rig.s(), trappedAt({6, 3119})), SessionEnd);
  EXPECT_TRUE(rig.loggedOnce(6, 3119));
}

// A field cut from a short line (a drop file written by hand) is what the line has of it.
TEST(TextFields, AShortTextGivesWhatItHas) {
  EXPECT_EQ(charactersAt("12/31/99", 3, 2), "31");
  EXPECT_EQ(charactersAt("12/3", 3, 2), "3");
  EXPECT_EQ(charactersAt("12/", 3, 2), "");
  EXPECT_EQ(charactersAt("", 0, 2), "");
  EXPECT_EQ(lastCharacters("12/31/99", 2), "99");
  EXPECT_EQ(lastCharacters("9", 2), "9");
  EXPECT_EQ(lastCharacters("", 2), "");
}

TEST(TextLines, SplitsTrimsAndPadsToTheCount) {
  const std::string text = "  one  \r\ntwo\nthree\rfour\r\n\x1a\x1a";
  auto lines = textLinesOf(text, 6, Trim::kBlanks, 1);
  ASSERT_TRUE(lines.ok());
  EXPECT_EQ(lines.value().lines, (std::vector<std::string>{"one", "two", "three", "four", "", ""}));
  EXPECT_EQ(lines.value().present, 4u);
  auto raw = textLinesOf(text, 2, Trim::kNone, 1);
  EXPECT_EQ(raw.value().lines, (std::vector<std::string>{"  one  ", "two"}));
  EXPECT_EQ(raw.value().present, 2u);
  // Read from a file, within its bound.
  testing::DropRig rig;
  rig.dir.write("f.txt", text);
  auto bytes = readTextBytes(rig.dir.file("f.txt"), 6, 1);
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(textLinesOf(bytes.value(), 6, Trim::kBlanks, 1).value().lines, lines.value().lines);
}

// Only the end-of-file marks old editors leave at the very end of a file end its text;
// one inside a line is an ordinary byte, and the lines after it are read.
TEST(TextLines, AnEndOfFileMarkEndsTheTextOnlyAtTheVeryEnd) {
  struct Case {
    const char* what;
    std::string contents;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"inside a line",
       "JOHN\x1a"
       "DOE\r\nsecond\r\n",
       {"JOHN\x1a"
        "DOE",
        "second", ""}},
      {"on a line of its own", "one\r\n\x1a\r\nthree\r\n", {"one", "\x1a", "three"}},
      {"after the last line end", "one\r\ntwo\r\n\x1a", {"one", "two", ""}},
      {"ending the last line", "one\r\ntwo\x1a", {"one", "two", ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(textLinesOf(c.contents, 3, Trim::kBlanks, 1).value().lines, c.lines) << c.what;
    testing::DropRig rig;
    rig.dir.write("f.txt", c.contents);
    EXPECT_EQ(textLinesOf(readTextBytes(rig.dir.file("f.txt"), 3, 1).value(), 3, Trim::kBlanks, 1)
                  .value()
                  .lines,
              c.lines)
        << c.what;
  }
}

TEST(TextLines, ALineTooLongForATextIsAFault) {
  auto tooLong = textLinesOf("a\r\n" + std::string(40000, 'x') + "\r\n", 3, Trim::kBlanks, 31);
  ASSERT_FALSE(tooLong.ok());
  EXPECT_EQ(tooLong.fault(), (DropFault{14, 31}));
  // A file too large for its lines was not read to its end: marks that make a line too
  // long are part of it.
  auto marks = textLinesOf(std::string(40000, '\x1a'), 1, Trim::kBlanks, 31);
  ASSERT_FALSE(marks.ok());
  EXPECT_EQ(marks.fault(), (DropFault{14, 31}));
  // Past the lines a format reads, a long line is never looked at, nor read from a file.
  const std::string longTail = "a\r\nb\r\n" + std::string(100000, 'x');
  EXPECT_EQ(textLinesOf(longTail, 2, Trim::kBlanks, 31).value().lines.size(), 2u);
  testing::DropRig rig;
  rig.dir.write("f.txt", longTail);
  auto bytes = readTextBytes(rig.dir.file("f.txt"), 2, 31);
  ASSERT_TRUE(bytes.ok());
  EXPECT_LT(bytes.value().size(), longTail.size());  // stopped past its bound
  EXPECT_EQ(textLinesOf(bytes.value(), 2, Trim::kBlanks, 31).value().lines.size(), 2u);
}

TEST(TextLines, AFileThatCannotBeReadIsAFault) {
  testing::DropRig rig;
  auto missing = readTextBytes(rig.dir.file("nothing"), 3, 31);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.fault(), (DropFault{53, 31}));
  auto directory = readTextBytes(rig.dir.path(), 3, 31);
  ASSERT_FALSE(directory.ok());
  EXPECT_EQ(directory.fault(), (DropFault{57, 31}));
}

}  // namespace
}  // namespace quorvan
