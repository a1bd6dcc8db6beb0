// The fields every drop file is made of, taken apart without a file: numbers as far as the
// text forms one, the line reader's first fault, little-endian binary fields and the day
// numbers of the binary records.
#include <gtest/gtest.h>

#include "dropformats/binary_fields.h"
#include "dropformats/line_reader.h"
#include "dropformats/text_lines.h"
#include "dropformats/users_sys.h"

namespace quorvan {
namespace {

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

// The first bad number read is the one reported, whatever comes after it; later numbers
// read as 0 so that a parser can run on.
TEST(LineReader, KeepsTheFirstFault) {
  LineReader in({"COM1:", "99999", "x", "3000000000", "CO"}, 31);
  EXPECT_EQ(in.portOn(1), 1);
  EXPECT_FALSE(in.failed());
  EXPECT_EQ(in.number16(2), 0);
  EXPECT_EQ(in.number16(3), 0);  // no number: 0, and no fault
  EXPECT_EQ(in.number32(4), 0);
  EXPECT_EQ(in.portOn(5), 0);  // too short for a port
  ASSERT_TRUE(in.failed());
  EXPECT_EQ(in.result(0).fault(), (DropFault{6, 3102}));

  LineReader shortPort({"CO", "99999"}, 31);
  EXPECT_EQ(shortPort.portOn(1), 0);
  shortPort.number16(2);
  EXPECT_EQ(shortPort.result(0).fault(), (DropFault{5, 31}));

  LineReader kept({" 007", "-0", "70000"}, 76);
  kept.keepNumber(1, false);
  kept.keepNumber(2, false);
  kept.keepNumber(3, true);
  EXPECT_FALSE(kept.failed());
  EXPECT_EQ(kept.takeLines(), (std::vector<std::string>{"7", "0", "70000"}));
}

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
