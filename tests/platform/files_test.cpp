#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/durable_files.h"
#include "tests/support/as_user.h"
#include "tests/support/rig.h"

namespace quorvan {
namespace {

namespace fs = std::filesystem;

std::size_t entriesIn(const std::string& directory) {
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(directory))
    ++entries;
  return entries;
}

using testing::asUnprivileged;

TEST(WriteWholeFile, ReplacesARegularFileAndLeavesNoTemporaryFile) {
  testing::TempDir dir;
  dir.write("DOOR.SYS", "old");
  ::chmod(dir.file("DOOR.SYS").c_str(), 0600);
  struct stat before {};
  ASSERT_EQ(::stat(dir.file("DOOR.SYS").c_str(), &before), 0);
  ASSERT_TRUE(writeWholeFile(dir.file("DOOR.SYS"), "new\r\n").ok());
  EXPECT_EQ(dir.read("DOOR.SYS"), "new\r\n");
  EXPECT_EQ(entriesIn(dir.path()), 1u);
  struct stat after {};
  ASSERT_EQ(::stat(dir.file("DOOR.SYS").c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "replaced by a new file, not rewritten";
  EXPECT_EQ(after.st_mode & 07777, 0600u) << "the permissions are kept";
}

// Files the door makes for the BBS take their mode from the umask; the files the users of
// one group share (the table, the error log, the league's files) are group-readable and
// -writable whatever the umask, so doors and tools of different users of the games group
// can each update what another made.
TEST(NewFiles, TakeTheirModeFromTheUmaskOrShareItWithTheGroup) {
  const struct {
    const char* what;
    std::function<bool(const std::string&)> make;
    bool groupShared;
  } makers[] = {
      {"replaced whole", [](const std::string& p) { return writeWholeFile(p, "x").ok(); }, false},
      {"appended to", [](const std::string& p) { return appendToFile(p, "x").ok(); }, false},
      {"replaced for the group", [](const std::string& p) { return writeGroupFile(p, "x").ok(); },
       true},
      {"appended to for the group",
       [](const std::string& p) { return appendToFile(p, "x", NewFile::kGroupShared).ok(); }, true},
      {"written flushed", [](const std::string& p) { return writeNewFileFlushed(p, "x") == 0; },
       true},
  };
  for (mode_t mask : {mode_t{022}, mode_t{002}, mode_t{077}}) {
    const mode_t old = ::umask(mask);
    for (const auto& maker : makers) {
      testing::TempDir dir;
      ASSERT_TRUE(maker.make(dir.file("JAMBRL.ERR"))) << maker.what;
      struct stat info {};
      ASSERT_EQ(::stat(dir.file("JAMBRL.ERR").c_str(), &info), 0);
      const mode_t expected = (0666u & ~mask) | (maker.groupShared ? 0660u : 0u);
      EXPECT_EQ(info.st_mode & 0777, expected) << maker.what << " under umask " << mask;
    }
    ::umask(old);
  }
}

// A directory the group shares (LEAGUE.BAD) is made group-writable whatever the umask.
TEST(NewFiles, AGroupSharedDirectoryIsOpenToTheGroup) {
  const mode_t old = ::umask(077);
  testing::TempDir dir;
  ASSERT_EQ(makeDirectory(dir.file("mine")), 0);
  ASSERT_EQ(makeDirectory(dir.file("shared"), NewFile::kGroupShared), 0);
  ::umask(old);
  struct stat mine {};
  struct stat shared {};
  ASSERT_EQ(::stat(dir.file("mine").c_str(), &mine), 0);
  ASSERT_EQ(::stat(dir.file("shared").c_str(), &shared), 0);
  EXPECT_EQ(mine.st_mode & 0777, 0700u);
  EXPECT_EQ(shared.st_mode & 0777, 0770u);
}

// The users of one group replace each other's shared files: the writer becomes the owner,
// the group stays, and group read and write stay whatever the writer's umask. A file the
// writer may not replace is not harmed.
TEST(WriteGroupFile, AGroupMembersFileIsReplacedNotRefused) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "files of other users are made only by root";
  constexpr gid_t kGames = 65531;
  testing::TempDir dir;
  // The data directory of the packages: the games group may write it, set-group-id.
  ASSERT_EQ(::chown(dir.path().c_str(), 0, kGames), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 02775), 0);
  const std::string path = dir.file("LEAGUE.SPL");
  dir.write("LEAGUE.SPL", "old");
  ASSERT_EQ(::chown(path.c_str(), testing::kBbsUser, kGames), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);  // made under umask 022 by the BBS's user
  const bool written = testing::asUserInGroup(testing::kNobody, kGames, [&] {
    ::umask(022);
    return writeGroupFile(path, "new").ok();
  });
  ASSERT_TRUE(written);
  EXPECT_EQ(dir.read("LEAGUE.SPL"), "new");
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_uid, testing::kNobody);
  EXPECT_EQ(after.st_gid, kGames);
  EXPECT_EQ(after.st_mode & 0777, 0664u);
  // Outside the group, in a directory it may not write: refused, the file as it was.
  EXPECT_FALSE(testing::asUser(testing::kMallory, [&] { return writeGroupFile(path, "x").ok(); }));
  EXPECT_EQ(dir.read("LEAGUE.SPL"), "new");
  EXPECT_EQ(entriesIn(dir.path()), 1u) << "no temporary file is left";
}

// A packet in the outbound is made once: a second writer with the same name is refused and
// the first file stays whole, and whatever else stands under the name is not touched.
TEST(WriteNewGroupFile, NeverReplacesWhatIsThere) {
  testing::TempDir dir;
  ASSERT_TRUE(writeNewGroupFile(dir.file("0001.pkt"), "first").ok());
  EXPECT_EQ(writeNewGroupFile(dir.file("0001.pkt"), "second").error, EEXIST);
  EXPECT_EQ(dir.read("0001.pkt"), "first");
  ASSERT_EQ(::mkdir(dir.file("0002.pkt").c_str(), 0700), 0);
  EXPECT_EQ(writeNewGroupFile(dir.file("0002.pkt"), "x").error, EEXIST);
  EXPECT_EQ(entriesIn(dir.path()), 2u) << "no temporary file is left";
}

TEST(WriteWholeFile, ALinkedFileIsReplacedWhereItLivesAndTheLinkStays) {
  testing::TempDir dir;
  fs::create_directory(dir.file("node1"));
  dir.write("node1/DOOR.SYS", "old");
  ASSERT_EQ(::symlink("node1/DOOR.SYS", dir.file("DOOR.SYS").c_str()), 0);
  ASSERT_TRUE(writeWholeFile(dir.file("DOOR.SYS"), "new").ok());
  EXPECT_TRUE(fs::is_symlink(dir.file("DOOR.SYS")));
  EXPECT_EQ(dir.read("node1/DOOR.SYS"), "new");
}

TEST(WriteWholeFile, ALinkToNothingYetMakesTheFileItNames) {
  testing::TempDir dir;
  ASSERT_EQ(::symlink("target.txt", dir.file("BULL.TXT").c_str()), 0);
  ASSERT_TRUE(writeWholeFile(dir.file("BULL.TXT"), "scores").ok());
  EXPECT_TRUE(fs::is_symlink(dir.file("BULL.TXT")));
  EXPECT_EQ(dir.read("target.txt"), "scores");
}

TEST(WriteWholeFile, AMissingDirectoryFailsAndWritesNothing) {
  testing::TempDir dir;
  EXPECT_EQ(writeWholeFile(dir.file("nowhere/DOOR.SYS"), "new").error, ENOENT);
}

// Devices and FIFOs are written in place or left alone, never replaced by a file, also
// through a link.
TEST(WriteWholeFile, DevicesAreWrittenInPlaceNeverReplaced) {
  testing::TempDir dir;
  ASSERT_EQ(::symlink("/dev/null", dir.file("linked-null").c_str()), 0);
  ASSERT_EQ(::symlink("/dev/full", dir.file("linked-full").c_str()), 0);
  struct Case {
    std::string path;
    int error;
  };
  const Case cases[] = {
      {"/dev/null", 0},
      {dir.file("linked-null"), 0},
      {"/dev/full", ENOSPC},
      {dir.file("linked-full"), ENOSPC},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(writeWholeFile(c.path, std::string(1228, 'x')).error, c.error) << c.path;
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_TRUE(fs::is_symlink(dir.file("linked-null")));
  EXPECT_TRUE(fs::is_symlink(dir.file("linked-full")));
}

TEST(WriteWholeFile, AFifoIsWrittenToItsReaderOrLeftAlone) {
  testing::TempDir dir;
  const std::string fifo = dir.file("SFDOORS.DAT");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // No reader: nothing to wait for.
  EXPECT_EQ(writeWholeFile(fifo, "caller").error, ENXIO);
  EXPECT_TRUE(fs::is_fifo(fifo));
  // A reader takes the bytes; the FIFO stays.
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_TRUE(writeWholeFile(fifo, "caller").ok());
  char buffer[16] = {};
  EXPECT_EQ(::read(reader, buffer, sizeof buffer), 6);
  EXPECT_EQ(std::string(buffer), "caller");
  EXPECT_TRUE(fs::is_fifo(fifo));
  // A reader that takes nothing: the write gives up once the pipe is full.
  EXPECT_EQ(writeWholeFile(fifo, std::string(1 << 20, 'x')).error, EAGAIN);
  ::close(reader);
  EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST(WriteWholeFile, ADirectoryIsLeftAlone) {
  testing::TempDir dir;
  fs::create_directory(dir.file("DOOR.SYS"));
  EXPECT_EQ(writeWholeFile(dir.file("DOOR.SYS"), "new").error, EISDIR);
  EXPECT_TRUE(fs::is_directory(dir.file("DOOR.SYS")));
}

// A BBS's node directory owned by another user: no new file can go in, but the drop
// file itself is writable.
TEST(WriteWholeFile, AWritableFileInAClosedDirectoryIsRewrittenInPlace) {
  testing::TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  fs::create_directory(dir.file("node"));
  dir.write("node/DOOR.SYS", "the old contents, longer than the new");
  ::chmod(dir.file("node").c_str(), 0555);
  ::chmod(dir.file("node/DOOR.SYS").c_str(), 0666);
  const std::string path = dir.file("node/DOOR.SYS");
  EXPECT_TRUE(asUnprivileged([&] { return writeWholeFile(path, "new\r\n").ok(); }));
  EXPECT_EQ(dir.read("node/DOOR.SYS"), "new\r\n");
  // A file it may not write is still refused.
  ::chmod(path.c_str(), 0644);
  EXPECT_TRUE(asUnprivileged([&] { return writeWholeFile(path, "other").error == EACCES; }));
  EXPECT_EQ(dir.read("node/DOOR.SYS"), "new\r\n");
  ::chmod(dir.file("node").c_str(), 0755);
}

// A drop file goes back with the owner, group and mode the BBS gave it: replaced when the
// door may give the new file that owner (root), rewritten in place when it may only write
// the file, and left alone when it may do neither, so that the BBS can still read it.
TEST(WriteWholeFile, TheFileKeepsItsOwnerGroupAndMode) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "files are given other owners only by root";
  struct Case {
    const char* what;
    mode_t fileMode;
    bool asRoot;
    const char* expected;  // the contents afterwards
    bool sameInode;
  };
  const Case cases[] = {
      {"root replaces it", 0640, true, "new\r\n", false},
      {"another user's file the door may write", 0666, false, "new\r\n", true},
      {"another user's file the door may only read", 0644, false, "old", true},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    ::chmod(dir.path().c_str(), 0777);  // a node directory anyone may write
    const std::string path = dir.file("DOOR.SYS");
    dir.write("DOOR.SYS", "old");
    ASSERT_EQ(::chown(path.c_str(), testing::kBbsUser, testing::kBbsUser), 0);
    ASSERT_EQ(::chmod(path.c_str(), c.fileMode), 0);
    struct stat before {};
    ::stat(path.c_str(), &before);
    auto write = [&] { return writeWholeFile(path, "new\r\n").ok(); };
    EXPECT_EQ(c.asRoot ? write() : asUnprivileged(write), c.expected != std::string("old"))
        << c.what;
    EXPECT_EQ(dir.read("DOOR.SYS"), c.expected) << c.what;
    struct stat after {};
    ::stat(path.c_str(), &after);
    EXPECT_EQ(after.st_uid, testing::kBbsUser) << c.what;
    EXPECT_EQ(after.st_gid, testing::kBbsUser) << c.what;
    EXPECT_EQ(after.st_mode & 07777, c.fileMode) << c.what;
    EXPECT_EQ(after.st_ino == before.st_ino, c.sameInode) << c.what;
    EXPECT_EQ(entriesIn(dir.path()), 1u) << c.what << ": no temporary file is left";
  }
}

TEST(WriteWholeFile, StaleTemporaryFilesOfKilledWritesAreRemovedAndNothingElse) {
  testing::TempDir dir;
  const std::string prefix(kTemporaryPrefix);
  auto age = [&](const std::string& name, int seconds) {
    timespec times[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
    ::utimensat(AT_FDCWD, dir.file(name).c_str(), times, AT_SYMLINK_NOFOLLOW);
  };
  dir.write(prefix + "abc123", "killed an hour ago");
  age(prefix + "abc123", 3600);
  dir.write(prefix + "def456", "a write going on now");
  dir.write(prefix + "old-but-not-ours", "another name");
  age(prefix + "old-but-not-ours", 3600);
  dir.write("DOOR.BAK", "the sysop's own");
  age("DOOR.BAK", 3600);
  fs::create_directory(dir.file(prefix + "dir789"));
  age(prefix + "dir789", 3600);

  ASSERT_TRUE(writeWholeFile(dir.file("DOOR.SYS"), "new").ok());
  EXPECT_FALSE(dir.exists(prefix + "abc123"));
  EXPECT_TRUE(dir.exists(prefix + "def456"));
  EXPECT_TRUE(dir.exists(prefix + "old-but-not-ours"));
  EXPECT_TRUE(dir.exists("DOOR.BAK"));
  EXPECT_TRUE(dir.exists(prefix + "dir789"));
}

// ---- Reads ---------------------------------------------------------------------------

TEST(ReadFile, ReadsAtMostTheLimit) {
  testing::TempDir dir;
  dir.write("small", "12345");
  struct Case {
    std::string path;
    std::size_t limit;
    ReadStatus status;
    bool reachedEnd;
  };
  const Case cases[] = {
      {dir.file("small"), 5, ReadStatus::kRead, true},
      {dir.file("small"), 4, ReadStatus::kTooLarge, false},
      {dir.file("missing"), 5, ReadStatus::kNotOpened, false},
      {dir.path(), 5, ReadStatus::kNotRead, false},
      {"/dev/zero", 100000, ReadStatus::kTooLarge, false},  // endless: stops at the limit
      {"/dev/null", 5, ReadStatus::kRead, true},
  };
  for (const Case& c : cases) {
    FileRead read = readFile(c.path, c.limit);
    EXPECT_EQ(read.status, c.status) << c.path << " " << c.limit;
    EXPECT_EQ(read.reachedEnd, c.reachedEnd) << c.path << " " << c.limit;
    EXPECT_LE(read.contents.size(), c.limit + 16384) << c.path;
  }
}

TEST(ReadFile, StopsWhenTheCallerHasEnoughAndNeverWaitsOnAFifo) {
  testing::TempDir dir;
  dir.write("lines", "one\r\ntwo\r\nthree\r\n");
  FileRead read = readFile(dir.file("lines"), 1000, [](std::string_view text) {
    return text.find("two") != std::string_view::npos;
  });
  EXPECT_TRUE(read.ok());
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
  read = readFile(dir.file("fifo"), 1000);  // no writer: empty at once
  EXPECT_TRUE(read.ok());
  EXPECT_EQ(read.contents, "");
  int writer = ::open(dir.file("fifo").c_str(), O_RDWR);  // a writer that sends nothing
  EXPECT_EQ(readFile(dir.file("fifo"), 1000).status, ReadStatus::kNotRead);
  ::close(writer);
}

// A record read where it lies: from its offset, fewer bytes at the file's end, and never
// from a FIFO, whose bytes have no place.
TEST(ReadFileAt, ReadsTheRangeAndNothingThatCannotSeek) {
  testing::TempDir dir;
  dir.write("records", "AAAABBBBCC");
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
  struct Case {
    std::string path;
    std::uint64_t offset;
    std::size_t count;
    ReadStatus status;
    std::string contents;
  };
  const Case cases[] = {
      {dir.file("records"), 4, 4, ReadStatus::kRead, "BBBB"},
      {dir.file("records"), 8, 4, ReadStatus::kRead, "CC"},
      {dir.file("records"), 20, 4, ReadStatus::kRead, ""},
      {dir.file("missing"), 0, 4, ReadStatus::kNotOpened, ""},
      {dir.path(), 0, 4, ReadStatus::kNotRead, ""},
      {dir.file("fifo"), 0, 4, ReadStatus::kNotRead, ""},
      {"/dev/zero", 1 << 20, 40000, ReadStatus::kRead, std::string(40000, '\0')},
  };
  for (const Case& c : cases) {
    FileRead read = readFileAt(c.path, c.offset, c.count);
    EXPECT_EQ(read.status, c.status) << c.path << " " << c.offset;
    EXPECT_EQ(read.contents, c.contents) << c.path << " " << c.offset;
  }
}

// The users file is written where the record lies, with one write: the file keeps its
// length and its other records, and a missing file is not made.
TEST(WriteFileAt, WritesInPlaceAndMakesNothing) {
  testing::TempDir dir;
  dir.write("records", "AAAABBBBCC");
  const auto mode = fs::status(dir.file("records")).permissions();
  ASSERT_TRUE(writeFileAt(dir.file("records"), 4, "xy").ok());
  EXPECT_EQ(dir.read("records"), "AAAAxyBBCC");
  EXPECT_EQ(fs::status(dir.file("records")).permissions(), mode);
  ASSERT_TRUE(writeFileAt(dir.file("records"), 9, "zz").ok());
  EXPECT_EQ(dir.read("records"), "AAAAxyBBCzz");
  EXPECT_EQ(writeFileAt(dir.file("missing"), 0, "x").error, ENOENT);
  EXPECT_FALSE(dir.exists("missing"));
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
  EXPECT_EQ(writeFileAt(dir.file("fifo"), 0, "x").error, ENXIO);  // no reader: no wait
  EXPECT_TRUE(writeFileAt("/dev/null", 0, "x").ok());             // nothing to flush
}

TEST(AppendToFile, AppendsAndNeverWaitsForAFifoReader) {
  testing::TempDir dir;
  ASSERT_TRUE(appendToFile(dir.file("JAMBRL.ERR"), "one\r\n").ok());
  ASSERT_TRUE(appendToFile(dir.file("JAMBRL.ERR"), "two\r\n").ok());
  EXPECT_EQ(dir.read("JAMBRL.ERR"), "one\r\ntwo\r\n");
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
  EXPECT_EQ(appendToFile(dir.file("fifo"), "x").error, ENXIO);
  EXPECT_EQ(appendToFile("/dev/full", "x").error, ENOSPC);
}

TEST(FindCaseInsensitive, FindsTheFileBesideWhateverItsCase) {
  testing::TempDir dir;
  dir.write("door.sys", "x");
  EXPECT_EQ(findCaseInsensitive(dir.file("DOOR.SYS")), dir.file("door.sys"));
  EXPECT_EQ(findCaseInsensitive(dir.file("MISSING.SYS")), dir.file("MISSING.SYS"));
}

TEST(SplitLines, AcceptsEveryLineEnd) {
  EXPECT_EQ(splitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(splitLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(splitLines("JOHN\x1a"
                       "DOE\r\nx"),
            (std::vector<std::string>{"JOHN\x1a"
                                      "DOE",
                                      "x"}));
}

TEST(EndOfFileMarks, OnlyTheMarksAtTheVeryEndAreDropped) {
  struct Case {
    std::string_view text;
    std::string_view withoutTrailing;
    std::string_view beforeMark;
  };
  const Case cases[] = {
      {"a\r\n\x1a", "a\r\n", "a\r\n"},
      {"a\x1a\x1a\x1a", "a", "a"},
      {"JOHN\x1a"
       "DOE\r\n",
       "JOHN\x1a"
       "DOE\r\n",
       "JOHN"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(withoutTrailingEndMarks(c.text), c.withoutTrailing);
    EXPECT_EQ(beforeEndMark(c.text), c.beforeMark);
  }
}

}  // namespace
}  // namespace quorvan
