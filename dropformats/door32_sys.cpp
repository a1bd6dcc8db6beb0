#include "dropformats/door32_sys.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "dropformats/drop_fault.h"
#include "dropformats/line_reader.h"
#include "dropformats/locations.h"
#include "dropformats/text_lines.h"

namespace quorvan {

namespace {

constexpr int kRead = location::kDoor32SysRead;

// Line 1: how the caller reaches the BBS.
enum class CommType { kLocal, kSerial, kTelnet };

bool allDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<CommType> commTypeOf(const std::string& line) {
  if (line == "0")
    return CommType::kLocal;
  if (line == "1")
    return CommType::kSerial;
  if (line == "2")
    return CommType::kTelnet;
  return std::nullopt;
}

// The descriptor on line 2: digits only, since a descriptor read as 0 by the lenient rule
// for numbers would hand the caller's keys to standard input.
std::optional<int> handleOf(const std::string& line) {
  if (!allDigits(line))
    return std::nullopt;
  auto value = leadingNumber(line);
  if (!value || *value > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(*value);
}

// Lines 1-3: a local call, or a remote one on the inherited descriptor at line 3's speed.
void takeConnection(LineReader& in, CallerRecord& c) {
  auto type = commTypeOf(in.at(1));
  if (!type) {
    in.fail({error_code::kIllegalFunctionCall, kRead});
    return;
  }
  if (*type == CommType::kLocal) {
    c.comPort = 0;
    c.connectSpeed = "LOCAL";
    c.portSpeed = c.connectSpeed;
    return;
  }
  auto handle = handleOf(in.at(2));
  if (!handle) {
    in.fail({error_code::kOverflow, location::numberOnLine(kRead, 2)});
    return;
  }
  c.connectionHandle = *handle;
  c.connectionTelnet = *type == CommType::kTelnet;
  c.comPort = 1;  // a remote call; the descriptor, not a port, is the line
  c.connectSpeed = in.at(3);
  c.portSpeed = c.connectSpeed;
}

// Line 10: 0 ASCII, 1 ANSI, 2 Avatar, 3 RIP, 4 the most the terminal has. The door's
// graphics are ANSI, which all but a plain ASCII terminal take.
void takeEmulation(LineReader& in, CallerRecord& c) {
  const std::int16_t emulation = in.number16(10);
  c.colourOn = emulation > 0;
  c.ansiOn = c.colourOn;
  if (emulation == 3) {
    c.graphicsMode = "RIP";
  } else {
    c.graphicsMode = c.colourOn ? "GR" : "NG";
  }
}

}  // namespace

Parsed<TextDrop> parseDoor32Sys(std::string_view bytes, CallerRecord caller, const WallTime& now) {
  auto& c = caller;
  c.dropFormat = DropFormat::kDoor32Sys;
  auto text = textLinesOf(bytes, kDoor32SysLines, Trim::kBlanks, kRead);
  if (!text.ok())
    return text.fault();
  LineReader in(std::move(text).value().lines, kRead);
  takeConnection(in, c);
  c.userRecord = in.number16(5);
  c.userName = in.at(6);
  auto blank = c.userName.find(' ');
  c.firstName = c.userName.substr(0, blank);
  c.lastName = blank == std::string::npos ? "" : trimBlanks(c.userName.substr(blank + 1));
  c.alias = in.at(7);
  c.securityLevel = in.number32(8);
  c.minutesAllowed = in.number16(9);
  takeEmulation(in, c);
  c.nodeNumber = std::max<std::int16_t>(in.number16(11), 1);

  // What the file does not say, as the other formats without it have it.
  c.localDisplay = true;
  c.logonTime = hourMinuteOf(now);
  c.logonMinute = minuteOfText(c.logonTime);
  c.timesOn = 1;
  c.lastCallDate = "01-01-80";
  return in.result(TextDrop{.caller = std::move(caller), .lines = in.takeLines()});
}

}  // namespace quorvan
