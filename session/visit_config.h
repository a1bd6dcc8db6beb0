#pragma once
// The visit's settings (the door's own, the command line's and the configuration file's)
// and the configuration file's lines the door reads on: filled at the start, and apart
// from the rest of the session so that what reads the drop files needs none of it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "line/caller_line.h"

namespace quorvan {

struct VisitConfig {
  // Program settings, set by the door before startVisit.
  std::string gameTitle;
  std::string titleSuffix;
  std::int16_t inactivityLimit = 300;  // seconds without a key before the caller is let go
  bool ripProbe = false;               // ask the caller's terminal whether it speaks RIPscrip
  // A "*" from a connection handed over with /FD is no key (the game's rule); a door that
  // takes every key as typed turns it off.
  bool dropStarsOnHandedConnection = true;

  // The command line: the words after the program name as given, and the command tail
  // (the words joined by blanks, upper-cased).
  std::vector<std::string> commandWords;
  std::string commandTail;
  bool startedLocal = false;  // "LOCAL" was one of the words

  // The configuration file's first four lines.
  std::string configPath;
  std::string dropFilePath;
  std::string bbsName;
  std::string sysopFirstName;
  std::string sysopLastName;
  std::string sysopName;

  // The door's working directory: the BBS's files named relative to it (bulletins).
  std::string workDirectory = ".";
  // Where the tables every node shares go (VESKAR.PLR, its lock and rebuild file, and
  // JAMBRL.ERR): QUORVAN_DATA when the door starts; empty means the working directory.
  std::string dataDirectory;

  // Serial options from the command line.
  std::int16_t irqNumber = 0;
  // /FD: the caller's connection is standard input and output, handed over by the BBS.
  LineKind lineKind = LineKind::kSerialPort;
  // /TELNET and /RAW: whether the connection speaks telnet, whatever the drop file says.
  std::optional<bool> telnet;
  // /UTF8 and /CP437: the caller's character set, instead of asking the terminal.
  std::optional<bool> utf8;

  std::string workPath(const std::string& name) const { return workDirectory + "/" + name; }
  std::string sharedDirectory() const {
    return dataDirectory.empty() ? workDirectory : dataDirectory;
  }
  std::string dataPath(const std::string& name) const { return sharedDirectory() + "/" + name; }
};

// Every line of the configuration file; the lines after the first four are read in turn
// with take() (the file stays "open" until the door closes it).
class ConfigFileLines {
 public:
  // The file's lines, the next unread one at `next`.
  void open(std::vector<std::string> lines, std::size_t next) {
    lines_ = std::move(lines);
    next_ = next;
    open_ = true;
  }
  void close() { open_ = false; }
  bool isOpen() const { return open_; }
  // The lines read so far, the first four included.
  std::size_t linesRead() const { return next_; }
  std::optional<std::string> take() {
    if (!open_ || next_ >= lines_.size())
      return std::nullopt;
    return lines_[next_++];
  }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
  bool open_ = false;
};

}  // namespace quorvan
