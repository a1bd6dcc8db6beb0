#include "door/charset_probe.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "door/carrier.h"
#include "door/visit_wait.h"
#include "session/session.h"

namespace quorvan {

namespace {

// How long the terminal has to answer both questions.
constexpr std::chrono::seconds kAnswerWait{2};
// U+2550, a double horizontal line: one column on a UTF-8 terminal, three on a code page
// 437 one (whose glyphs for E2 95 90 are three).
constexpr std::string_view kProbeCharacter = "\xe2\x95\x90";
constexpr int kProbeBytes = 3;
constexpr std::string_view kWhereIsTheCursor = "\x1b[6n";

struct CursorPlace {
  int row = 0;
  int column = 0;
};

// ESC [ row ; column R, taken a byte at a time; anything else in between is dropped.
class CursorReportReader {
 public:
  std::optional<CursorPlace> take(std::uint8_t byte) {
    if (byte == 0x1b) {
      state_ = State::kEscape;
      return std::nullopt;
    }
    const bool digit = byte >= '0' && byte <= '9';
    switch (state_) {
      case State::kIdle:
        break;
      case State::kEscape:
        state_ = byte == '[' ? State::kRow : State::kIdle;
        place_ = CursorPlace{};
        break;
      case State::kRow:
        if (digit)
          addDigit(place_.row, byte);
        else
          state_ = byte == ';' ? State::kColumn : State::kIdle;
        break;
      case State::kColumn:
        if (digit) {
          addDigit(place_.column, byte);
          break;
        }
        state_ = State::kIdle;
        if (byte == 'R')
          return place_;
        break;
    }
    return std::nullopt;
  }

 private:
  enum class State { kIdle, kEscape, kRow, kColumn };

  static void addDigit(int& number, std::uint8_t digit) {
    number = std::min(number * 10 + (digit - '0'), 9999);
  }

  State state_ = State::kIdle;
  CursorPlace place_;
};

// The next cursor report from the caller's terminal, waiting for it up to `deadline`.
std::optional<CursorPlace> readCursorReport(Session& session, CursorReportReader& reader,
                                            MonoTime deadline) {
  SerialLine& line = session.platform.serial;
  Clock& clock = session.platform.clock;
  for (;;) {
    while (line.waiting()) {
      if (auto place = reader.take(line.read()))
        return place;
    }
    checkPoint(session);
    if (clock.monoNow() >= deadline)
      return std::nullopt;
    waitOnce(session, deadline, {.callerLine = true});
  }
}

std::string placeCursor(CursorPlace place) {
  return "\x1b[" + std::to_string(place.row) + ";" + std::to_string(place.column) + "f";
}

bool probeForUtf8(Session& session) {
  session.platform.serial.purge();
  const MonoTime deadline = session.platform.clock.monoNow() + kAnswerWait;
  session.output.send(std::string(kWhereIsTheCursor) + std::string(kProbeCharacter) +
                      std::string(kWhereIsTheCursor));
  CursorReportReader reader;
  const std::optional<CursorPlace> before = readCursorReport(session, reader, deadline);
  if (!before)
    return false;
  const std::optional<CursorPlace> after = readCursorReport(session, reader, deadline);
  const bool oneColumn = after && after->row == before->row && after->column == before->column + 1;
  // Back to where the probe began, over the cells it drew, and back again.
  const int drawn = oneColumn ? 1 : kProbeBytes;
  session.output.send(placeCursor(*before) + std::string(static_cast<std::size_t>(drawn), ' ') +
                      placeCursor(*before));
  session.platform.serial.purge();
  return oneColumn;
}

}  // namespace

void chooseCharacterSet(Session& session) {
  session.input.utf8.reset();
  if (session.config.utf8) {
    session.caller.utf8 = *session.config.utf8;
    return;
  }
  session.caller.utf8 = !session.caller.localMode && session.caller.ansiOn && probeForUtf8(session);
}

}  // namespace quorvan
