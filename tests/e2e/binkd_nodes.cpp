/*
 * Runs a small binkd network on loopback for end-to-end tests. Nodes get their directories, links
 * become node lines in each node's configuration, one node is started as a server listening on a
 * free port, and the others call it with one-shot polls. startHub sets hub_ and port_, which
 * writeConfig and poll read, so a poll needs a started hub. stopHub, which the destructor also
 * calls, kills and reaps the server and clears its pid and pidfd.
 */
#include "tests/e2e/binkd_nodes.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace quorvan::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// The hub gets 10 seconds to log that it listens and 5 seconds to end on SIGTERM. Up to 5 ports
// are tried in turn.
constexpr auto kHubStartDeadline = std::chrono::seconds(10);
constexpr auto kHubStopDeadline = std::chrono::seconds(5);
constexpr int kHubStartAttempts = 5;

// A log that cannot be opened reads as empty text.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A loopback port nobody listens on now. Another program may take it before binkd binds
// it: the hub's start tries again on another port when binkd gives up.
int freeLoopbackPort() {
  // 0 on any failure, which startHub takes as no port at all.
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose, and getsockname reads the choice back. Closing the socket frees
  // the port but does not hold it.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

// Clamped at 0, because poll with a negative timeout waits without end.
int millisecondsUntil(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<long long>(0, left.count()));
}

// Waits for `pidfd`'s process to end, until the deadline; reaps it when it did.
bool reapBy(pid_t pid, int pidfd, Clock::time_point deadline) {
  // A pidfd turns readable when its process ends. On a timeout or an error the process is left
  // unreaped and false is returned.
  pollfd p{pidfd, POLLIN, 0};
  if (::poll(&p, 1, millisecondsUntil(deadline)) != 1)
    return false;
  ::waitpid(pid, nullptr, 0);
  return true;
}

}  // namespace

// PATH first, then the two sbin directories appended after it. Empty entries are skipped, and the
// first executable found wins.
std::string binkdProgram() {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  path += ":/usr/sbin:/usr/local/sbin";
  std::istringstream directories(path);
  for (std::string directory; std::getline(directories, directory, ':');) {
    if (directory.empty())
      continue;
    std::string candidate = directory + "/binkd";
    if (::access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return "";
}

BinkdNetwork::BinkdNetwork(std::string root, std::string domain, unsigned zone)
    : root_(std::move(root)), domain_(std::move(domain)), zone_(zone) {}

BinkdNetwork::~BinkdNetwork() {
  stopHub();
}

// Names are not checked for duplicates; node() finds the first node with a name.
const BinkdNode& BinkdNetwork::addNode(const std::string& name, const std::string& address) {
  BinkdNode node{name, address, root_ + "/" + name};
  for (const std::string& directory :
       {node.outbound(), node.inbound(), node.unsecureInbound(), node.data()})
    std::filesystem::create_directories(directory);
  nodes_.push_back(node);
  return nodes_.back();
}

void BinkdNetwork::link(const std::string& a, const std::string& b, const std::string& password) {
  // A two-way link puts a node line in both nodes' configurations.
  links_.push_back({a, b, password, false});
}

void BinkdNetwork::linkOneWay(const std::string& caller, const std::string& b,
                              const std::string& password) {
  links_.push_back({caller, b, password, true});
}

// Linear search. An unknown name, including an empty hub_ before startHub, throws
// invalid_argument.
const BinkdNode& BinkdNetwork::node(const std::string& name) const {
  for (const BinkdNode& node : nodes_)
    if (node.name == name)
      return node;
  throw std::invalid_argument("no node " + name);
}

void BinkdNetwork::writeConfig(const BinkdNode& node) const {
  // Rewritten whole each time, before every start attempt and every poll, so a new port reaches
  // every node's configuration.
  std::ofstream out(node.config(), std::ios::trunc);
  // The domain's default zone is the nodes' zone: its outbound is the directory named
  // here, with no zone extension.
  out << "domain " << domain_ << ' ' << node.outbound() << ' ' << zone_ << '\n'
      << "address " << node.address << '@' << domain_ << '\n'
      << "sysname \"" << node.name << "\"\nlocation \"Loopback\"\nsysop \"Test\"\n"
      << "nodeinfo 115200,TCP,BINKP\n"
      << "log " << node.log() << "\nloglevel 6\nconlog 0\n"
      << "pid-file " << node.directory << "/binkd.pid\n"
      << "inbound " << node.inbound() << '\n'
      << "inbound-nonsecure " << node.unsecureInbound() << '\n'
      << "send-if-pwd\n"
      // A failed call is not tried again within a test's poll: the poll ends.
      << "try 1\nhold 1h\nremove-try-files\n";
  // Only the hub gets the listening port and address.
  if (node.name == hub_)
    out << "iport " << port_ << "\nlisten 127.0.0.1\n";
  for (const BinkdLink& link : links_) {
    // Links without this node are skipped, and so is a one-way link where the node is only `b`.
    // For linkOneWay("m", "hub"), m's configuration names the hub while the hub's configuration
    // has no line for m.
    if (link.a != node.name && (link.b != node.name || link.oneWay))
      continue;
    const std::string& peer = link.a == node.name ? link.b : link.a;
    // Only the hub is written with a host and port; any other peer gets "-".
    std::string host = peer == hub_ ? "127.0.0.1:" + std::to_string(port_) : "-";
    out << "node " << this->node(peer).address << '@' << domain_ << ' ' << host << ' '
        << link.password << '\n';
  }
}

bool BinkdNetwork::startHub(const std::string& hub) {
  hub_ = hub;
  const BinkdNode& server = node(hub);
  const std::string program = binkdProgram();
  for (int attempt = 0; attempt < kHubStartAttempts; ++attempt) {
    port_ = freeLoopbackPort();
    if (port_ == 0) {
      problem_ = "no free loopback port for the hub";
      return false;
    }
    for (const BinkdNode& each : nodes_)
      writeConfig(each);
    std::filesystem::remove(server.directory + "/binkd.pid");
    // Only log text past this offset counts, so a "listen on" left by an earlier run is ignored.
    const std::size_t logStart =
        std::filesystem::exists(server.log()) ? std::filesystem::file_size(server.log()) : 0;
    // Watched before binkd starts, so that no write to its log goes unseen.
    int changes = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ::inotify_add_watch(changes, server.directory.c_str(), IN_CREATE | IN_MODIFY);
    pid_t pid = ::fork();
    // In the child, standard streams go to /dev/null and the working directory becomes the node's.
    // Any failure exits with 127, which the parent sees as an ended server.
    if (pid == 0) {
      int null = ::open("/dev/null", O_RDWR);
      if (null < 0 || ::chdir(server.directory.c_str()) != 0 || ::dup2(null, 0) < 0 ||
          ::dup2(null, 1) < 0 || ::dup2(null, 2) < 0)
        ::_exit(127);
      ::execl(program.c_str(), program.c_str(), "-s", server.config().c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Watched beside the inotify descriptor, so the wait ends on either a log write or the child's
    // exit.
    int exited = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    const auto deadline = Clock::now() + kHubStartDeadline;
    bool listening = false;
    bool ended = false;
    while (!listening && !ended && Clock::now() < deadline) {
      std::string log = readFile(server.log());
      if (log.size() > logStart && log.find("listen on", logStart) != std::string::npos) {
        listening = true;
        break;
      }
      pollfd waits[2] = {{changes, POLLIN, 0}, {exited, POLLIN, 0}};
      // A timeout or error ends the loop with neither flag set, which leads to the kill below.
      if (::poll(waits, 2, millisecondsUntil(deadline)) <= 0)
        break;
      char events[4096];
      // Drains the non-blocking inotify descriptor, so the next poll waits for new events only.
      while (::read(changes, events, sizeof events) > 0) {
      }
      // The log is read once more before a server that ended is given up on.
      ended = (waits[1].revents & POLLIN) != 0 &&
              readFile(server.log()).find("listen on", logStart) == std::string::npos;
    }
    ::close(changes);
    // The pid and pidfd are kept for stopHub.
    if (listening) {
      server_ = pid;
      serverExit_ = exited;
      problem_.clear();
      return true;
    }
    // A server still running past the deadline is killed, and no other port is tried.
    if (!ended) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      ::close(exited);
      problem_ = "the hub's binkd did not listen within the deadline";
      return false;
    }
    // binkd ends when it cannot bind its port: another one.
    ::waitpid(pid, nullptr, 0);
    ::close(exited);
    // The loop goes on with a fresh port. After the last attempt, problem_ names the last port
    // tried.
    problem_ = "the hub's binkd could not listen on port " + std::to_string(port_);
  }
  return false;
}

// With no server running this returns true, so a second call, such as the destructor's after an
// explicit stop, does nothing.
bool BinkdNetwork::stopHub() {
  if (server_ <= 0)
    return true;
  ::kill(server_, SIGTERM);
  // If SIGTERM does not end the server in time, SIGKILL follows and false is returned.
  bool ended = reapBy(server_, serverExit_, Clock::now() + kHubStopDeadline);
  if (!ended) {
    ::kill(server_, SIGKILL);
    ::waitpid(server_, nullptr, 0);
  }
  ::close(serverExit_);
  server_ = -1;
  serverExit_ = -1;
  return ended;
}

Finished BinkdNetwork::poll(const std::string& caller) {
  const BinkdNode& from = node(caller);
  writeConfig(from);
  // binkd runs in the caller's directory with -p -P, polling the hub's address.
  return runBinary(binkdProgram(), from.directory, {"-p", "-P", node(hub_).address, from.config()});
}

std::string BinkdNetwork::logs() const {
  std::string text;
  for (const BinkdNode& each : nodes_)
    text += "--- " + each.name + "'s binkd log\n" + readFile(each.log());
  return text;
}

}  // namespace quorvan::e2e
