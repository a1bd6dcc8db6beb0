// Whole-second delays, banner letters, the local backspace, the file test and the
// operating-system version.
//
// Unlike the PC timer loop these replace, a delay wakes for the carrier check point: a
// BBS front end that hangs up on a door sends SIGTERM and kills it a quarter second
// later, so a five-second pause must not hold the session end back.
#include "display/helpers.h"

#include <array>

#include "display/font8x8.h"
#include "platform/files.h"
#include "platform/signals.h"
#include "session/session.h"

namespace quorvan {

namespace {

// The PC timer ran at 1193182 / 65536 = 18.2065 ticks per second; a delay unit is
// 18 ticks.
constexpr long long kTicksPerSecondTimes10000 = 182065;
constexpr int kTicksPerUnit = 18;

MonoTime delayLength(int seconds) {
  const long long ticks = static_cast<long long>(seconds) * kTicksPerUnit;
  return MonoTime(ticks * 1'000'000'000LL * 10'000LL / kTicksPerSecondTimes10000);
}

}  // namespace

MonoTime delayDuration(int seconds) {
  return seconds > 0 ? delayLength(seconds) : MonoTime{};
}

void delaySeconds(Session& session, int seconds) {
  if (seconds <= 0)
    return;
  Clock& clock = session.platform.clock;
  const MonoTime deadline = clock.monoNow() + delayLength(seconds);
  session.platform.console.present(session.local);
  while (clock.monoNow() < deadline) {
    clock.waitReadable({}, deadline);
    session.runCheckPoint();
    // Hung up while the session is already ending: the front end is about to kill the
    // door, and the wake-up pipe would end every further wait at once.
    if (hangupSignalled())
      return;
  }
}

void delayOrLocalKey(Session& session, int seconds) {
  if (seconds <= 0)
    return;
  Clock& clock = session.platform.clock;
  Console& console = session.platform.console;
  const MonoTime deadline = clock.monoNow() + delayLength(seconds);
  console.present(session.local);
  const std::array<int, 1> fds{console.pollFd()};
  while (clock.monoNow() < deadline) {
    if (console.keyPending()) {
      console.readKey();
      return;
    }
    clock.waitReadable(fds, deadline);
    session.runCheckPoint();
    if (hangupSignalled())
      return;
  }
}

void drawBigText(Session& session, const std::string& text, const std::string& drawingCharacter,
                 int row, int column, int attribute) {
  const auto pen = static_cast<std::uint8_t>(drawingCharacter.empty() ? 0xDB : drawingCharacter[0]);
  const auto attr = static_cast<std::uint8_t>(attribute & 0xFF);
  for (int r = 0; r < 8; ++r) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto code = static_cast<std::uint8_t>(text[i]);
      if (code >= kFont8x8.size())
        continue;  // the font covers 0-127 only
      const std::uint8_t bits = kFont8x8[code][static_cast<std::size_t>(r)];
      for (int b = 0; b < 8; ++b) {
        if ((bits & (0x80 >> b)) != 0) {
          session.local.putCell(row + r, column + 8 * static_cast<int>(i) + b, pen, attr);
        }
      }
    }
  }
}

CellPlace eraseLocalCharacter(Session& session) {
  LocalScreen& screen = session.local;
  int row = screen.cursorRow();
  int column = screen.cursorColumn();
  if (column > 1) {
    --column;
  } else if (row > 1) {
    --row;
    column = LocalScreen::kColumns;
  }
  // The blank keeps the cell's colour, as the teletype service does; it then moves the
  // cursor on by one (to the next row from the last column).
  screen.putCell(row, column, ' ', screen.cell(row, column).attr);
  session.shadow.putCell(row, column, ' ', session.shadow.cell(row, column).attr);
  if (column < LocalScreen::kColumns) {
    screen.setCursor(row, column + 1);
  } else {
    screen.setCursor(row + 1, 1);
  }
  return CellPlace{.row = row, .column = column};
}

bool fileExists(const std::string& name) {
  std::string path = name.substr(0, name.find('\0'));
  if (path.size() > 79)
    path.resize(79);
  if (path.empty())
    return false;
  return canOpenForReading(path);
}

SystemVersion operatingSystemVersion() {
  // There is no DOS underneath; report a version every check accepts.
  return SystemVersion{.major = 6, .minor = 22};
}

}  // namespace quorvan
