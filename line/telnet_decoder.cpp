#include "line/telnet_decoder.h"

#include <utility>

namespace quorvan {

namespace {

constexpr std::uint8_t kCr = '\r';
constexpr std::uint8_t kLf = '\n';
constexpr std::uint8_t kNul = 0;

bool doorSupports(std::uint8_t option) {
  return option == TelnetDecoder::kEcho || option == TelnetDecoder::kSuppressGoAhead ||
         option == TelnetDecoder::kBinary;
}

bool callerSupports(std::uint8_t option) {
  // The caller's ECHO is refused: the door echoes what should be echoed.
  return option == TelnetDecoder::kSuppressGoAhead || option == TelnetDecoder::kBinary;
}

}  // namespace

void TelnetDecoder::decode(std::string_view raw, std::string& data) {
  for (char c : raw) {
    auto byte = static_cast<std::uint8_t>(c);
    switch (framing_.step(byte)) {
      case TelnetFraming::Step::kData:
        takeByte(byte, data);
        break;
      case TelnetFraming::Step::kEscapedFf:
        takeByte(TelnetFraming::kIac, data);
        break;
      case TelnetFraming::Step::kNegotiation:
        ++commands_;
        negotiate(framing_.verb(), framing_.option());
        break;
      case TelnetFraming::Step::kCommandEnd:
        ++commands_;
        break;
      case TelnetFraming::Step::kCommand:
        break;
    }
  }
}

void TelnetDecoder::takeByte(std::uint8_t byte, std::string& data) {
  if (afterCr_) {
    afterCr_ = false;
    if (byte == kNul || byte == kLf)
      return;  // CR NUL and CR LF are the telnet forms of a lone CR
  }
  data.push_back(static_cast<char>(byte));
  afterCr_ = byte == kCr;
}

void TelnetDecoder::negotiate(std::uint8_t verb, std::uint8_t option) {
  switch (verb) {
    case kDo:
    case kDont:
      follow(door_, doorSupports(option), verb == kDo, option, kWill, kWont);
      break;
    case kWill:
    case kWont:
      follow(caller_, callerSupports(option), verb == kWill, option, kDo, kDont);
      break;
    default:
      break;
  }
}

void TelnetDecoder::follow(Sides& side, bool supported, bool enable, std::uint8_t option,
                           std::uint8_t yes, std::uint8_t no) {
  Q& state = side[option];
  if (enable) {
    if (state == Q::kNo) {
      state = supported ? Q::kYes : Q::kNo;
      reply(supported ? yes : no, option);
    } else if (state == Q::kWantNo) {
      state = Q::kNo;  // our refusal answered by an agreement: an error, the option stays off
    } else {
      state = Q::kYes;  // the answer to our request, or a repeat of what holds: no reply
    }
    return;
  }
  if (state == Q::kYes)
    reply(no, option);  // switched off: acknowledged once
  state = Q::kNo;       // an answer to our request, or a repeat: no reply
}

void TelnetDecoder::reply(std::uint8_t verb, std::uint8_t option) {
  replies_ += static_cast<char>(TelnetFraming::kIac);
  replies_ += static_cast<char>(verb);
  replies_ += static_cast<char>(option);
}

std::string TelnetDecoder::offer() {
  std::string request;
  for (std::uint8_t option : {kEcho, kSuppressGoAhead}) {
    if (door_[option] != Q::kNo)
      continue;  // asked already, or in force
    door_[option] = Q::kWantYes;
    request += static_cast<char>(TelnetFraming::kIac);
    request += static_cast<char>(kWill);
    request += static_cast<char>(option);
  }
  return request;
}

std::string TelnetDecoder::takeReplies() {
  return std::exchange(replies_, {});
}

void TelnetDecoder::reset() {
  framing_.reset();
  door_.fill(Q::kNo);
  caller_.fill(Q::kNo);
  replies_.clear();
  afterCr_ = false;
  commands_ = 0;
}

}  // namespace quorvan
