#pragma once
// Where the drop-file code reports its faults to the error trap: the error codes it uses
// and the location numbers that name the step in which a fault arose.
//
// The locations the drop-file check reports for a missing file are fixed, because sysops'
// logs have always shown them: CALLINFO.BBS 20, DOOR.SYS 30, DORINFOx.DEF 40, GTUSER.BBS
// 45, PCBOARD.SYS 50, TRIBBS.SYS 73, USERINFO.DAT 75, SFDOORS.DAT 120, DOOR32.SYS 130.
//
// Every other fault of a text format is reported at its reader's or its writer's number;
// a number too large for its field is reported at reader x 100 + the line it is on, so
// "ERROR #  6  in Line 3119" names line 19 of DOOR.SYS. The binary formats number their
// steps one by one.
namespace quorvan::location {

// The configuration file.
constexpr int kConfigMissing = 10;     // cannot be opened: code 53
constexpr int kConfigShort = 11;       // fewer than 4 lines: code 62
constexpr int kConfigUnreadable = 12;  // opened but not read, or a line too long: 57 / 14
constexpr int kConfigNumber = 13;      // GTUSER.BBS port or node line out of range: code 6

// Drop-file check (fixed).
constexpr int kCallInfoCheck = 20;
constexpr int kDoorSysCheck = 30;
constexpr int kDorInfoCheck = 40;
constexpr int kGtUserCheck = 45;
constexpr int kPcbSysCheck = 50;
constexpr int kTriBbsCheck = 73;
constexpr int kUserInfoCheck = 75;
constexpr int kSfDoorsCheck = 120;
constexpr int kDoor32SysCheck = 130;

// Text formats: reader and writer.
constexpr int kCallInfoRead = 21;
constexpr int kCallInfoWrite = 22;
constexpr int kDoorSysRead = 31;
constexpr int kDoorSysWrite = 32;
constexpr int kDorInfoRead = 41;
constexpr int kDorInfoWrite = 42;
constexpr int kGtUserRead = 46;
constexpr int kTriBbsRead = 71;
constexpr int kTriBbsWrite = 72;
constexpr int kUserInfoRead = 76;
constexpr int kUserInfoWrite = 77;
constexpr int kSfDoorsRead = 121;
constexpr int kSfDoorsWrite = 122;
constexpr int kDoor32SysRead = 131;  // never written back

// PCBoard files.
constexpr int kPcbSysRead = 51;       // PCBOARD.SYS shorter than its record: code 62
constexpr int kPcbDatRead = 52;       // PCBOARD.DAT missing (53), short (62), line 78 (6)
constexpr int kUsersFileRead = 53;    // users file missing (53), record 0 or past the end (63)
constexpr int kUsersSecurity = 54;    // security level outside 0-255 at write-back: code 5
constexpr int kUsersPageLength = 55;  // page length outside 0-255 at write-back: code 5
constexpr int kUsersFileWrite = 56;   // the users-file record could not be written
constexpr int kPcbSysWrite = 57;      // PCBOARD.SYS could not be replaced
constexpr int kUsersSysPcbSys = 60;   // the PCBOARD.SYS beside USERS.SYS is missing: 53
constexpr int kUsersSysRead = 61;     // USERS.SYS missing (53) or shorter than its record (62)
constexpr int kUsersSysWrite = 62;    // USERS.SYS could not be replaced

// The location of a number too large for its field on `line` of a text format.
constexpr int numberOnLine(int reader, int line) {
  return reader * 100 + line;
}

}  // namespace quorvan::location
