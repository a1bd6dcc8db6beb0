#include "visit/start.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "display/big_text.h"
#include "display/clear.h"
#include "display/display.h"
#include "display/status_line.h"
#include "handoff/choose_format.h"
#include "platform/com_device.h"
#include "platform/text.h"
#include "session/session.h"
#include "session/session_end.h"
#include "visit/carrier.h"
#include "visit/check_time.h"
#include "visit/end.h"
#include "visit/error_trap.h"
#include "visit/show_handoff_fault.h"
#include "visit/visit_wait.h"

namespace quorvan {

namespace {

// A switch's or a setting's number as the drop files write numbers, kept within 16 bits.
std::int16_t switchNumber(const std::string& text) {
  std::int64_t value = leadingNumber(text).value_or(0);
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, -32768, 32767));
}
bool isDigits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string parseCommandLine(VisitConfig& config, const Environment& environment,
                             const std::vector<std::string>& words) {
  config.commandWords = words;
  config.commandTail.clear();
  for (const auto& word : words) {
    if (!config.commandTail.empty())
      config.commandTail += ' ';
    config.commandTail += asciiUpper(word);
  }
  std::string configName;
  for (const auto& word : words) {
    std::string w = asciiUpper(word);
    if (w == "LOCAL") {
      config.startedLocal = true;
    } else if (w == "/FD") {
      config.lineKind = LineKind::kInheritedConnection;
    } else if (w == "/TELNET" || w == "/RAW") {
      config.telnet = w == "/TELNET";
    } else if (w == "/UTF8" || w == "/CP437") {
      config.utf8 = w == "/UTF8";
    } else if ((w.starts_with("/") || w.starts_with("*")) && w.find("%IRQ%") != std::string::npos) {
      config.irqNumber = switchNumber(environment.get("IRQ").value_or(""));
    } else if (w.starts_with("/") && w.size() <= 3 && isDigits(w.substr(1))) {
      config.irqNumber = switchNumber(w.substr(1, 2));
    } else if (w.starts_with("*") && w.size() <= 3 && (w.size() == 1 || isDigits(w.substr(1)))) {
      config.irqNumber = switchNumber(w.substr(1));
    } else if (configName.empty()) {
      configName = word;
    }
  }
  return configName;
}

void setUpLocalSession(CallerRecord& c, VisitConfig& config, WallTime now) {
  std::string clock = clockText(now);
  std::string date = dateText(now);
  c.userName = "SysOp";
  c.firstName = "SysOp";
  c.minutesAllowed = 999;
  c.timesOn = 1;
  config.bbsName = "Local";
  c.comPort = 1;
  c.localMode = true;
  c.nodeNumber = 1;
  c.localDisplay = true;
  c.logonTime = clock.substr(0, 5);
  c.logonMinute = static_cast<std::int16_t>(std::atoi(clock.substr(0, 2).c_str()) * 60 +
                                            std::atoi(clock.substr(3, 2).c_str()));
  c.lastCallDate = date.substr(0, 2) + date.substr(3, 2) + date.substr(8, 2);
  c.connectSpeed = "LOCAL";
  c.portSpeed = "LOCAL";
  c.ansiOn = true;
  c.colourOn = true;
}

namespace {

// No configuration file named: a banner on the local screen, then the program ends
// without touching the drop file or the line.
[[noreturn]] void noConfigurationFile(Session& session) {
  session.output.local().clearRows(1, 25, 0x07);
  session.platform.console.beep();
  drawErrorBanner(session.output.local());
  const std::string message = "No Configuration file has been specified!";
  for (std::size_t i = 0; i < message.size(); ++i) {
    session.output.local().putCell(20, 20 + static_cast<int>(i),
                                   static_cast<std::uint8_t>(message[i]), 0x0F);
  }
  session.platform.console.present(session.output.local());
  session.platform.log.report(message +
                              " Usage: quorvan CONFIG|DROPFILE [/FD | /nn] [/TELNET | /RAW] [/UTF8 "
                              "| /CP437] or quorvan LOCAL");
  pause(session, pauseUnits(3));
  throw SessionEnd{0};
}

}  // namespace

namespace {

// The BBS hands the caller's connection over: on standard input and output (/FD), or by
// the descriptor the drop file names.
bool inheritsConnection(const Session& session) {
  return session.config.lineKind == LineKind::kInheritedConnection ||
         session.caller.connectionHandle >= 0;
}

// The device the line opens for the caller's COM port, as the log names it.
std::string serialDevicePath(const Session& session) {
  return comDevicePath(session.caller.comPort, session.platform.environment);
}

LineOptions lineOptions(const Session& session) {
  const CallerRecord& c = session.caller;
  return LineOptions{.comPort = c.comPort,
                     .irqNumber = session.config.irqNumber,
                     .lineKind = inheritsConnection(session) ? LineKind::kInheritedConnection
                                                             : LineKind::kSerialPort,
                     .flowControl = 3,
                     .inheritedFd = c.connectionHandle,
                     .telnet = session.config.telnet.value_or(c.connectionTelnet)};
}

}  // namespace

void openCallerLine(Session& session) {
  const CallerRecord& c = session.caller;
  const LineOptions options = lineOptions(session);
  if (options.lineKind == LineKind::kInheritedConnection) {
    if (!session.platform.line.open(options).opened) {
      clearScreen(session, 0);
      DisplayArgs message{.text = "Fossil driver not initialized!",
                          .foreground = 12,
                          .blink = true,
                          .row = 10,
                          .lineEnd = true,
                          .centre = true};
      displayText(session.output, message);
      session.platform.log.report(
          c.connectionHandle >= 0
              ? "Fossil driver not initialized! The drop file names descriptor " +
                    std::to_string(c.connectionHandle) +
                    " as the connection, but it is not a usable connection to a caller"
              : "Fossil driver not initialized! /FD was given, but standard input and output "
                "are not a usable connection to a caller");
      pause(session, pauseUnits(5));
      endVisit(session, GoodbyeLines::kSay);
    }
  } else {
    session.platform.line.open(options);
    // A port that names no device we can open would leave the caller talking to nobody
    // until the inactivity limit; report it instead. Port 0 stays closed on purpose.
    if (session.caller.comPort != 0 && !session.platform.line.isOpen()) {
      endInErrorTrap(session, error_code::kDeviceUnavailable, kSerialOpenLocation,
                     serialDevicePath(session));
    }
  }
}

void completeCallerRecord(VisitStart& start) {
  auto& c = start.caller();
  if (c.firstName.empty()) {
    auto blank = c.userName.find(' ');
    if (blank != std::string::npos)
      c.firstName = c.userName.substr(0, blank);
  }
  c.localMode = c.connectSpeed == "LOCAL";
  start.session().recordComplete();
}

namespace {

void startClocks(Session& session) {
  session.visitClock.start();
  session.output.moveTo(1, 1);
}

// The status line, then the cursor model follows the local cursor.
void showStatusLine(Session& session) {
  drawStatusLine(session);
  session.output.moveTo(
      static_cast<std::int16_t>(std::clamp(session.output.local().cursorRow(), 1, 23)),
      static_cast<std::int16_t>(session.output.local().cursorColumn()));
}

}  // namespace

HandoffReading handoffReadingOf(VisitStart& start) {
  Session& session = start.session();
  return HandoffReading{.config = start.config(),
                        .caller = start.caller(),
                        .drop = session.drop,
                        .configFile = session.configFile,
                        .environment = session.platform.environment,
                        .now = session.platform.clock.wallNow()};
}

void startVisit(Session& session, const std::vector<std::string>& words,
                const VisitStartSteps& steps) {
  VisitStart start(session);
  if (steps.settings)
    steps.settings(start.config());
  // First of all: the error trap may log a fault from here on.
  start.config().dataDirectory = session.platform.environment.get("QUORVAN_DATA").value_or("");
  startClocks(session);

  std::string configName = parseCommandLine(start.config(), session.platform.environment, words);
  if (session.config.startedLocal) {
    setUpLocalSession(start.caller(), start.config(), session.platform.clock.wallNow());
  } else {
    if (configName.empty())
      noConfigurationFile(session);
    HandoffReading reading = handoffReadingOf(start);
    if (HandoffResult read = readHandoff(reading, configName); !read.ok())
      showHandoffFault(session, read.fault());
  }
  completeCallerRecord(start);
  showStatusLine(session);

  // The line to the caller, and the carrier watch on it.
  if (!session.caller.localMode) {
    openCallerLine(session);
    session.life.armCarrierWatch();
  } else if (inheritsConnection(session)) {
    // A drop file that says local, with a connection handed over all the same: nothing
    // goes over it, but when it hangs up the visit ends (and the drop file goes back)
    // instead of running on for a caller who left. One that cannot be used is no caller.
    session.platform.line.open(lineOptions(session));
  }
  if (steps.lineOpen)
    steps.lineOpen(start);
}

}  // namespace quorvan
