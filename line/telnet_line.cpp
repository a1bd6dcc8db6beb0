/*
 * Puts the telnet protocol on an inner CallerLine. Bytes are read one at a time from the inner
 * line into `raw_`, decoded into `decoded_` and handed out from `decodedAt_`, while the decoder's
 * owed replies go back through the inner line after each pull or purge. restart() runs on open and
 * close, so each connection starts in data mode with every option off.
 */
#include "line/telnet_line.h"

#include <algorithm>
#include <utility>

namespace quorvan {

TelnetLine::TelnetLine(std::unique_ptr<CallerLine> inner, bool offer)
    : inner_(std::move(inner)), offer_(offer) {
  restart();
}

TelnetLine::~TelnetLine() = default;

void TelnetLine::restart() {
  decoder_.reset();
  dropDecoded();
}

void TelnetLine::dropDecoded() {
  decoded_.clear();
  decodedAt_ = 0;
}

LineOpenResult TelnetLine::open(const LineOptions& options) {
  restart();
  // The offer goes out only when the inner line actually opened; offer() marks its options as
  // requested, so a second offer on the same connection adds nothing.
  const LineOpenResult result = inner_->open(options);
  // Port 0 is a local session: a connection handed over all the same carries nothing.
  if (offer_ && options.comPort != 0 && inner_->isOpen())
    inner_->send(decoder_.offer());
  return result;
}

void TelnetLine::close() {
  inner_->close();
  restart();
}

std::size_t TelnetLine::decodeOneRead(std::size_t limit) {
  raw_.clear();
  // For example, a limit of 8192 reads 512 bytes at most; a limit of 100 reads 100.
  const std::size_t most = std::min(limit, kDecodeChunk);
  while (raw_.size() < most) {
    const std::optional<std::uint8_t> byte = inner_->read();
    if (!byte)
      break;
    raw_.push_back(static_cast<char>(*byte));
  }
  decoder_.decode(raw_, decoded_);
  return raw_.size();
}

void TelnetLine::pull(std::size_t limit) {
  if (decodedAt_ == decoded_.size())
    dropDecoded();
  // A read made only of commands leaves `decoded_` empty, so the loop goes on; 8192 command bytes
  // take sixteen 512-byte reads.
  for (std::size_t taken = 0; decoded_.empty() && taken < limit;) {
    std::size_t n = decodeOneRead(limit - taken);
    if (n == 0)
      break;
    taken += n;
  }
  // Replies go out even when no data was decoded, so negotiation is answered promptly.
  flushReplies();
}

void TelnetLine::flushReplies() {
  std::string replies = decoder_.takeReplies();
  if (!replies.empty())
    inner_->send(replies);
}

void TelnetLine::purge() {
  // What has arrived goes through the protocol, so that a command among it is followed to
  // its end; its data is dropped.
  if (inner_->isOpen() && !inner_->noCarrier()) {
    for (std::size_t taken = 0; taken < kMaxBytesPerPoll;) {
      std::size_t n = decodeOneRead(kMaxBytesPerPoll - taken);
      dropDecoded();
      if (n == 0)
        break;
      taken += n;
    }
    flushReplies();
  }
  // The inner purge comes after decoding, so only bytes not yet taken are flushed.
  inner_->purge();
  dropDecoded();
}

bool TelnetLine::waiting() {
  if (decodedAt_ == decoded_.size())
    pull(kMaxBytesPerPoll);
  inner_->waiting();  // the carrier check: raises the event when it is gone
  // A waiting decoded byte is not reported once carrier loss is raised.
  return decodedAt_ < decoded_.size() && !inner_->carrierLossRaised();
}

std::optional<std::uint8_t> TelnetLine::read() {
  if (decodedAt_ == decoded_.size())
    pull(kMaxBytesPerPoll);
  if (decodedAt_ == decoded_.size())
    return std::nullopt;
  return static_cast<std::uint8_t>(decoded_[decodedAt_++]);
}

void TelnetLine::send(std::string_view bytes) {
  constexpr char kIac = static_cast<char>(TelnetFraming::kIac);
  if (bytes.find(kIac) == std::string_view::npos) {
    inner_->send(bytes);  // nothing to escape
    return;
  }
  std::string escaped;
  escaped.reserve(bytes.size() + bytes.size() / 8);
  for (char c : bytes) {
    escaped += c;
    if (c == kIac)
      escaped += c;
  }
  inner_->send(escaped);
}

}  // namespace quorvan
