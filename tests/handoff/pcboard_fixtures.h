/*
 * Builds PCBoard's files in memory so that a test can compare a whole file byte for byte after a
 * write-back. Each record starts as one filler byte repeated to the record's length, and poke
 * overwrites only the offsets the door reads, so any byte the door should leave alone still holds
 * the filler. The rigs write one full set of these files into the rig's directory and then call
 * configure, so start() finds the drop file through the door's own reading steps.
 */
#pragma once
// PCBoard's files as a BBS writes them, built byte by byte: PCBOARD.SYS, PCBOARD.DAT, the
// users file and USERS.SYS, and the rigs that put a set of them in place.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/handoff/drop_rig.h"

namespace quorvan::testing {

// Overwrites bytes.size() bytes at offset in place, so the record keeps its length as long as the
// bytes fit inside it; past the end, the string grows.
inline void poke(std::string& record, std::size_t offset, const std::string& bytes) {
  record.replace(offset, bytes.size(), bytes);
}
// Each int becomes one char, and values above 127 keep their bit pattern. A 16-bit field is given
// low byte first, so {0xBF, 0x04} is 0x04BF.
inline std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values)
    out.push_back(static_cast<char>(v));
  return out;
}

// The tests read offset 23 as the users-file record number, which is 2 and so points at the second
// record. Offset 109 gives minutes allowed (45), 111 the node (3) and 125 the COM port (2).
inline std::string pcbSysRecord() {
  std::string r(128, '\xee');  // bytes the door never touches
  poke(r, 0, "-1");
  poke(r, 2, " 0");
  poke(r, 4, "-1");
  poke(r, 6, " 0");
  poke(r, 8, " ");
  poke(r, 9, "-1");
  poke(r, 11, "Y");
  poke(r, 13, "19200");
  poke(r, 18, "2400 ");
  poke(r, 23, bytes({2, 0}));
  poke(r, 25, "JOHN           ");
  poke(r, 40, "SECRET      ");
  poke(r, 52, bytes({0xBF, 0x04}));  // 1215 = 20:15
  poke(r, 54, bytes({0, 0}));
  poke(r, 56, "20:15");
  poke(r, 80, " ab ");
  poke(r, 84, "JOHN SMITH               ");
  poke(r, 109, bytes({45, 0}));
  poke(r, 111, bytes({3}));
  poke(r, 125, "2");
  return r;
}

// 0x7f fills every byte the door never reads, so a whole-file comparison catches any stray write.
inline std::string usersRecord() {
  std::string r(400, '\x7f');
  poke(r, 25, "Springfield             ");
  poke(r, 61, "217-555-1313 ");
  poke(r, 74, "217-555-1212 ");
  poke(r, 87, "950115");
  poke(r, 98, "Y");
  poke(r, 99, "Z");
  poke(r, 101, "KEPT01");
  poke(r, 107, bytes({100}));
  poke(r, 108, bytes({42, 0}));
  poke(r, 110, bytes({24}));
  poke(r, 111, bytes({5, 0}));
  poke(r, 113, bytes({0x2C, 0x01}));  // 300
  poke(r, 123, "Hello there                   ");
  poke(r, 185, "991231");
  return r;
}

// The record under test sits second, between two filler records, so its fields start at offset 400
// of the file. Record 4 lies past the end of this file.
inline std::string usersFile(const std::string& second) {
  return std::string(400, 'A') + second + std::string(400, 'C');
}

inline std::vector<std::string> pcbDat(const std::string& usersPath, const std::string& line78) {
  std::vector<std::string> lines(125);
  for (std::size_t i = 0; i < lines.size(); ++i)
    lines[i] = "setting " + std::to_string(i + 1);
  lines[28] = usersPath;
  lines[77] = line78;
  return lines;
}

// pcboard.dat and users are written in lower case, and the path in PCBOARD.DAT says USERS, so the
// rig counts on the door finding these files whatever the case of their names.
struct PcbRig : DropRig {
  PcbRig() {
    dir.write("PCBOARD.SYS", pcbSysRecord());
    dir.write("pcboard.dat", crlfLines(pcbDat(dir.file("USERS"), "0")));
    dir.write("users", usersFile(usersRecord()));
    configure("PCBOARD.SYS");
  }
};

// Versions from 1500 up give the 285-byte record, whose alias flag is at 258 and 26-byte alias at
// 259. Lower versions give 258 bytes. The version goes first, low byte first.
inline std::string usersSysRecord(std::int16_t version, bool alias) {
  std::size_t length = version >= 1500 ? 285 : 258;
  std::string r(length, '\x55');
  poke(r, 0, bytes({version & 0xFF, (version >> 8) & 0xFF}));
  poke(r, 39, bytes({0}));
  poke(r, 40, std::string("JOHN SMITH") + std::string(16, '\0'));
  poke(r, 66, std::string("Springfield") + std::string(14, '\0'));
  poke(r, 91, std::string("SECRET") + std::string(7, '\0'));
  poke(r, 104, std::string("217-555-1313\0\0", 14));
  poke(r, 118, "217-555-1212  ");
  poke(r, 134, "      ");
  poke(r, 140, bytes({1}));
  poke(r, 141, "G");
  poke(r, 145, bytes({80, 0}));
  poke(r, 147, bytes({42, 0}));
  poke(r, 149, bytes({23}));
  poke(r, 150, bytes({7, 0}));
  poke(r, 152, bytes({9, 0}));
  poke(r, 158, std::string("Nice caller") + std::string(20, '\0'));
  poke(r, 220, bytes({30, 0}));
  poke(r, 222, bytes({0, 0}));
  if (length == 285) {
    poke(r, 258, alias ? "1" : "0");
    poke(r, 259, std::string("Johnny") + std::string(20, ' '));
  }
  return r;
}

// Extra bytes follow the record so that a test can check that a write-back replaces only the first
// record and keeps the rest of the file.
struct UsersSysRig : DropRig {
  explicit UsersSysRig(std::int16_t version, bool alias = true) {
    dir.write("pcboard.sys", pcbSysRecord());
    dir.write("Pcboard.Dat", crlfLines(pcbDat(dir.file("users"), "0")));
    dir.write("users", usersFile(usersRecord()));
    dir.write("USERS.SYS", usersSysRecord(version, alias) + "trailing records");
    configure("USERS.SYS");
  }
};

}  // namespace quorvan::testing
