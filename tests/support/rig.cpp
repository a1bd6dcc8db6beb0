#include "tests/support/rig.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "visit/carrier.h"
#include "visit/start.h"

namespace quorvan::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quorvan-test-XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  path_ = name.data();
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& name, const std::string& contents) const {
  std::ofstream out(file(name), std::ios::binary);
  out << contents;
}

std::string TempDir::read(const std::string& name) const {
  std::ifstream in(file(name), std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

bool TempDir::exists(const std::string& name) const {
  return std::filesystem::exists(file(name));
}

Rig::Rig(WallTime start) : clock(start) {
  session = std::make_unique<Session>(Platform{clock, console, line, environment, log, files});
  VisitConfig& settings = config();
  settings.workDirectory = dir.path();
  settings.gameTitle = "Quorvan V1.1a";
  settings.inactivityLimit = 300;
}

void Rig::remoteCaller(bool ansi, bool colour) {
  auto& c = caller();
  c.userName = "JOHN DOE";
  c.firstName = "JOHN";
  c.connectSpeed = "2400";
  c.comPort = 1;
  c.nodeNumber = 1;
  c.minutesAllowed = 60;
  c.localMode = false;
  c.localDisplay = true;
  c.ansiOn = ansi;
  c.colourOn = colour;
  config().bbsName = "Test BBS";
  session->recordComplete();
  line.open(LineOptions{.comPort = 1});
}

void Rig::visitChangedTheRecord() {
  session->recordComplete();
  const CallerRecord& c = session->caller;
  session->visitClock.noteShown(
      TimeFigures{c.minuteNow, c.minutesInDoor, c.minutesOn, c.minutesLeft});
}

void Rig::localSession() {
  setUpLocalSession(caller(), config(), clock.wallNow());
  session->recordComplete();
}

LocalScreen& Rig::callerScreen() {
  const std::string& sent = line.sent();
  if (sent.size() < replayed_)
    replayed_ = 0;
  callerScreen_.write(std::string_view(sent).substr(replayed_));
  replayed_ = sent.size();
  return callerScreen_;
}

}  // namespace quorvan::testing
