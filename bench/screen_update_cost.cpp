// What a screen update costs on the line and in time, against redrawing the changed rows:
// for frame changes of the game's kind drawn here (the turret moving, a vessel moving a
// column, the timer ticking), and for the frames of real play (the real clock, 75 ms a
// frame; 200 frames by default), taken one frame apart and four frames apart (what a
// backed-up line sends instead of the three frames it skips).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/game_bench_rig.h"
#include "display/display.h"
#include "dropformats/caller_record.h"
#include "game/playfield.h"
#include "terminal/local_screen.h"
#include "terminal/screen_update.h"

namespace {

using namespace quorvan;

constexpr int kTop = 1;
constexpr int kBottom = 23;

void show(LocalScreen& screen, const ScreenImage& image) {
  for (int r = 1; r <= LocalScreen::kRows; ++r) {
    for (int c = 1; c <= LocalScreen::kColumns; ++c) {
      const Cell& cell = image[static_cast<std::size_t>((r - 1) * 80 + c - 1)];
      screen.putCell(r, c, cell.ch, cell.attr);
    }
  }
  screen.setCursor(1, 1);
  screen.setAttribute(0x07);  // the game's output ends every text with ESC[0m
}

// Every row with a difference sent whole: a move to its start, every cell, and a full
// colour sequence whenever the colour changes.
std::size_t redrawOfChangedRows(const ScreenImage& from, const ScreenImage& to) {
  static const char kDigit[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};
  std::size_t bytes = 0;
  std::uint8_t attr = 0x07;
  for (int r = kTop; r <= kBottom; ++r) {
    const std::size_t start = static_cast<std::size_t>((r - 1) * 80);
    bool changed = false;
    for (std::size_t i = start; i < start + 80; ++i)
      changed = changed || from[i] != to[i];
    if (!changed)
      continue;
    bytes += ("\x1b[" + std::to_string(r) + ";1H").size();
    for (std::size_t i = start; i < start + 80; ++i) {
      if (to[i].attr != attr) {
        attr = to[i].attr;
        std::string colour = "\x1b[0";
        if (attr & 0x08)
          colour += ";1";
        if (attr & 0x80)
          colour += ";5";
        colour += std::string(";3") + kDigit[attr & 7] + ";4" + kDigit[(attr >> 4) & 7] + "m";
        bytes += colour.size();
      }
      ++bytes;
    }
  }
  return bytes;
}

// Text as the game sends it: placed, coloured through its markers, then the colour reset.
std::string gameText(int row, int column, int foreground, const std::string& text) {
  static CallerRecord caller = [] {
    CallerRecord record;
    record.ansiOn = true;
    record.colourOn = true;
    return record;
  }();
  MarkedText forms = translateMarkers(caller, text, MarkerOptions{.foreground = foreground});
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "f" + forms.coloured +
         "\x1b[0m";
}

struct Change {
  const char* name;
  std::string bytes;  // what the game sends for it
};

struct Figures {
  std::size_t update = 0;
  std::size_t redraw = 0;
  double microseconds = 0;
};

// The update from `from` to `to`, and the time per call over calls in both directions.
Figures measure(const ScreenImage& from, const ScreenImage& to, int calls) {
  LocalScreen shown;
  LocalScreen wanted;
  LocalScreen back;
  show(shown, from);
  show(wanted, to);
  show(back, from);
  Figures figures;
  figures.update = updateScreen(shown, wanted, kTop, kBottom, 1 << 20).bytes.size();
  figures.redraw = redrawOfChangedRows(from, to);
  std::size_t sink = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) {
    sink += updateScreen(shown, back, kTop, kBottom, 1 << 20).bytes.size();
    sink += updateScreen(shown, wanted, kTop, kBottom, 1 << 20).bytes.size();
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  figures.microseconds = std::chrono::duration<double, std::micro>(elapsed).count() / (2.0 * calls);
  if (sink == 0 && calls > 0 && figures.update > 0)
    std::printf("(no bytes?)\n");
  return figures;
}

void drawnChanges() {
  // The playfield at a moment of play: status rows, title bar, a vessel, the ground and
  // the turret on it.
  LocalScreen base;
  base.setTextArea(1, 23);
  base.write(gameText(1, 3, 11, "Score:") + gameText(1, 9, 14, "1250") +
             gameText(1, 16, 12, "Torpedos:") + gameText(1, 25, 15, "17 ") +
             gameText(1, 30, 6, "Time:") + gameText(1, 35, 15, "59 ") + gameText(2, 47, 15, "3") +
             gameText(2, 59, 15, "2") + gameText(2, 72, 15, "1"));
  base.write(gameText(3, 1, 14, "  * * * * ") +
             gameText(3, 11, 0, "          QUORVAN  -  AN ARCADE DOOR    ") +
             gameText(3, 70, 14, " * * * *  "));
  base.write(gameText(6, 30, 7, vesselGlyph(2, 2)));
  base.write(gameText(23, 1, 15, std::string(79, glyph::kLowerHalf)));
  base.write(gameText(23, 36, 7, armedTurret()));
  const ScreenImage before = base.save();

  const Change changes[] = {
      {"turret moves a column", gameText(23, 37, 7, armedTurret())},
      {"vessel moves a column",
       gameText(6, 30, 7, vesselBlank(2)) + gameText(6, 31, 7, vesselGlyph(2, 2))},
      {"timer ticks", gameText(1, 35, 15, "58 ")},
      {"torpedo climbs two rows", gameText(20, 41, 7, torpedoGlyph()) + gameText(22, 41, 7, " ")},
  };
  std::printf("drawn frame changes (rows %d-%d):\n", kTop, kBottom);
  std::printf("  %-28s %8s %8s %8s %10s\n", "change", "update", "redraw", "game", "us/call");
  std::string all;
  for (const Change& change : changes) {
    LocalScreen after;
    show(after, before);
    after.write(change.bytes);
    all += change.bytes;
    const Figures f = measure(before, after.save(), 20000);
    std::printf("  %-28s %8zu %8zu %8zu %10.2f\n", change.name, f.update, f.redraw,
                change.bytes.size(), f.microseconds);
  }
  LocalScreen after;
  show(after, before);
  after.write(all);
  const Figures f = measure(before, after.save(), 20000);
  std::printf("  %-28s %8zu %8zu %8zu %10.2f\n", "all four in one frame", f.update, f.redraw,
              all.size(), f.microseconds);
  const Figures none = measure(before, before, 20000);
  std::printf("  %-28s %8zu %8zu %8d %10.2f\n", "nothing changed", none.update, none.redraw, 0,
              none.microseconds);
}

void playedFrames(int frames) {
  bench::BenchDoor door;
  std::vector<ScreenImage> screens;
  std::vector<std::size_t> sent;
  startNewGame(door.game);
  setUpLevel(door.game);
  screens.push_back(door.session.output.shadow().save());
  sent.push_back(door.line.sent);
  for (int i = 0; i < frames; ++i) {
    FrameResult result = playFrame(door.game);
    if (result == FrameResult::kLevelWon) {
      setUpLevel(door.game);
    } else if (result == FrameResult::kGameOver) {
      startNewGame(door.game);
      setUpLevel(door.game);
    }
    screens.push_back(door.session.output.shadow().save());
    sent.push_back(door.line.sent);
  }
  std::printf("played frames (%d on the real clock):\n", frames);
  std::printf("  %-28s %8s %8s %8s %10s\n", "frames apart", "update", "redraw", "game", "us/call");
  for (int apart : {1, 4}) {
    std::vector<double> update;
    std::vector<double> redraw;
    std::vector<double> game;
    std::vector<double> micros;
    for (std::size_t i = 0; i + static_cast<std::size_t>(apart) < screens.size(); ++i) {
      const std::size_t j = i + static_cast<std::size_t>(apart);
      const Figures f = measure(screens[i], screens[j], 200);
      update.push_back(static_cast<double>(f.update));
      redraw.push_back(static_cast<double>(f.redraw));
      game.push_back(static_cast<double>(sent[j] - sent[i]));
      micros.push_back(f.microseconds);
    }
    auto mean = [](const std::vector<double>& values) {
      double sum = 0;
      for (double v : values)
        sum += v;
      return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
    };
    std::printf("  %-28s %8.1f %8.1f %8.1f %10.2f   (mean of %zu pairs)\n",
                (std::to_string(apart) + " apart, mean").c_str(), mean(update), mean(redraw),
                mean(game), mean(micros), update.size());
    std::printf("  %-28s %8.0f %8.0f %8.0f %10.2f\n",
                (std::to_string(apart) + " apart, 99th percentile").c_str(),
                bench::percentile(update, 0.99), bench::percentile(redraw, 0.99),
                bench::percentile(game, 0.99), bench::percentile(micros, 0.99));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 200;
  drawnChanges();
  if (frames > 0)
    playedFrames(frames);
  return 0;
}
