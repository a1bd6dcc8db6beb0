#include "serial/telnet_line.h"

// libtelnet.h uses size_t without including its header.
#include <cstddef>
//
#include <libtelnet.h>

#include <utility>

namespace quorvan {

namespace {

// No option is supported on either side: every WILL and DO of the caller is refused, and
// the door never asks for one.
constexpr telnet_telopt_t kNoOptions[] = {{-1, 0, 0}};

constexpr std::uint8_t kCr = '\r';
constexpr std::uint8_t kLf = '\n';
constexpr std::uint8_t kNul = 0;

}  // namespace

struct TelnetLine::Protocol {
  explicit Protocol(TelnetLine& line) : telnet(telnet_init(kNoOptions, onEvent, 0, &line)) {}
  ~Protocol() {
    if (telnet != nullptr)
      telnet_free(telnet);
  }
  Protocol(const Protocol&) = delete;
  Protocol& operator=(const Protocol&) = delete;

  static void onEvent(telnet_t* telnet, telnet_event_t* event, void* self);

  telnet_t* telnet;  // null when libtelnet could not allocate it
};

TelnetLine::TelnetLine(std::unique_ptr<SerialLine> inner) : inner_(std::move(inner)) {
  restart();
}

TelnetLine::~TelnetLine() = default;

void TelnetLine::restartProtocol() {
  protocol_.reset();
  protocol_ = std::make_unique<Protocol>(*this);
}

void TelnetLine::restart() {
  restartProtocol();
  decoded_.clear();
  decodedAt_ = 0;
  replies_.clear();
  afterCr_ = false;
  restartNeeded_ = false;
  framing_.reset();
  skipping_ = false;
}

std::uint16_t TelnetLine::open(const SerialOpenOptions& options) {
  restart();
  return inner_->open(options);
}

void TelnetLine::close() {
  inner_->close();
  restart();
}

void TelnetLine::Protocol::onEvent(telnet_t*, telnet_event_t* event, void* self) {
  auto& line = *static_cast<TelnetLine*>(self);
  switch (event->type) {
    case TELNET_EV_DATA:
      line.takeData(event->data.buffer, event->data.size);
      break;
    case TELNET_EV_SEND:
      (line.sending_ ? line.outgoing_ : line.replies_).append(event->data.buffer, event->data.size);
      break;
    case TELNET_EV_IAC:
    case TELNET_EV_WILL:
    case TELNET_EV_WONT:
    case TELNET_EV_DO:
    case TELNET_EV_DONT:
    case TELNET_EV_SUBNEGOTIATION:
      ++line.commands_;
      break;
    case TELNET_EV_COMPRESS:
      // The caller cannot switch on compression the door never agreed to (libtelnet would
      // inflate what follows): the protocol starts afresh after this subnegotiation.
      if (event->compress.state != 0)
        line.restartNeeded_ = true;
      break;
    case TELNET_EV_WARNING:
      // On a byte of a subnegotiation's body, the only warning is a subnegotiation longer
      // than libtelnet's buffer: libtelnet drops it and would take the rest as data.
      if (line.feedingSubnegotiationBody_)
        line.skipping_ = true;
      break;
    case TELNET_EV_ERROR:
      line.restartNeeded_ = true;
      break;
    default:  // the parsed forms of subnegotiations already counted
      break;
  }
}

void TelnetLine::takeData(const char* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    auto byte = static_cast<std::uint8_t>(data[i]);
    if (afterCr_) {
      afterCr_ = false;
      if (byte == kNul || byte == kLf)
        continue;  // CR NUL and CR LF are the telnet forms of a lone CR
    }
    decoded_.push_back(static_cast<char>(byte));
    afterCr_ = byte == kCr;
  }
}

void TelnetLine::feed(std::uint8_t byte) {
  const bool body = framing_.inSubnegotiationBody() && byte != TelnetFraming::kIac;
  framing_.commandByte(byte);
  if (skipping_) {
    skipping_ = framing_.inSubnegotiation();
    return;
  }
  if (protocol_->telnet == nullptr) {  // libtelnet could not allocate its state: the bytes pass
    takeData(reinterpret_cast<const char*>(&byte), 1);
    return;
  }
  // One byte at a time: each call yields at most one data byte, so nothing is decoded
  // ahead of the door.
  const char c = static_cast<char>(byte);
  feedingSubnegotiationBody_ = body;
  telnet_recv(protocol_->telnet, &c, 1);
  feedingSubnegotiationBody_ = false;
  if (restartNeeded_) {
    restartNeeded_ = false;
    restartProtocol();
  }
}

void TelnetLine::pull(std::size_t limit) {
  for (std::size_t taken = 0; decodedAt_ == decoded_.size() && taken < limit; ++taken) {
    if (!inner_->waiting())
      break;
    feed(inner_->read());
  }
  if (decodedAt_ == decoded_.size()) {
    decoded_.clear();
    decodedAt_ = 0;
  }
  flushReplies();
}

void TelnetLine::flushReplies() {
  if (replies_.empty())
    return;
  std::string replies = std::exchange(replies_, {});
  inner_->send(replies);
}

void TelnetLine::purge() {
  // What has arrived goes through the protocol, so that a command among it is followed to
  // its end; its data is dropped.
  if (inner_->isOpen() && !inner_->noCarrier()) {
    for (std::size_t taken = 0; taken < kMaxBytesPerPoll && inner_->waiting(); ++taken) {
      feed(inner_->read());
      decoded_.clear();
      decodedAt_ = 0;
    }
    flushReplies();
  }
  inner_->purge();
  decoded_.clear();
  decodedAt_ = 0;
}

bool TelnetLine::waiting() {
  if (decodedAt_ == decoded_.size()) {
    pull(kMaxBytesPerPoll);
  } else {
    inner_->waiting();  // the carrier check: raises the event when it is gone
  }
  return decodedAt_ < decoded_.size() && !inner_->carrierLossRaised();
}

std::uint8_t TelnetLine::read() {
  if (decodedAt_ == decoded_.size())
    pull(kMaxBytesPerPoll);
  if (decodedAt_ == decoded_.size())
    return 0;
  auto byte = static_cast<std::uint8_t>(decoded_[decodedAt_++]);
  if (decodedAt_ == decoded_.size()) {
    decoded_.clear();
    decodedAt_ = 0;
  }
  return byte;
}

void TelnetLine::send(std::string_view bytes) {
  if (bytes.find(static_cast<char>(TELNET_IAC)) == std::string_view::npos ||
      protocol_->telnet == nullptr) {
    inner_->send(bytes);  // nothing to escape
    return;
  }
  sending_ = true;
  telnet_send(protocol_->telnet, bytes.data(), bytes.size());
  sending_ = false;
  std::string escaped = std::exchange(outgoing_, {});
  inner_->send(escaped);
}

}  // namespace quorvan
