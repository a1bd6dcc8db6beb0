// The test kit's visit: the door's visit run by the kit as on a BBS, on a machine of fakes
// (the clock, the sysop's console without a terminal, the environment, the system log) and
// the scripted caller, from a drop file and configuration file written for the test.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "kit/kit_visit.h"
#include "session/session.h"
#include "test_kit/keypress_bytes.h"
#include "test_kit/scripted_caller.h"
#include "test_kit/test_drop_file.h"
#include "testing/fake_clock.h"
#include "testing/fake_console.h"
#include "testing/fake_environment.h"
#include "testing/fake_system_log.h"
#include "testing/temp_dir.h"

namespace quorvan::kit {

namespace {

// After ESC the terminal's next bytes would start a sequence: the caller lets the ESC stand
// alone for a moment, as a person does.
constexpr MonoTime kAfterEscape = std::chrono::seconds(1);

// Dropping one trailing CR from each line makes CR LF and LF files read alike. A file that cannot
// be opened gives no lines.
std::vector<std::string> linesOfFile(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

class TestVisit::Impl {
 public:
  // The scripted terminal copies the test caller's ANSI, UTF-8 and row settings. The sysop's
  // console has no terminal. The door is pointed, through QUORVAN_DATA, at a data directory inside
  // the temporary directory.
  explicit Impl(TestCaller testCaller)
      : caller(std::move(testCaller)),
        line(clock, {.ansi = caller.ansi, .utf8 = caller.utf8, .rows = caller.rows}) {
    console.terminal = false;
    std::filesystem::create_directory(dataDirectory);
    environment.values["QUORVAN_DATA"] = dataDirectory;
  }

  // Members are built in declaration order, and two pairs depend on it. caller must come before
  // line, whose terminal reads caller's settings. directory must come before dataDirectory, which
  // names a file inside it.
  TestCaller caller;
  FakeClock clock;
  FakeConsole console;
  ScriptedCaller line;
  FakeEnvironment environment;
  FakeSystemLog log;
  testing::TempDir directory;
  std::string dataDirectory = directory.file("data");
  std::vector<std::string> doorLines;
  // Set by the first run, so a second run throws.
  bool ran = false;
};

TestVisit::TestVisit(TestCaller caller) : impl_(std::make_unique<Impl>(std::move(caller))) {}

TestVisit::~TestVisit() = default;

TestVisit& TestVisit::type(std::string_view keys) {
  // Each call appends a step, so the script runs in the order the test made its calls.
  impl_->line.addKeys(std::string(keys));
  return *this;
}

TestVisit& TestVisit::press(Keypress key) {
  impl_->line.addKeys(keypressBytes(key));
  // Each Escape press is followed by its own pause, so the next key cannot join it into a
  // sequence.
  if (key.name == Keypress::Name::kEscape)
    impl_->line.addWait(kAfterEscape);
  return *this;
}

TestVisit& TestVisit::typeWhenShown(std::string_view text, std::string_view keys) {
  // The test passes the awaited text first, but addKeys takes the keys first, so the arguments are
  // swapped here.
  impl_->line.addKeys(std::string(keys), std::string(text));
  return *this;
}

TestVisit& TestVisit::wait(int seconds) {
  impl_->line.addWait(std::chrono::seconds(seconds));
  return *this;
}

TestVisit& TestVisit::hangUp() {
  impl_->line.addHangUp();
  return *this;
}

const std::string& TestVisit::dataDirectory() const {
  return impl_->dataDirectory;
}

void TestVisit::setConfigurationLines(std::vector<std::string> lines) {
  impl_->doorLines = std::move(lines);
}

TestVisitEnd TestVisit::run(const DoorInfo& info, const Visit& visit,
                            const std::vector<std::string>& words) {
  Impl& impl = *impl_;
  // std::exchange sets ran and returns its old value, so only the first call gets past this.
  if (std::exchange(impl.ran, true))
    throw std::logic_error("a TestVisit runs its door once");
  const std::string dropPath = impl.directory.file(dropFileName(impl.caller));
  impl.directory.write(dropFileName(impl.caller), dropFileBytes(impl.caller));
  impl.directory.write("door.cfg", configurationBytes(impl.caller, dropPath, impl.doorLines));
  // The error log's lines are counted now so that only the lines this visit adds are returned.
  const std::string errorLog = impl.dataDirectory + "/JAMBRL.ERR";
  const std::size_t errorLinesBefore = linesOfFile(errorLog).size();

  // The configuration file's path and /FD come first, then the test's own words.
  std::vector<std::string> commandLine{impl.directory.file("door.cfg"), "/FD"};
  commandLine.insert(commandLine.end(), words.begin(), words.end());
  // The script is released only when the door's own part begins. Until then, only terminal answers
  // reach the door.
  KitVisitWatch watch{.doorBegins = [&] { impl.line.beginScript(); }};
  Session session(Platform{impl.clock, impl.console, impl.line, impl.environment, impl.log});
  TestVisitEnd end;
  end.exitCode = runDoorVisit(session, commandLine, kitDoorVisit(info, visit, &watch));

  using How = TestVisitEnd::How;
  // The checks go in this order: a script never begun means the door never started, then a trapped
  // error, the door finishing, a hang-up, and otherwise time ran out. So an error trapped after a
  // hang-up reports kTrapped.
  if (!impl.line.scriptBegun())
    end.how = How::kNotStarted;
  else if (session.life.errorTrapped())
    end.how = How::kTrapped;
  else if (watch.finishedByDoor)
    end.how = How::kFinished;
  else if (impl.line.hungUp())
    end.how = How::kHungUp;
  else
    end.how = How::kTimeUp;
  end.allKeysRead = impl.line.allKeysRead();
  // The fake clock's monotonic time, truncated to whole seconds.
  end.secondsPassed = static_cast<int>(
      std::chrono::duration_cast<std::chrono::seconds>(impl.clock.monoNow()).count());
  std::vector<std::string> errorLines = linesOfFile(errorLog);
  // If the log now has fewer lines than before the run, min makes the start its end, and no lines
  // are returned.
  end.errorLog.assign(errorLines.begin() + static_cast<std::ptrdiff_t>(
                                               std::min(errorLinesBefore, errorLines.size())),
                      errorLines.end());
  return end;
}

std::vector<std::string> TestVisit::screen() const {
  const LocalScreen& screen = impl_->line.screen();
  std::vector<std::string> rows;
  // Rows run from 1 to the text area's bottom, which the caller's row count set.
  for (int row = 1; row <= screen.textBottom(); ++row) {
    std::string text = screen.rowText(row);
    // Trailing blanks are trimmed. An all-blank row becomes empty, because npos plus one wraps to
    // 0.
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back(text);
  }
  return rows;
}

std::string TestVisit::shown() const {
  return impl_->line.shown();
}

const std::string& TestVisit::sent() const {
  return impl_->line.sent();
}

int TestVisit::sysopBeeps() const {
  return impl_->console.beeps;
}

}  // namespace quorvan::kit
