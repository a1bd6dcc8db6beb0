// The text formats as a BBS writes them: each file read into the caller record, changed
// as a session changes it, and written back with only the door's fields changed. One
// table of cases; each names the fields it checks and the lines the write-back changes.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "tests/handoff/drop_rig.h"
#include "tests/handoff/text_fixtures.h"

namespace quorvan {
namespace {

using testing::callInfo;
using testing::crlfLines;
using testing::dorInfo;
using testing::DropRig;
using testing::fullDoorSys;
using testing::sfDoors;
using testing::triBbs;

// The formats these round trips read, by their files' names.
std::string formatName(DropFormat format) {
  // Maps each format to the file name that the tables' "dropFormat" rows expect. Any format not
  // listed here, kGtUser among them, gives "another", so a wrong format shows up as a mismatch.
  switch (format) {
    case DropFormat::kDoorSys:
      return "DOOR.SYS";
    case DropFormat::kCallInfo:
      return "CALLINFO.BBS";
    case DropFormat::kDorInfo:
      return "DORINFO";
    case DropFormat::kSfDoors:
      return "SFDOORS.DAT";
    case DropFormat::kUserInfo:
      return "USERINFO.DAT";
    case DropFormat::kTriBbs:
      return "TRIBBS.SYS";
    default:
      return "another";
  }
}

// A field of the session as text: numbers in decimal, flags "true" or "false".
std::string fieldOf(const Session& s, const std::string& name) {
  // The map is rebuilt on every call and its lambdas capture c and s by reference, so only the
  // field asked for is turned into text, read from the session as it is at that moment.
  const CallerRecord& c = s.caller;
  auto flag = [](bool value) { return std::string(value ? "true" : "false"); };
  const std::map<std::string, std::function<std::string()>> fields = {
      {"dropFormat", [&] { return formatName(c.dropFormat); }},
      {"comPort", [&] { return std::to_string(c.comPort); }},
      {"connectSpeed", [&] { return c.connectSpeed; }},
      {"portSpeed", [&] { return c.portSpeed; }},
      {"nodeNumber", [&] { return std::to_string(c.nodeNumber); }},
      {"localDisplay", [&] { return flag(c.localDisplay); }},
      {"printerOn", [&] { return flag(c.printerOn); }},
      {"pageBell", [&] { return flag(c.pageBell); }},
      {"callerAlarm", [&] { return flag(c.callerAlarm); }},
      {"userName", [&] { return c.userName; }},
      {"firstName", [&] { return c.firstName; }},
      {"lastName", [&] { return c.lastName; }},
      {"location", [&] { return c.location; }},
      {"homePhone", [&] { return c.homePhone; }},
      {"dataPhone", [&] { return c.dataPhone; }},
      {"password", [&] { return c.password; }},
      {"securityLevel", [&] { return std::to_string(c.securityLevel); }},
      {"timesOn", [&] { return std::to_string(c.timesOn); }},
      {"lastCallDate", [&] { return c.lastCallDate; }},
      {"minutesAllowed", [&] { return std::to_string(c.minutesAllowed); }},
      {"graphicsMode", [&] { return c.graphicsMode; }},
      {"colourOn", [&] { return flag(c.colourOn); }},
      {"ansiOn", [&] { return flag(c.ansiOn); }},
      {"pageLength", [&] { return std::to_string(c.pageLength); }},
      {"expertMode", [&] { return c.expertMode; }},
      {"userRecord", [&] { return std::to_string(c.userRecord); }},
      {"protocol", [&] { return c.protocol; }},
      {"uploads", [&] { return std::to_string(c.uploads); }},
      {"downloads", [&] { return std::to_string(c.downloads); }},
      {"alias", [&] { return c.alias; }},
      {"errorCorrecting", [&] { return flag(c.errorCorrecting); }},
      {"logonTime", [&] { return c.logonTime; }},
      {"logonMinute", [&] { return std::to_string(c.logonMinute); }},
      {"localMode", [&] { return flag(c.localMode); }},
      {"sysopName", [&] { return s.config.sysopName; }},
      {"sysopFirstName", [&] { return s.config.sysopFirstName; }},
      {"sysopLastName", [&] { return s.config.sysopLastName; }},
  };
  auto field = fields.find(name);
  // An unknown name gives "<no field NAME>", which no expected value equals, so a misspelt field
  // in a row's read list fails instead of passing unnoticed.
  return field == fields.end() ? "<no field " + name + ">" : field->second();
}

// One table row holds a drop file, what reading it must yield, what the visit changes, and the
// exact file that must come back. Rows use designated initialisers, so they must name members in
// declaration order and may leave linesBack, start and besideIt at their defaults.
struct RoundTrip {
  // The name is both written into the rig's directory and passed to configure, so the reader sees
  // its case and digits; DORINFO3.DEF yields node 3.
  std::string file;
  // The lines have no line ends; crlfLines joins them with CR LF, both for the file written and
  // for the file expected back.
  std::vector<std::string> lines;
  std::vector<std::pair<std::string, std::string>> read;  // field, value after reading
  std::function<void(CallerRecord&)> change;              // the session's changes
  std::map<int, std::string> writtenLines;                // line number, value written back
  std::size_t linesBack = 0;                              // 0: as many as were read
  // The rig's wall clock at start-up, which feeds the fields measured from the door's start, such
  // as SFDOORS.DAT's logonMinute.
  WallTime start{1994, 12, 13, 10, 0, 0};
  std::vector<std::pair<std::string, std::string>> besideIt = {};  // more files, left untouched
};

std::vector<RoundTrip> roundTrips() {
  // A DOOR.SYS for the USERINFO.DAT row: 52 blank lines except those that row reads from it (port
  // "COM0:", node "4", security "80", graphics "GR") plus a name and alias that USERINFO.DAT's own
  // values must replace.
  std::vector<std::string> doorSysBeside(52, "");
  doorSysBeside[0] = "COM0:";
  doorSysBeside[1] = "2400";
  doorSysBeside[3] = "4";
  doorSysBeside[9] = "DOORSYS NAME";
  doorSysBeside[14] = "80";
  doorSysBeside[19] = "GR";
  doorSysBeside[35] = "DoorAlias";
  // Rows run in this order, and each builds its own rig, so nothing carries over from one row to
  // the next.
  return {
      {.file = "DOOR.SYS",
       .lines = fullDoorSys(),
       .read = {{"dropFormat", "DOOR.SYS"},
                {"comPort", "2"},
                {"connectSpeed", "2400"},
                {"nodeNumber", "3"},
                {"portSpeed", "19200"},
                {"localDisplay", "true"},
                {"printerOn", "false"},
                {"pageBell", "true"},
                {"callerAlarm", "false"},  // "y" is not "Y"
                {"userName", "John Smith"},
                {"firstName", "John"},  // completion
                {"location", "Springfield"},
                {"homePhone", "217-555-1212"},
                {"dataPhone", "217-555-1313"},
                {"password", "SECRET"},
                {"securityLevel", "100"},
                {"timesOn", "42"},
                {"lastCallDate", "01-15-95"},
                {"minutesAllowed", "60"},
                {"graphicsMode", "GR"},
                {"colourOn", "true"},
                {"pageLength", "24"},
                {"expertMode", "Y"},
                {"userRecord", "17"},
                {"protocol", "Z"},
                {"uploads", "5"},
                {"downloads", "12"},
                {"alias", "Johnny"},
                {"errorCorrecting", "true"},
                {"logonTime", "09:05"},
                {"logonMinute", "545"},
                {"localMode", "false"}},
       .change =
           [](CallerRecord& c) {
             c.userName = "JOHN SMITH";  // the game upper-cases it
             c.minutesLeft = 50;         // 10 minutes in the door
             c.securityLevel = 101;      // the sysop raised it
             c.localDisplay = false;
             c.printerOn = true;
           },
       // Kept numbers come back normalised (lines 3, 30 and 41).
       .writtenLines = {{3, "8"},
                        {6, "N"},
                        {7, "Y"},
                        {9, "N"},
                        {10, "JOHN SMITH"},
                        {15, "101"},
                        {17, "01-15-95"},
                        {19, "50"},
                        {20, "GR"},
                        {30, "1024"},
                        {41, "7"}}},
      {.file = "CALLINFO.BBS",
       .lines = callInfo(),
       .read = {{"dropFormat", "CALLINFO.BBS"},
                {"userName", "JOHN SMITH"},
                {"connectSpeed", "2400"},
                {"location", "Springfield"},
                {"securityLevel", "50"},
                {"minutesAllowed", "45"},
                {"colourOn", "true"},
                {"password", "SECRET"},
                {"userRecord", "17"},
                {"logonTime", "20:15"},
                {"logonMinute", "1215"},
                {"homePhone", "555-1212"},
                {"lastCallDate", "01-15-95"},
                {"expertMode", "Y"},
                {"protocol", "Z"},
                {"timesOn", "42"},
                {"pageLength", "24"},
                {"uploads", "5"},
                {"downloads", "12"},
                {"comPort", "2"},
                {"portSpeed", "19200"},
                {"errorCorrecting", "true"},
                {"nodeNumber", "3"},
                {"localDisplay", "true"},
                {"localMode", "false"}},
       .change =
           [](CallerRecord& c) {
             c.minutesLeft = 30;
             c.minutesOn = 20;
             c.securityLevel = 49;
           },
       .writtenLines = {{4, "49"}, {5, "30"}, {9, "20"}, {13, "13"}}},
      {.file = "DORINFO3.DEF",
       .lines = dorInfo(),
       .read = {{"dropFormat", "DORINFO"},
                {"comPort", "2"},
                {"connectSpeed", "9600"},
                {"portSpeed", "9600"},
                {"firstName", "JOHN"},
                {"lastName", "SMITH"},
                {"userName", "JOHN SMITH"},
                {"location", "Springfield"},
                {"colourOn", "true"},
                {"securityLevel", "20"},
                {"minutesAllowed", "45"},
                {"nodeNumber", "3"},
                {"localDisplay", "true"},
                {"timesOn", "1"},
                {"lastCallDate", "01-01-80"},
                {"logonTime", "10:00"}},
       .change = [](CallerRecord& c) { c.minutesLeft = 30; },
       .writtenLines = {{1, "Test BBS"}, {11, " 20"}, {12, " 30"}}},
      {.file = "SFDOORS.DAT",
       .lines = sfDoors(),
       .read = {{"dropFormat", "SFDOORS.DAT"},
                {"userRecord", "17"},
                {"userName", "JOHN SMITH"},
                {"password", "SECRET"},
                {"firstName", "JOHN"},
                {"connectSpeed", "14400"},
                {"comPort", "2"},
                {"minutesAllowed", "45"},
                {"ansiOn", "true"},
                {"colourOn", "true"},
                {"securityLevel", "50"},
                {"uploads", "5"},
                {"downloads", "12"},
                {"logonTime", "21:0"},
                {"logonMinute", "1290"},  // the door's start
                {"errorCorrecting", "true"},
                {"nodeNumber", "3"},
                {"homePhone", "555-1212"},
                {"location", "Springfield"},
                {"lastCallDate", "03-07-95"},
                {"timesOn", "1"}},
       .change =
           [](CallerRecord& c) {
             c.minutesLeft = 40;
             c.errorCorrecting = false;
           },
       .writtenLines = {{7, "40"}, {8, "8"}, {10, "true"}, {21, "FALSE"}},
       .start = {1995, 3, 7, 21, 30, 0}},
      // DOOR.SYS is read first (found whatever its case) and only USERINFO.DAT is written.
      {.file = "USERINFO.DAT",
       .lines = {"JOHN SMITH", "9600", "x3", "x4", "Y", "20:15:33", "x7", "60", "x9", "010"},
       .read = {{"dropFormat", "USERINFO.DAT"},
                {"userName", "JOHN SMITH"},
                {"firstName", "JOHN"},
                {"connectSpeed", "9600"},  // replaces DOOR.SYS's LOCAL
                {"comPort", "0"},
                {"localMode", "false"},
                {"nodeNumber", "4"},
                {"securityLevel", "80"},
                {"colourOn", "true"},
                {"errorCorrecting", "true"},
                {"logonTime", "20:15"},
                {"logonMinute", "1215"},
                {"minutesAllowed", "60"},
                {"alias", ""}},  // line 15 is empty and replaces DOOR.SYS's
       .change = [](CallerRecord& c) { c.minutesLeft = 55; },
       .writtenLines = {{8, "55"}, {10, "10"}, {11, "0"}, {13, "0"}, {17, "0"}, {18, "0"}},
       .linesBack = 19,
       .besideIt = {{"door.sys", crlfLines(doorSysBeside)}}},
      {.file = "TRIBBS.SYS",
       .lines = triBbs(),
       .read = {{"dropFormat", "TRIBBS.SYS"},
                {"userRecord", "17"},
                {"userName", "JOHN SMITH"},
                {"firstName", "JOHN"},
                {"securityLevel", "100"},
                {"expertMode", "Y"},
                {"ansiOn", "true"},
                {"colourOn", "false"},
                {"minutesAllowed", "60"},
                {"nodeNumber", "3"},
                {"comPort", "2"},
                {"connectSpeed", "2400"},
                {"portSpeed", "19200"},
                {"errorCorrecting", "true"},
                {"sysopName", "Sam  Sysop"},
                {"sysopFirstName", "Sam"},
                {"sysopLastName", " Sysop"},
                {"lastCallDate", "01-01-80"}},
       .change = [](CallerRecord& c) { c.minutesLeft = 42; },
       .writtenLines = {{5, "Y"}, {6, "Y"}, {7, "42"}, {18, "Sam  Sysop"}}},
  };
}

// For every row, the test writes the file and any files beside it, starts the door on it, and
// checks the read fields. It then applies the row's change, writes back, and compares the whole
// files.
TEST(TextFormats, ReadChangedAndWrittenBack) {
  for (const RoundTrip& trip : roundTrips()) {
    // Each row gets a fresh rig at its own start time, so no directory, clock or log is shared
    // between rows.
    DropRig rig(trip.start);
    rig.dir.write(trip.file, crlfLines(trip.lines));
    for (const auto& [name, contents] : trip.besideIt)
      rig.dir.write(name, contents);
    rig.configure(trip.file);
    // ASSERT returns from the whole test, so a failed start also skips every later row.
    ASSERT_TRUE(rig.start()) << trip.file;
    for (const auto& [field, value] : trip.read)
      EXPECT_EQ(fieldOf(rig.s(), field), value) << trip.file << " " << field;

    // The change goes straight into the record, and visitChangedTheRecord is called after it and
    // before writeBack, in that order.
    trip.change(rig.caller());
    rig.visitChangedTheRecord();
    ASSERT_TRUE(rig.writeBack()) << trip.file;
    // The expected file starts from the lines as written, so every line a row does not list must
    // come back exactly as read.
    std::vector<std::string> expected = trip.lines;
    // resize pads with empty strings: USERINFO.DAT's 10 lines grow to 19, and the nine new ones
    // stay blank unless the row lists them.
    if (trip.linesBack != 0)
      expected.resize(trip.linesBack);
    for (const auto& [line, value] : trip.writtenLines)
      expected[static_cast<std::size_t>(line - 1)] = value;
    // Comparing the joined text checks line ends and the line count as well as the contents, so an
    // extra or missing trailing line fails.
    EXPECT_EQ(rig.dir.read(trip.file), crlfLines(expected)) << trip.file;
    // Files beside the drop file must come back untouched; USERINFO.DAT's door.sys is read but
    // never written.
    for (const auto& [name, contents] : trip.besideIt)
      EXPECT_EQ(rig.dir.read(name), contents) << trip.file << " " << name;
    // Any logged error fails the row, even when every file matches.
    EXPECT_EQ(rig.errorLog(), "") << trip.file;
  }
}

}  // namespace
}  // namespace quorvan
