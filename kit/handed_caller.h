#pragma once
// A BBS that names the caller's descriptor in DOOR32.SYS says so only in the drop file,
// which the door reads after the sysop's console was made for a local or serial session.
// The console therefore sits in a slot, and the caller's line, when it is first opened on
// a handed-over descriptor, puts the console that session needs into it: the terminal
// named by QUORVAN_CONSOLE, never the caller's own (consoleForHandedCaller).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "line/caller_line.h"
#include "platform/console.h"
#include "platform/environment.h"

namespace quorvan {

// The console of the moment; every call goes to it.
class ConsoleSlot final : public Console {
 public:
  explicit ConsoleSlot(std::unique_ptr<Console> console) : console_(std::move(console)) {}
  // The old console is closed (its terminal put back) before the new one is used. The
  // door draws on before it next presents the screen, so the new one shows it whole.
  void replace(std::unique_ptr<Console> console);
  void reset() { console_.reset(); }

  bool hasTerminal() const override { return console_ && console_->hasTerminal(); }
  void present(LocalScreen& screen) override;
  Key readKey() override { return console_ ? console_->readKey() : Key{}; }
  bool keyPending() override { return console_ && console_->keyPending(); }
  int pollFd() const override { return console_ ? console_->pollFd() : -1; }
  void beep() override;
  bool runShell() override { return console_ && console_->runShell(); }
  bool waitForFullSize() override { return !console_ || console_->waitForFullSize(); }

 private:
  std::unique_ptr<Console> console_;
};

// The caller's line; its first open on a handed-over descriptor places the console.
class ConsolePlacingLine final : public CallerLine {
 public:
  ConsolePlacingLine(std::unique_ptr<CallerLine> line, ConsoleSlot& console,
                     const Environment& environment)
      : line_(std::move(line)), console_(console), environment_(environment) {}

  LineOpenResult open(const LineOptions& options) override;
  void close() override { line_->close(); }
  bool isOpen() const override { return line_->isOpen(); }
  void purge() override { line_->purge(); }
  bool waiting() override { return line_->waiting(); }
  std::optional<std::uint8_t> read() override { return line_->read(); }
  bool noCarrier() override { return line_->noCarrier(); }
  void send(std::string_view bytes) override { line_->send(bytes); }
  bool carrierLossRaised() const override { return line_->carrierLossRaised(); }
  int pollFd() const override { return line_->pollFd(); }
  std::optional<std::size_t> queuedBytes() const override { return line_->queuedBytes(); }

 private:
  std::unique_ptr<CallerLine> line_;
  ConsoleSlot& console_;
  const Environment& environment_;
  bool placed_ = false;
};

}  // namespace quorvan
