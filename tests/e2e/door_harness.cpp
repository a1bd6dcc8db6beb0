/*
 * Runs the door under test in a temporary directory holding DOOR.SYS and door.cfg, reached over a
 * chosen link, with a test-side terminal on the other end. DoorDirectory writes the files and
 * counts DOOR.SYS write-backs through inotify. DoorProcess starts the door on the chosen link and
 * owns the test's descriptors; if the door is still unreaped at destruction, it is killed there.
 * Terminal reads from the peer descriptor, strips telnet commands, answers negotiation and
 * cursor-position queries, and feeds a LocalScreen. The scripted helpers chain waitForText
 * offsets, so each step searches only past the previous match.
 */
#include "tests/e2e/door_harness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files.h"
#include "testing/door_process.h"

namespace quorvan::e2e {

namespace {

// Thirty-two DOOR.SYS lines; the constructor joins each with CRLF.
const char* const kDoorSys[] = {
    "COM1:",    "38400",    "8",           "1",        "38400",    "Y",      "N",   "Y",
    "Y",        "JOHN DOE", "Springfield", "555-1234", "555-5678", "SECRET", "100", "5",
    "12-13-94", "3600",     "60",          "GR",       "24",       "N",      "",    "",
    "",         "1",        "Z",           "0",        "0",        "0",      "0",   "",
};

// Rounds up, so 199.2 ms left gives 200 rather than 199; a passed deadline gives 0, never a
// negative timeout.
int remainingMs(std::chrono::steady_clock::time_point deadline) {
  auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<long long>(0, left.count()));
}

// A write to the door's end of the link. When the door has gone, a socket or pipe write
// fails with EPIPE; it must not kill the test process with SIGPIPE.
ssize_t writeToDoor(int fd, const char* bytes, std::size_t size) {
  // MSG_NOSIGNAL only works on sockets; for pipes and ptys send fails with ENOTSOCK and the write
  // below is used instead.
  ssize_t n = ::send(fd, bytes, size, MSG_NOSIGNAL);
  if (n < 0 && errno == ENOTSOCK) {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t before;
    // Blocking SIGPIPE on this thread keeps a raised signal pending rather than delivered, so it
    // can be drained below.
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    n = ::write(fd, bytes, size);
    // A SIGPIPE raised by that write is pending on this thread: take it back.
    timespec none{};
    // A zero timeout makes sigtimedwait poll; the loop ends once no SIGPIPE is pending. The mask
    // is restored only afterwards, since unblocking earlier would deliver the signal.
    while (sigtimedwait(&pipeSignal, nullptr, &none) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  return n;
}

}  // namespace

// Values outside the enum give "?".
const char* linkName(Link link) {
  switch (link) {
    case Link::kSocketPair:
      return "socket pair";
    case Link::kPty:
      return "pty";
    case Link::kControllingPty:
      return "controlling pty";
    case Link::kSerialPty:
      return "pty as COM1";
    case Link::kPipes:
      return "pipes";
    case Link::kNull:
      return "/dev/null";
    case Link::kClosed:
      return "closed";
  }
  return "?";
}

DoorDirectory::DoorDirectory() {
  std::string doorSys;
  for (const char* line : kDoorSys)
    doorSys += std::string(line) + "\r\n";
  dir_.write("DOOR.SYS", doorSys);
  // The configuration's first line is the full path of the drop file, followed by the BBS and
  // sysop lines.
  dir_.write("door.cfg", dir_.file("DOOR.SYS") + "\r\nTest BBS\r\nSam\r\nSysop\r\n" +
                             "BULL.ANS\r\nBULL.TXT\r\n");
  // Non-blocking, so the read loop in writeBacks stops when the queue is empty. If init fails,
  // inotify_ stays negative, the read there fails, and the count stays 0.
  inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify_ >= 0)
    inotify_add_watch(inotify_, dir_.path().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
}

DoorDirectory::~DoorDirectory() {
  if (inotify_ >= 0)
    ::close(inotify_);
}

// Drains every queued event into a running total, so each event counts once and the count grows
// across calls.
int DoorDirectory::writeBacks() {
  alignas(inotify_event) char buffer[8192];
  for (;;) {
    ssize_t n = ::read(inotify_, buffer, sizeof buffer);
    if (n <= 0)
      break;
    // Records vary in length (header plus len name bytes), so the cursor steps by both.
    for (char* at = buffer; at < buffer + n;) {
      auto* event = reinterpret_cast<inotify_event*>(at);
      // Events with no name concern the directory itself; only events naming DOOR.SYS are counted.
      if (event->len > 0 && std::strcmp(event->name, "DOOR.SYS") == 0)
        ++writeBacks_;
      at += sizeof(inotify_event) + event->len;
    }
  }
  return writeBacks_;
}

std::string DoorDirectory::doorSysLine(int number) const {
  auto lines = splitLines(read("DOOR.SYS"));
  if (number < 1 || static_cast<std::size_t>(number) > lines.size())
    return "";
  return lines[static_cast<std::size_t>(number - 1)];
}

bool Terminal::pump(std::chrono::milliseconds wait) {
  if (ended_)
    return false;
  pollfd p{fd_, POLLIN, 0};
  // A timeout or poll error returns true: nothing arrived, but the connection is not taken as
  // ended.
  if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0)
    return true;
  // One read of up to 64 KiB per pump; anything more waits for the next pump.
  char buffer[65536];
  ssize_t n = ::read(fd_, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN))
    return true;
  if (n <= 0) {
    ended_ = true;  // end of file, or EIO from a pty whose door side is gone
    return false;
  }
  take(buffer, static_cast<std::size_t>(n));
  return true;
}

// Telnet states: 0 data, 1 after IAC, 2 awaiting the option of a WILL/WONT/DO/DONT, 3 inside a
// subnegotiation, 4 IAC inside one. The state lives in members, so a command split across reads
// continues in the next call.
void Terminal::take(const char* data, std::size_t size) {
  std::string plain;
  std::string replies;
  for (std::size_t i = 0; i < size; ++i) {
    auto byte = static_cast<unsigned char>(data[i]);
    if (!telnet) {
      plain += static_cast<char>(byte);
      continue;
    }
    switch (telnetState_) {
      case 0:
        if (byte == 255) {
          telnetState_ = 1;
        } else {
          plain += static_cast<char>(byte);
        }
        break;
      case 1:  // after IAC
        // IAC IAC stands for one literal 255 data byte.
        if (byte == 255) {
          plain += static_cast<char>(byte);
          telnetState_ = 0;
        } else if (byte >= 251) {
          telnetVerb_ = byte;
          telnetState_ = 2;
        } else if (byte == 250) {
          telnetState_ = 3;
        } else {
          telnetState_ = 0;
        }
        break;
      case 2: {  // the option of WILL, WONT, DO or DONT
        // The offset counts the bytes already kept plus those kept earlier in this read.
        if (negotiation_.empty())
          negotiationAt_ = received_.size() + plain.size();
        negotiation_ +=
            std::string{'\xff', static_cast<char>(telnetVerb_), static_cast<char>(byte)};
        replies += answer(telnetVerb_, byte);
        telnetState_ = 0;
        break;
      }
      case 3:  // subnegotiation, up to IAC SE
        if (byte == 255)
          telnetState_ = 4;
        break;
      case 4:
        // 240 is SE; IAC followed by anything else stays inside the subnegotiation.
        telnetState_ = byte == 240 ? 0 : 3;
        break;
    }
  }
  answers_ += replies;
  // Replies are gathered for the whole read and sent in one write, whose result is not checked.
  if (!replies.empty()) [[maybe_unused]]
    ssize_t ignored = writeToDoor(writeFd_, replies.data(), replies.size());
  received_ += plain;
  screen_.write(plain);
  const std::string query = "\x1b[6n";
  // Starting at scanned_ answers each query once, even across reads.
  for (std::size_t at = received_.find(query, scanned_); at != std::string::npos;
       at = received_.find(query, at + query.size())) {
    ++cursorQueries_;
    if (answerQueries && !cursorReports.empty()) {
      type(cursorReports.front());
      cursorReports.pop_front();
    } else if (answerQueries) {
      type("\x1b[24;80R");
    }
    scanned_ = at + query.size();
  }
  // Leaves the last three bytes unscanned, so a query split across reads is still found. For
  // example, with 100 bytes received and scanned_ at 0, scanned_ becomes 97. The check keeps
  // scanned_ from moving back before a query just answered.
  if (received_.size() > scanned_ + query.size())
    scanned_ = received_.size() - query.size() + 1;
}

// Without agreement, DO gets WONT and WILL gets DONT, while WONT and DONT go unanswered. With
// agreement, an option already on is not answered again, so a repeated WILL ECHO gets nothing. An
// unwanted option stays off and is refused each time it is offered.
std::string Terminal::answer(unsigned char verb, unsigned char option) {
  constexpr unsigned char kWill = 251, kWont = 252, kDo = 253, kDont = 254;
  auto reply = [option](unsigned char v) {
    return std::string{'\xff', static_cast<char>(v), static_cast<char>(option)};
  };
  if (!telnetAgrees) {  // refuse what is asked
    if (verb == kDo)
      return reply(kWont);
    return verb == kWill ? reply(kDont) : std::string();
  }
  const bool remoteWanted = option == 1 || option == 3;  // ECHO, SGA
  const bool localWanted = option == 3;
  bool& remote = remoteOption_[option];
  bool& local = localOption_[option];
  std::string out;
  if (verb == kWill && !remote) {
    remote = remoteWanted;
    out = reply(remoteWanted ? kDo : kDont);
  } else if (verb == kWont && remote) {
    remote = false;
    out = reply(kDont);
  } else if (verb == kDo && !local) {
    local = localWanted;
    out = reply(localWanted ? kWill : kWont);
  } else if (verb == kDont && local) {
    local = false;
    out = reply(kWont);
  }
  return out;
}

// Pumps for at most 200 ms at a time, so done() is rechecked often. At the deadline or the
// connection's end it returns done() once more, so a condition met by the final read still counts.
bool Terminal::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    int left = remainingMs(deadline);
    if (left == 0 || ended_)
      return done();
    pump(std::chrono::milliseconds(std::min(left, 200)));
  }
  return true;
}

std::size_t Terminal::waitForText(const std::string& text, std::size_t from,
                                  std::chrono::milliseconds limit) {
  std::size_t found = std::string::npos;
  waitUntil(
      [&] {
        // Clamping from lets an offset past the end search nothing rather than misbehave.
        found = received_.find(text, std::min(from, received_.size()));
        return found != std::string::npos;
      },
      limit);
  // The offset just past the match, e.g. "abc" found at 10 gives 13, ready to be the next from.
  return found == std::string::npos ? found : found + text.size();
}

bool Terminal::waitForEnd(std::chrono::milliseconds limit) {
  return waitUntil([&] { return ended_; }, limit);
}

// With telnet, CR goes out as CR NUL and 0xFF is doubled to IAC IAC. Partial writes are retried,
// and an error or zero-byte write stops silently.
void Terminal::type(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    out += c;
    if (telnet && c == '\r')
      out += '\0';
    if (telnet && c == '\xff')
      out += '\xff';
  }
  std::size_t done = 0;
  while (done < out.size()) {
    ssize_t n = writeToDoor(writeFd_, out.data() + done, out.size() - done);
    if (n <= 0)
      return;
    done += static_cast<std::size_t>(n);
  }
}

DoorProcess::DoorProcess(Link link, const DoorDirectory& directory,
                         std::vector<std::string> arguments,
                         std::map<std::string, std::string> environment, std::string binary) {
  launch(link, -1, directory, std::move(arguments), std::move(environment), binary);
}

DoorProcess::DoorProcess(HandedDescriptor handed, const DoorDirectory& directory,
                         std::vector<std::string> arguments, std::string binary) {
  launch(Link::kSocketPair, handed.fd, directory, std::move(arguments), {}, binary);
}

void DoorProcess::launch(Link link, int handedFd, const DoorDirectory& directory,
                         std::vector<std::string> arguments,
                         std::map<std::string, std::string> environment,
                         const std::string& binary) {
  if (arguments.empty()) {
    // Without /FD for the COM1 link, since the door opens the device named in QUORVAN_COM1 itself.
    arguments = link == Link::kSerialPty ? std::vector<std::string>{"door.cfg"}
                                         : std::vector<std::string>{"door.cfg", "/FD"};
  }
  testing::DoorCommand command{.binary = binary,
                               .arguments = std::move(arguments),
                               .directory = directory.path(),
                               .environment = std::move(environment),
                               .errorFile = directory.file("stderr.txt")};
  // peerWrite_ stays -1 here, so peerWriteFd() gives peer_.
  if (link == Link::kSocketPair) {
    const auto started =
        testing::startDoorOnSocketPair(command, testing::SocketPairOptions{.handedFd = handedFd});
    pid_ = started.pid;
    peer_ = started.peer;
    return;
  }
  testing::DoorEnds ends;
  if (link == Link::kNull) {
    ends.input = ends.output = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  } else if (link == Link::kPipes) {
    int toDoor[2], fromDoor[2];
    // On failure pid_ stays -1, so started() is false.
    if (pipe2(toDoor, O_CLOEXEC) != 0 || pipe2(fromDoor, O_CLOEXEC) != 0)
      return;
    ends.input = toDoor[0];
    peerWrite_ = toDoor[1];
    peer_ = fromDoor[0];
    ends.output = fromDoor[1];
  } else if (link != Link::kClosed) {
    int master = -1, slave = -1;
    char name[128] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
      return;
    // Close-on-exec keeps the door from inheriting the copies held here across exec.
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    peer_ = master;
    if (link == Link::kSerialPty) {
      // The door opens the device itself; keep a slave open meanwhile, as a pty master
      // reads EIO while no slave is open.
      keptSlave_ = slave;
      command.environment["QUORVAN_COM1"] = name;
      ends.input = ends.output = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    } else {
      ends.input = ends.output = slave;
      ends.controllingTerminal = link == Link::kControllingPty;
    }
  }
  // The parent's copies of the door's ends are closed afterwards; otherwise the peer would not see
  // end of file when the door exits. The inequality check avoids closing a shared descriptor
  // twice.
  pid_ = testing::startVisit(command, ends);
  if (ends.input >= 0)
    ::close(ends.input);
  if (ends.output >= 0 && ends.output != ends.input)
    ::close(ends.output);
}

DoorProcess::~DoorProcess() {
  // reaped_ prevents killing a pid that has already been reaped and may have been reused.
  if (pid_ > 0 && !reaped_)
    testing::killAndReap(pid_);
  if (peer_ >= 0)
    ::close(peer_);
  if (peerWrite_ >= 0)
    ::close(peerWrite_);
  if (keptSlave_ >= 0)
    ::close(keptSlave_);
}

void DoorProcess::hangUp() {
  if (peer_ >= 0)
    ::close(peer_);
  if (peerWrite_ >= 0)
    ::close(peerWrite_);
  // Resetting both to -1 keeps the destructor from closing them again; keptSlave_ stays open.
  peer_ = -1;
  peerWrite_ = -1;
}

// With kPipes, peerWrite_ stays open, so the door's input remains while its output has no reader.
// On other links peer_ is the whole connection.
void DoorProcess::stopReading() {
  if (peer_ >= 0)
    ::close(peer_);
  peer_ = -1;
}

void DoorProcess::signal(int number) {
  if (pid_ > 0 && !reaped_)
    kill(pid_, number);
}

// reaped_ is set only when an exit was seen. A timeout returns -1 and leaves the door to the
// destructor; a call after reaping also returns -1.
int DoorProcess::waitExit(std::chrono::milliseconds limit) {
  if (pid_ <= 0 || reaped_)
    return -1;
  const auto status = testing::waitForExit(pid_, limit);
  reaped_ = status.has_value();
  return status.value_or(-1);
}

std::chrono::milliseconds DoorProcess::cpuTime() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(testing::cpuTimeOf(pid_));
}

// Each wait starts at the previous match's end, so an earlier "to Continue" is not matched again.
// The instructions page gets 60 seconds.
std::size_t throughTheOpening(Terminal& terminal) {
  std::size_t at = terminal.waitForText("AN ON-LINE ARCADE GAME", 0);
  if (at == std::string::npos)
    return at;
  at = terminal.waitForText("to Continue", at);
  if (at == std::string::npos)
    return at;
  terminal.type("\r");
  at = terminal.waitForText("To Operate Turret:", at);
  if (at == std::string::npos)
    return at;
  at = terminal.waitForText("to Continue", at);
  if (at == std::string::npos)
    return at;
  terminal.type("\r");
  at = terminal.waitForText("GOOD LUCK, CAPTAIN", at, 60s);
  if (at == std::string::npos)
    return at;
  at = terminal.waitForText("to Continue", at);
  if (at == std::string::npos)
    return at;
  terminal.type("\r");
  return at;
}

void writeRaw(const DoorProcess& door, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // peerWriteFd() picks the pipe's write end for kPipes; the bytes skip telnet escaping.
    ssize_t n = writeToDoor(door.peerWriteFd(), bytes.data() + done, bytes.size() - done);
    if (n <= 0)
      return;
    done += static_cast<std::size_t>(n);
  }
}

void playAWholeVisit(DoorProcess& door) {
  // A failed fatal assertion returns from this helper only, failing the test.
  ASSERT_TRUE(door.started());
  Terminal terminal(door.peerFd());
  std::size_t play = throughTheOpening(terminal);
  ASSERT_NE(play, std::string::npos) << terminal.received();
  ASSERT_TRUE(intoTheRound(terminal, play));
  terminal.type("Q");
  ASSERT_NE(declineTheClosingQuestions(terminal, play), std::string::npos)
      << terminal.received().substr(play);
  terminal.waitForEnd(30s);
  const int status = door.waitExit(30s);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describeStatus(status);
}

std::size_t declineTheClosingQuestions(Terminal& terminal, std::size_t from) {
  std::size_t at = terminal.waitForText("Accept Another Mission", from);
  if (at == std::string::npos)
    return at;
  // Each N is typed only after its question has arrived.
  terminal.type("N");
  at = terminal.waitForText("Would You Like To See The High Scores", at);
  if (at == std::string::npos)
    return at;
  terminal.type("N");
  return terminal.waitForText("Returning You To: ", at);
}

bool intoTheRound(Terminal& terminal, std::size_t from) {
  for (const char* key : {">", " ", "<", " "}) {
    // Before each key, waits for more than 2000 further bytes, taken as frames flowing; 30 seconds
    // without them gives false.
    std::size_t target = terminal.received().size() + 2000;
    if (!terminal.waitUntil([&] { return terminal.received().size() > target; }, 30s)) {
      return false;
    }
    terminal.type(key);
  }
  return terminal.received().size() > from;
}

std::string describeStatus(int status) {
  // -1 is what waitExit returns on timeout.
  if (status == -1)
    return "still running";
  if (WIFEXITED(status))
    return "exit code " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status))
    return std::string("killed by ") + strsignal(WTERMSIG(status));
  return "status " + std::to_string(status);
}

}  // namespace quorvan::e2e
