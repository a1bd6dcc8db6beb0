/*
 * Checks the text drop-file readers against inputs whose results are known: leading numbers read
 * as far as the text forms one, 16- and 32-bit fields that end the session with one logged fault
 * when a value leaves them, line splitting with trimming and padding, little-endian binary record
 * fields and day numbers. Each case that reads files or checks the log builds its own DropRig, so
 * one case's files and log entries never reach another.
 */
#include "dropfiles/text_reader.h"

#include <gtest/gtest.h>

#include "dropfiles/binary_fields.h"
#include "dropfiles/users_sys.h"
#include "tests/dropfiles/drop_rig.h"

namespace quorvan {
namespace {

// Fractions round to the nearest whole number, ties to the even one: 2.5 gives 2, 3.5 gives 4,
// 9.50000 gives 10, 2.51 gives 3. Text with no number in front gives 0, not nullopt; only a number
// too long for the reader, such as the 19 digits at the end, gives nullopt.
TEST(LeadingNumber, ReadsAsFarAsTheTextFormsANumber) {
  struct Case {
    const char* text;
    std::int64_t value;
  };
  const Case cases[] = {
      {"", 0},          {"abc", 0},         {"  42", 42},
      {"42abc", 42},    {"-17", -17},       {"+5", 5},
      {"07", 7},        {"1:", 1},          {"2.5", 2},
      {"3.5", 4},       {"2.51", 3},        {"-2.5", -2},
      {"-3.5", -4},     {"0.49999", 0},     {"9.50000", 10},
      {".5", 0},        {"1.5x", 2},        {"1e5", 1},
      {"- 5", 0},       {"12 34", 12},      {"00000000000000000000000099", 99},
      {"32767", 32767}, {"-32768", -32768},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(leadingNumber(c.text), std::optional<std::int64_t>(c.value)) << c.text;
  }
  EXPECT_EQ(leadingNumber("1234567890123456789"), std::nullopt);
}

// The 16-bit field holds -32768 to 32767 after rounding, so 32767.5 (rounding to 32768) falls
// outside and 32766.5 (rounding to 32766) fits; the 32-bit field ends at 2147483647.
TEST(LeadingNumber, OutsideItsFieldEndsInTheErrorTrap) {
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
    // A fresh rig per case, so loggedOnce counts only this case's entry.
    testing::DropRig rig;
    bool ended = false;
    try {
      if (c.wide) {
        number32(rig.s(), c.text, 3119);
      } else {
        number16(rig.s(), c.text, 3119);
      }
    } catch (const SessionEnd&) {
      ended = true;
    }
    EXPECT_EQ(ended, !c.fits) << c.text;
    if (ended) {
      EXPECT_TRUE(rig.loggedOnce(6, 3119)) << c.text;
    }
  }
}

// CR LF, LF alone and CR alone each end a line; the trailing 0x1A marks are dropped, and the four
// lines read are padded with "" up to the count of 6. With Trim::None the blanks stay, and a count
// of 2 stops after two lines.
TEST(ReadTextLines, SplitsTrimsAndPadsToTheCount) {
  testing::DropRig rig;
  rig.dir.write("f.txt", "  one  \r\ntwo\nthree\rfour\r\n\x1a\x1a");
  auto lines = readTextLines(rig.s(), rig.dir.file("f.txt"), 6, Trim::Blanks, 1);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four", "", ""}));
  auto raw = readTextLines(rig.s(), rig.dir.file("f.txt"), 2, Trim::None, 1);
  EXPECT_EQ(raw, (std::vector<std::string>{"  one  ", "two"}));
}

// Only the end-of-file marks old editors leave at the very end of a file end its text;
// one inside a line is an ordinary byte, and the lines after it are read.
TEST(ReadTextLines, AnEndOfFileMarkEndsTheTextOnlyAtTheVeryEnd) {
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
    testing::DropRig rig;
    rig.dir.write("f.txt", c.contents);
    EXPECT_EQ(readTextLines(rig.s(), rig.dir.file("f.txt"), 3, Trim::Blanks, 1), c.lines) << c.what;
  }
}

// The 40000-character second line lies within the count of 3, so it ends the session and logs (14,
// 31) once.
TEST(ReadTextLines, ALineTooLongForATextIsAFault) {
  testing::DropRig rig;
  rig.dir.write("f.txt", "a\r\n" + std::string(40000, 'x') + "\r\n");
  EXPECT_THROW(readTextLines(rig.s(), rig.dir.file("f.txt"), 3, Trim::Blanks, 31), SessionEnd);
  EXPECT_TRUE(rig.loggedOnce(14, 31));
  // Past the lines a format reads, a long line is never looked at.
  testing::DropRig other;
  // The 100000-character third line lies past the count of 2.
  other.dir.write("f.txt", "a\r\nb\r\n" + std::string(100000, 'x'));
  EXPECT_EQ(readTextLines(other.s(), other.dir.file("f.txt"), 2, Trim::Blanks, 31).size(), 2u);
}

// putInt16 writes the low byte first: -2 is 0xFFFE, stored as FE FF. putText pads short text with
// blanks to the field's width and cuts longer text to it, so "abcdefg" reads back as "abcd".
TEST(BinaryFields, LittleEndianSignedAndBlankPadded) {
  std::string record(8, '\0');
  binary::putInt16(record, 0, static_cast<std::uint16_t>(-2));
  binary::putInt16(record, 2, 0x1234);
  binary::putText(record, {4, 4}, "ab");
  EXPECT_EQ(record, std::string("\xfe\xff\x34\x12"
                                "ab  ",
                                8));
  EXPECT_EQ(binary::int16At(record, 0), -2);
  EXPECT_EQ(binary::int16At(record, 2), 0x1234);
  binary::putText(record, {4, 4}, "abcdefg");
  EXPECT_EQ(binary::text(record, {4, 4}), "abcd");
}

// 1900-01-01 is day 1, and day 36524 is 1999-12-31. March 1 of 1900 is day 60 and 1901-01-01 is
// day 366, so 1900 counts 365 days.
TEST(DayNumber, WholeYearsCountAQuarterDayMore) {
  EXPECT_EQ(dayNumber(1900, 1, 1), 1);
  EXPECT_EQ(dayNumber(1999, 12, 31), 36524);
  EXPECT_EQ(dayNumberOfYymmdd("991231"), 36524);
  EXPECT_EQ(dayNumberOfYymmdd("950115"), dayNumber(1995, 1, 15));
  EXPECT_EQ(dayNumber(1900, 3, 1), 60);
  EXPECT_EQ(dayNumber(1901, 1, 1), 366);
  EXPECT_EQ(dayNumberOfYymmdd("      "), 0);                 // 1900, month 0, day 0
  EXPECT_EQ(dayNumber(1994, 13, 1), dayNumber(1994, 1, 1));  // no such month adds nothing
}

}  // namespace
}  // namespace quorvan
