// The stand-alone service's script with a stand-in for the door that records what it was
// given: its environment, command line, directory and door.cfg. The script runs with a pty
// as its controlling terminal, as telnetd and sshd run it, with a caller's environment and
// the `-c COMMAND` a login shell is given: none of that may reach the door. The caller's
// directory goes at every end (the door ending, a hang-up, a signal, the script killed
// outright while the door goes on), and one left behind goes at a later start once it is
// a day old.
#include "tests/e2e/standalone_script.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>

#include "tests/e2e/door_harness.h"

namespace quorvan::e2e {
namespace {

namespace fs = std::filesystem;

// The stand-in door: records into `record`.* what it was given (the environment as it was
// at exec), says so to the caller and waits for a line; record.ended says how it ended,
// and whether its directory was still there.
std::string fakeDoor(const std::string& record) {
  return "#!/bin/sh\n"
         "out='" +
         record +
         "'\n"
         "tr '\\0' '\\n' </proc/$$/environ >\"$out.environment\"\n"
         "printf '%s\\n' \"$@\" >\"$out.arguments\"\n"
         "pwd >\"$out.directory\"\n"
         "cp door.cfg \"$out.door.cfg\"\n"
         "trap 'echo HUP >\"$out.ended\"; exit 0' HUP\n"
         "trap 'echo TERM >\"$out.ended\"; exit 0' TERM\n"
         "echo DOOR READY\n"
         "if ! read -r line; then echo hang-up; elif [ -f DOOR.SYS ]; then echo line;\n"
         "else echo 'line, but DOOR.SYS is gone'; fi >\"$out.ended\"\n";
}

std::vector<std::string> split(const std::string& text, const std::string& end) {
  std::vector<std::string> parts;
  for (std::size_t at = 0, next; at < text.size(); at = next + end.size()) {
    next = text.find(end, at);
    if (next == std::string::npos)
      next = text.size();
    parts.push_back(text.substr(at, next - at));
  }
  return parts;
}

std::set<std::string> entries(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

// Waits until `directory` is empty, on its inotify events; false when it is not within
// `limit`.
bool becomesEmpty(const std::string& directory, std::chrono::milliseconds limit) {
  int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch < 0 || inotify_add_watch(watch, directory.c_str(), IN_DELETE | IN_MOVED_FROM) < 0)
    return false;
  auto deadline = std::chrono::steady_clock::now() + limit;
  bool empty = fs::is_empty(directory);
  while (!empty && std::chrono::steady_clock::now() < deadline) {
    auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{watch, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) == 1) {
      char events[4096];
      while (::read(watch, events, sizeof events) > 0) {
      }
    }
    empty = fs::is_empty(directory);
  }
  ::close(watch);
  return empty;
}

class StandaloneScript : public ::testing::Test {
 protected:
  void SetUp() override {
    work.write("door", fakeDoor(work.file("record")));
    chmod(work.file("door").c_str(), 0755);
    useSettings("QUORVAN_BBS='Settings BBS'\n");
    script = installStandaloneScript(work, work.file("settings"), work.file("door"));
    ASSERT_FALSE(script.empty()) << "the script names no settings file or program to replace";
  }
  // The settings file: `lines`, after the data and node directories of the test.
  void useSettings(const std::string& lines) {
    work.write("settings", "QUORVAN_DATA='" + data.path() + "'\nQUORVAN_NODES='" + nodes.path() +
                               "'\n" + lines);
  }
  // The script as a login shell runs for a front end, with `environment` added to the
  // test's own; true once the stand-in door has started.
  bool start(const std::map<std::string, std::string>& environment = {},
             Link link = Link::kControllingPty) {
    caller.reset();
    process = std::make_unique<DoorProcess>(link, frontEnd, std::vector<std::string>{"-c", "id"},
                                            environment, script);
    if (!process->started())
      return false;
    caller = std::make_unique<Terminal>(process->peerFd());
    return caller->waitForText("DOOR READY", 0) != std::string::npos;
  }
  // The caller answers the stand-in door; the script's wait status once it has ended.
  int finish() {
    caller->type("\r");
    return process->waitExit(30s);
  }
  std::string record(const std::string& name) const { return work.read("record." + name); }
  // What the caller saw and the script said on standard error, for a failure's message.
  std::string shown() const {
    return (caller ? caller->received() : std::string()) + frontEnd.read("stderr.txt");
  }

  testing::TempDir work;
  testing::TempDir data;
  testing::TempDir nodes;
  DoorDirectory frontEnd;  // the front end's working directory, where the script starts
  std::string script;
  std::unique_ptr<DoorProcess> process;
  std::unique_ptr<Terminal> caller;
};

// telnetd and sshd pass on variables a client sends; su keeps the caller's environment.
TEST_F(StandaloneScript, NothingOfTheCallersReachesTheDoor) {
  useSettings("");  // no name: the default, not the caller's
  testing::TempDir callers;
  testing::TempDir callersPath;  // the caller's commands, named as the script's
  for (const char* command : {"env", "mktemp", "find", "rm", "printf", "tr", "id"}) {
    callersPath.write(command, "#!/bin/sh\ntouch '" + callers.file("ran") + "'\nexit 1\n");
    chmod(callersPath.file(command).c_str(), 0755);
  }
  ASSERT_TRUE(start({{"QUORVAN_CONSOLE", "/dev/tty"},
                     {"QUORVAN_CONSOLE_TERM", "xterm"},
                     {"QUORVAN_COM1", "/dev/tty"},
                     {"QUORVAN_DATA", callers.path()},
                     {"QUORVAN_BBS", "Caller BBS"},
                     {"QUORVAN_NODES", callers.path()},
                     {"QUORVAN_SUPPORT_PHONE", "555-0000"},
                     {"PCBDAT", callers.file("PCBOARD.DAT")},
                     {"TMPDIR", callers.path()},
                     {"HOME", callers.path()},
                     {"SHELL", "/bin/sh"},
                     {"TERM", "xterm"},
                     {"PATH", callersPath.path() + ":/usr/bin:/bin"}}))
      << shown();

  auto environment = split(record("environment"), "\n");
  EXPECT_EQ(std::set<std::string>(environment.begin(), environment.end()),
            (std::set<std::string>{"PATH=/usr/bin:/bin", "QUORVAN_DATA=" + data.path()}));
  EXPECT_EQ(split(record("arguments"), "\n"), (std::vector<std::string>{"door.cfg", "/FD"}));
  fs::path directory = split(record("directory"), "\n").at(0);
  EXPECT_EQ(directory.parent_path(), fs::path(nodes.path()));
  EXPECT_EQ(directory.filename().string().rfind("quorvan-node.", 0), 0u) << directory;
  EXPECT_EQ(record("door.cfg"), directory.string() + "/DOOR.SYS\r\nQuorvan\r\nThe\r\nSysop\r\n");
  EXPECT_TRUE(fs::is_empty(callers.path())) << "the caller's variables or commands were used";

  int status = finish();
  EXPECT_EQ(describeStatus(status), "exit code 0");
  EXPECT_EQ(record("ended"), "line\n");
  EXPECT_TRUE(fs::is_empty(nodes.path()));
}

// A setting is a door.cfg line or a path: with a control character in it, a line end above
// all, it would be something else. It is replaced by its default.
TEST_F(StandaloneScript, AnUnfitSettingIsReplacedByItsDefault) {
  struct Case {
    const char* what;
    std::string setting;
    std::string name;  // line 2 of door.cfg
    std::string dataDirectory;
  };
  const std::vector<Case> cases{
      {"CR LF in the name", "QUORVAN_BBS='Name\r\n/tmp/bulletin.ans'", "Quorvan", data.path()},
      {"an escape in the name", "QUORVAN_BBS='\x1b[2JName'", "Quorvan", data.path()},
      {"DEL in the name", "QUORVAN_BBS='Name\x7f'", "Quorvan", data.path()},
      {"a tab in the name", "QUORVAN_BBS='Tab\tName'", "Quorvan", data.path()},
      {"no name", "QUORVAN_BBS=", "Quorvan", data.path()},
      {"a plain name", "QUORVAN_BBS='Loopback BBS'", "Loopback BBS", data.path()},
      {"a name in UTF-8", "QUORVAN_BBS='Caf\xc3\xa9 BBS'", "Caf\xc3\xa9 BBS", data.path()},
      {"LF in the data directory", "QUORVAN_DATA='" + data.path() + "\n/x'", "Quorvan",
       "/var/games/quorvan"},
      {"a relative data directory", "QUORVAN_DATA=data", "Quorvan", "/var/games/quorvan"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    useSettings(c.setting + "\n");
    ASSERT_TRUE(start()) << shown();
    auto lines = split(record("door.cfg"), "\r\n");
    ASSERT_EQ(lines.size(), 4u) << record("door.cfg");
    EXPECT_EQ(lines[1], c.name);
    EXPECT_NE(record("environment").find("QUORVAN_DATA=" + c.dataDirectory + "\n"),
              std::string::npos)
        << record("environment");
    EXPECT_EQ(describeStatus(finish()), "exit code 0");
  }
  EXPECT_TRUE(fs::is_empty(nodes.path()));
}

// A shell killed by a signal runs no EXIT trap: the script traps each way it can be ended,
// tells the door, which ends its visit, and then removes the directory.
TEST_F(StandaloneScript, TheCallersDirectoryGoesAtEveryEnd) {
  struct Case {
    const char* what;
    int signal;  // sent to the script alone; 0: the caller hangs up
  };
  for (const Case& c : {Case{"the caller hangs up", 0}, Case{"SIGHUP", SIGHUP},
                        Case{"SIGTERM", SIGTERM}, Case{"SIGINT", SIGINT}}) {
    SCOPED_TRACE(c.what);
    work.write("record.ended", "");
    ASSERT_TRUE(start()) << shown();
    EXPECT_FALSE(fs::is_empty(nodes.path()));
    if (c.signal == 0) {
      process->hangUp();
    } else {
      process->signal(c.signal);
    }
    int status = process->waitExit(30s);
    ASSERT_NE(status, -1) << "the script is still running";
    EXPECT_TRUE(fs::is_empty(nodes.path()));
    // The door ended too; one the caller is still on is told by the script.
    if (c.signal == 0) {
      EXPECT_NE(record("ended"), "");
    } else {
      EXPECT_EQ(record("ended"), "TERM\n");
    }
  }
}

// A script killed outright runs no trap (su kills a login shell that has not ended two
// seconds after its SIGTERM). The directory stays while the door, which su does not kill,
// goes on, and goes when the door ends. The pty is not the script's controlling terminal
// here, so the script's end does not hang the door up.
TEST_F(StandaloneScript, KilledOutrightTheDirectoryGoesWhenTheDoorEnds) {
  ASSERT_TRUE(start({}, Link::kPty)) << shown();
  process->signal(SIGKILL);
  EXPECT_EQ(describeStatus(process->waitExit(30s)), "killed by Killed");
  caller->type("\r");
  EXPECT_TRUE(becomesEmpty(nodes.path(), 30s)) << "the caller's directory is still there";
  EXPECT_EQ(record("ended"), "line\n");
}

// When both the script and its cleaner are killed outright, a directory is left behind:
// the next start removes those of its own (by name and owner) that are a day old and no
// run holds, and nothing else.
TEST_F(StandaloneScript, ADirectoryLeftBehindGoesOnceADayOld) {
  testing::TempDir elsewhere;
  const std::vector<std::string> dirs{"quorvan-node.old", "quorvan-node.fresh", "quorvan-node.held",
                                      "other.old"};
  for (const auto& name : dirs)
    fs::create_directory(nodes.file(name));
  nodes.write("quorvan-node.old/DOOR.SYS", "COM1:\r\n");
  nodes.write("quorvan-node.file", "");
  fs::create_directory_symlink(elsewhere.path(), nodes.file("quorvan-node.link"));
  int held = ::open(nodes.file("quorvan-node.held/lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC,
                    0600);  // as a run still going holds it
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  bool root = geteuid() == 0;
  if (root) {
    fs::create_directory(nodes.file("quorvan-node.others"));
    ASSERT_EQ(chown(nodes.file("quorvan-node.others").c_str(), 65534, 65534), 0);
  }
  const timespec twoDaysAgo{time(nullptr) - 2 * 24 * 3600, 0};
  const timespec times[2] = {twoDaysAgo, twoDaysAgo};
  for (const auto& name : {"quorvan-node.old", "quorvan-node.held", "other.old",
                           "quorvan-node.file", "quorvan-node.link", "quorvan-node.others"}) {
    utimensat(AT_FDCWD, nodes.file(name).c_str(), times, AT_SYMLINK_NOFOLLOW);
  }
  utimensat(AT_FDCWD, elsewhere.path().c_str(), times, 0);

  ASSERT_TRUE(start()) << shown();
  EXPECT_EQ(describeStatus(finish()), "exit code 0");
  ::close(held);

  std::set<std::string> kept{"quorvan-node.fresh", "quorvan-node.held", "other.old",
                             "quorvan-node.file", "quorvan-node.link"};
  if (root)
    kept.insert("quorvan-node.others");
  EXPECT_EQ(entries(nodes.path()), kept);
  EXPECT_TRUE(fs::exists(elsewhere.path()));
}

}  // namespace
}  // namespace quorvan::e2e
