#pragma once
// Runs the built door as a BBS would: in a directory of its own with a configuration file
// and a DOOR.SYS, its caller on a socket pair or a pty, and a test-side terminal on the
// other end that renders what it receives and answers the cursor-position request. Every
// wait is bounded; a door still running when the test ends is killed.
#include <sys/types.h>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "terminal/local_screen.h"
#include "tests/support/rig.h"

namespace quorvan::e2e {

using namespace std::chrono_literals;

// How the caller reaches the door.
enum class Link {
  kSocketPair,      // /FD, standard input and output a socket
  kPty,             // /FD, standard input and output a pty (not the controlling terminal)
  kControllingPty,  // /FD, the pty is the door's controlling terminal (hang-up sends SIGHUP)
  kSerialPty,       // COM1 named by QUORVAN_COM1: a pty standing in for the serial device
  kPipes,           // /FD, standard input and output two pipes
  kNull,            // /FD with /dev/null for standard input and output: no usable caller
  kClosed,          // /FD with standard input and output closed
};

const char* linkName(Link link);

// The door's working directory with door.cfg and DOOR.SYS, and a count of the times the
// drop file was written back (rename into place or a write closed), seen through inotify.
class DoorDirectory {
 public:
  DoorDirectory();
  ~DoorDirectory();
  const std::string& path() const { return dir_.path(); }
  std::string file(const std::string& name) const { return dir_.file(name); }
  std::string read(const std::string& name) const { return dir_.read(name); }
  void write(const std::string& name, const std::string& contents) const {
    dir_.write(name, contents);
  }
  bool exists(const std::string& name) const { return dir_.exists(name); }
  // Write-backs of DOOR.SYS seen so far.
  int writeBacks();
  std::string doorSysLine(int number) const;

 private:
  testing::TempDir dir_;
  int inotify_ = -1;
  int writeBacks_ = 0;
};

// The test side of the caller's connection.
class Terminal {
 public:
  explicit Terminal(int fd) : fd_(fd), writeFd_(fd) {}
  Terminal(int readFd, int writeFd) : fd_(readFd), writeFd_(writeFd) {}
  // Reads what has arrived (waiting up to `wait` for the first bytes) and answers
  // cursor-position requests; false once the connection has ended.
  bool pump(std::chrono::milliseconds wait);
  // Pumps until `done` or the time is up; true when `done` became true.
  bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
  // Waits for `text` to arrive after byte offset `from`; the offset after it, or npos.
  std::size_t waitForText(const std::string& text, std::size_t from,
                          std::chrono::milliseconds limit = 30s);
  // Waits until the connection ends (end of file or error).
  bool waitForEnd(std::chrono::milliseconds limit);
  void type(const std::string& bytes);

  bool answerQueries = true;  // answer ESC [6n with a cursor report
  // The reports to give, in order; once they are used up, row 24 column 80 every time.
  std::deque<std::string> cursorReports;
  bool telnet = false;  // strip telnet commands and refuse every option
  // With telnet: answer as a telnet client does that goes into character mode (DO ECHO
  // and DO SGA to the door's WILL, WILL SGA to its DO SGA, each once), refusing the rest.
  bool telnetAgrees = false;
  // The door's ECHO and SGA are in force: the client would be in character mode.
  bool characterMode() const { return remoteOption_[1] && remoteOption_[3]; }
  // As though a front end's offer of WILL ECHO, WILL SGA and DO SGA had been agreed to.
  void assumeCharacterMode() { remoteOption_[1] = remoteOption_[3] = localOption_[3] = true; }
  // Every WILL, WONT, DO and DONT the door sent, as three bytes each, in order; and the
  // size of received() when the first came.
  const std::string& negotiation() const { return negotiation_; }
  std::size_t negotiationAt() const { return negotiationAt_; }
  const std::string& telnetAnswers() const { return answers_; }
  const std::string& received() const { return received_; }
  LocalScreen& screen() { return screen_; }
  int cursorQueries() const { return cursorQueries_; }
  bool ended() const { return ended_; }

 private:
  void take(const char* data, std::size_t size);

  int fd_;
  int writeFd_;
  std::string received_;
  LocalScreen screen_;
  int cursorQueries_ = 0;
  std::size_t scanned_ = 0;
  bool ended_ = false;
  int telnetState_ = 0;
  unsigned char telnetVerb_ = 0;
  // The answer to a negotiation (three bytes, or none).
  std::string answer(unsigned char verb, unsigned char option);
  bool remoteOption_[256] = {};
  bool localOption_[256] = {};
  std::string negotiation_;
  std::size_t negotiationAt_ = std::string::npos;
  std::string answers_;
};

// The caller's socket handed to the door on descriptor `fd` alone, with standard input
// and output on /dev/null: a BBS that names the connection in DOOR32.SYS.
struct HandedDescriptor {
  int fd;
};
// The descriptor the tests' DOOR32.SYS files name.
constexpr int kHandedFd = 5;

// The door process with its end of the connection.
class DoorProcess {
 public:
  // `binary` is the door to run: the game, or a door of its own built on the kit.
  DoorProcess(Link link, const DoorDirectory& directory, std::vector<std::string> arguments = {},
              std::map<std::string, std::string> environment = {},
              std::string binary = QUORVAN_BINARY);
  // A socket pair whose door end is `handed.fd` in the door.
  DoorProcess(HandedDescriptor handed, const DoorDirectory& directory,
              std::vector<std::string> arguments, std::string binary = QUORVAN_BINARY);
  ~DoorProcess();
  DoorProcess(const DoorProcess&) = delete;
  DoorProcess& operator=(const DoorProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  int peerFd() const { return peer_; }
  // Where the test writes to the door: the same descriptor except for kPipes.
  int peerWriteFd() const { return peerWrite_ >= 0 ? peerWrite_ : peer_; }
  // Closes the test's end of the connection: the caller hangs up.
  void hangUp();
  // kPipes: closes only the pipe the test reads, so the door's next write fails.
  void stopReading();
  void signal(int number);
  // Waits for the door to end; its wait status, or -1 when it did not end in time.
  int waitExit(std::chrono::milliseconds limit);
  // CPU time (user + system) used so far, from /proc.
  std::chrono::milliseconds cpuTime() const;

 private:
  // Starts the door; `handedFd` >= 0 puts the door's end of the connection there instead of
  // on standard input and output.
  void launch(Link link, int handedFd, const DoorDirectory& directory,
              std::vector<std::string> arguments, std::map<std::string, std::string> environment,
              const std::string& binary);

  pid_t pid_ = -1;
  int peer_ = -1;
  int peerWrite_ = -1;
  int keptSlave_ = -1;  // a pty standing in for COM1: our slave, so the master reads on
  bool reaped_ = false;
};

// Title, turret help, calibration and instructions, answering each page break; the
// offset in the received bytes where play begins, or npos.
std::size_t throughTheOpening(Terminal& terminal);
// Plays until frames have been flowing for a while, moving and firing.
bool intoTheRound(Terminal& terminal, std::size_t from);
// At "Accept Another Mission": no, and no to the high scores; the offset after
// "Returning You To: ", or npos.
std::size_t declineTheClosingQuestions(Terminal& terminal, std::size_t from);

// A whole visit as a caller plays it: the opening, a round, Q, no to both closing
// questions, and the door's end with code 0 (failures are reported to the test).
void playAWholeVisit(DoorProcess& door);

// Writes every byte to the door as they are, past the test terminal (no telnet escaping).
void writeRaw(const DoorProcess& door, const std::string& bytes);

// Exit code 0 from a wait status, or a description of what happened instead.
std::string describeStatus(int status);

}  // namespace quorvan::e2e
