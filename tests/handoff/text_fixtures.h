/*
 * Supplies drop files as lists of lines without line ends, which tests join with crlfLines before
 * writing. Each call returns a fresh vector, so a test may edit or resize its copy freely. Lines
 * no reader takes hold "x" followed by their own line number, so a value read from the wrong line
 * shows where it came from.
 */
#pragma once
// Text drop files as BBSs write them, for the tests that read, change and write them back.
#include <string>
#include <vector>

namespace quorvan::testing {

// A DOOR.SYS as a BBS writes it, all 52 lines.
inline std::vector<std::string> fullDoorSys() {
  // Several lines are not in the form that is written back, so the round trip can show them
  // normalised: lower-case "y", padded " gr ", the four-digit year in "01/15/1995", and the
  // leading zeros of "01024" and "007".
  return {"COM2:",
          "2400",
          "8",
          "3",
          "19200",
          "Y",
          "N",
          "Y",
          "y",
          "John Smith",
          "Springfield",
          "217-555-1212",
          "217-555-1313",
          "SECRET",
          "100",
          "42",
          "01/15/1995",
          "3600",
          "60",
          " gr ",
          "24",
          "Y",
          "1,2,3",
          "7",
          "12/31/99",
          "17",
          "Z",
          "5",
          "12",
          "01024",
          "4096",
          "",
          "Doors 12",
          "Msgs 3",
          "Last new",
          "Johnny",
          "14:30",
          "Y",
          "N",
          "Y",
          "007",
          "8",
          "01/01/95",
          "09:05",
          "12:00",
          "100",
          "200",
          "300",
          "400",
          "Comment line",
          "10",
          "5000"};
}
// Thirty-six lines. "20:15 ok" and "01/15/95 more" carry text after their values, which reading
// drops.
inline std::vector<std::string> callInfo() {
  return {"JOHN SMITH", "0",   "Springfield", "50",  "45",       "COLOR",
          "SECRET",     "17",  "99",          "x10", "20:15 ok", "x12",
          "013",        "14",  "15",          "16",  "555-1212", "01/15/95 more",
          "Y",          "Z",   "x21",         "42",  "24",       "x24",
          "5",          "12",  "x27",         "",    "COM2",     "x30",
          "19200",      "x32", "V.42/MNP",    "x34", "3",        "x36"};
}
inline std::vector<std::string> dorInfo() {
  return {"  Test BBS ", "Sam",  "Sysop", "COM2",        "9600 BAUD,N,8,1",
          "0",           "JOHN", "SMITH", "Springfield", "1",
          "20",          "45",   "x13"};
}
inline std::vector<std::string> sfDoors() {
  return {"17",   "JOHN SMITH", "SECRET", "JOHN",     "14400",       "2",     "45", "08",  "x9",
          "true", "50",         "5",      "12",       "14",          "75600", "30", "x17", "x18",
          "x19",  "x20",        "TRUE",   "x22",      "x23",         "3",     "25", "26",  "27",
          "28",   "29",         "30",     "555-1212", "Springfield", "x33"};
}
inline std::vector<std::string> triBbs() {
  return {"17",   "JOHN SMITH", "SECRET",      "100",   " Y ",      " Y",
          "60",   "555-1212",   "Springfield", " x10 ", "3",        "2",
          "2400", "19200",      "x15",         "Y",     "Test BBS", " Sam  Sysop "};
}

}  // namespace quorvan::testing
