// The real line: which transport serves it is decided each time the door opens it, by
// the line's kind: the inherited connection for /FD (the descriptor the BBS names, else
// standard input and output), the tty device of the COM port otherwise. A connection that
// speaks telnet has the telnet layer on it, which offers the door's options once; the
// caller's XON/XOFF is taken off on top, among the data.
#include "line/line_factory.h"

#include "line/connection_line.h"
#include "line/flow_control_line.h"
#include "line/serial_port_line.h"
#include "line/telnet_line.h"

namespace quorvan {

namespace {

class RealCallerLine final : public CallerLine {
 public:
  explicit RealCallerLine(const Environment& environment) : environment_(environment) {}

  LineOpenResult open(const LineOptions& options) override {
    if (line_)
      line_->close();
    const bool inherited = options.lineKind == LineKind::kInheritedConnection;
    if (inherited && options.inheritedFd >= 0) {
      line_ =
          std::make_unique<ConnectionLine>(LineLimits{}, options.inheritedFd, options.inheritedFd);
    } else if (inherited) {
      line_ = std::make_unique<ConnectionLine>();
    } else {
      line_ = std::make_unique<SerialPortLine>(environment_);
    }
    if (options.telnet)
      line_ = std::make_unique<TelnetLine>(std::move(line_), !offered_);
    line_ = std::make_unique<FlowControlLine>(std::move(line_), LineLimits{});
    const LineOpenResult result = line_->open(options);
    offered_ = offered_ || (options.telnet && options.comPort != 0 && line_->isOpen());
    return result;
  }
  void close() override {
    if (line_)
      line_->close();
  }
  bool isOpen() const override { return line_ && line_->isOpen(); }
  void purge() override {
    if (line_)
      line_->purge();
  }
  bool waiting() override { return line_ && line_->waiting(); }
  std::optional<std::uint8_t> read() override { return line_ ? line_->read() : std::nullopt; }
  bool noCarrier() override { return line_ && line_->noCarrier(); }
  void send(std::string_view bytes) override {
    if (line_)
      line_->send(bytes);
  }
  bool carrierLossRaised() const override { return line_ && line_->carrierLossRaised(); }
  int pollFd() const override { return line_ ? line_->pollFd() : -1; }
  std::optional<std::size_t> queuedBytes() const override {
    return line_ ? line_->queuedBytes() : std::nullopt;
  }

 private:
  const Environment& environment_;
  std::unique_ptr<CallerLine> line_;
  // The door's telnet offer went out on this connection: reopening does not repeat it.
  bool offered_ = false;
};

}  // namespace

std::unique_ptr<CallerLine> makeCallerLine(const Environment& environment) {
  return std::make_unique<RealCallerLine>(environment);
}

}  // namespace quorvan
