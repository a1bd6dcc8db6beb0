// The screen update: the exact bytes of small changes (they show which move and which
// colour change was chosen), and for larger ones and random screens, that replaying the
// bytes on a fresh copy of the old screen gives the wanted one, that no call goes over its
// budget or ends inside an escape sequence, and that no call sends more than redrawing the
// changed rows would.
#include "terminal/screen_update.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "terminal/ansi_parser.h"

namespace quorvan {
namespace {

// Writes text cell by cell from the given column on one row, every byte in the same attribute,
// with no wrap onto the next row.
void putText(LocalScreen& screen, int row, int column, const std::string& text,
             std::uint8_t attr = 0x07) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    screen.putCell(row, column + static_cast<int>(i), static_cast<std::uint8_t>(text[i]), attr);
  }
}

using Setup = void (*)(LocalScreen&);

// Whether every cell of rows top..bottom shows what is wanted there, what is sent for it,
// or, for a blank, a blank on the same background.
bool agree(const LocalScreen& shown, const LocalScreen& wanted, int top, int bottom) {
  for (int r = top; r <= bottom; ++r) {
    for (int c = 1; c <= LocalScreen::kColumns; ++c) {
      const Cell want = wanted.cell(r, c);
      // sentCharacter gives the byte actually sent for a wanted glyph, which can differ: the exact
      // cases send ESC as '<'. A cell showing that form counts as agreeing.
      const Cell sent{sentCharacter(want.ch), want.attr};
      const Cell is = shown.cell(r, c);
      // For blanks only the high nibble, background and blink, is compared, because a blank's
      // foreground never shows. A shown blank in 0x0C thus agrees with a wanted blank in 0x07.
      const bool blankAlike =
          is.ch == ' ' && want.ch == ' ' && (is.attr & 0xF0) == (want.attr & 0xF0);
      if (is != want && is != sent && !blankAlike)
        return false;
    }
  }
  return true;
}

// The boolean form of the local screen test's comparison: image, cursor, attribute and pending
// wrap must all be equal.
bool sameScreens(const LocalScreen& a, const LocalScreen& b) {
  return a.save() == b.save() && a.cursorRow() == b.cursorRow() &&
         a.cursorColumn() == b.cursorColumn() && a.attribute() == b.attribute() &&
         a.wrapPending() == b.wrapPending();
}

// Discards every event; only the parser's state at the end matters.
class NoSink final : public AnsiSink {
 public:
  void print(std::uint8_t) override {}
  void control(std::uint8_t) override {}
  void controlSequence(const ControlSequence&) override {}
};

// Feeds the bytes to a fresh parser and is true when it is not left inside a sequence. This shows
// a call cut short by its budget did not split an escape sequence.
bool endsOutsideASequence(const std::string& bytes) {
  AnsiParser parser;
  NoSink sink;
  for (char c : bytes)
    parser.feed(static_cast<std::uint8_t>(c), sink);
  return !parser.inSequence();
}

// top and bottom bound the rows updated, and bytes is the exact output expected from one call.
struct ExactCase {
  const char* name;
  Setup shown;  // null: blank, cursor top left, grey on black
  Setup wanted;
  int top;
  int bottom;
  std::string bytes;
};

// Each expected string is the cheapest by byte count. ESC[5;10H is 7 bytes, so from the top left
// one absolute move and then the text reaches a cell most cheaply.
const ExactCase kExactCases[] = {
    {"NoChange", nullptr, [](LocalScreen&) {}, 1, 23, ""},
    {"OneCell", nullptr, [](LocalScreen& s) { putText(s, 5, 10, "X"); }, 1, 23, "\x1b[5;10HX"},
    {"OneRun", nullptr, [](LocalScreen& s) { putText(s, 5, 10, "HELLO"); }, 1, 23,
     "\x1b[5;10HHELLO"},
    {"SmallGapIsSentAgain", nullptr,
     [](LocalScreen& s) {
       // AB leaves the cursor at 12. Resending the two blanks at 12-13 costs 2 bytes, less than
       // the 4 of ESC[2C.
       putText(s, 5, 10, "AB");
       putText(s, 5, 14, "CD");
     },
     1, 23, "\x1b[5;10HAB  CD"},
    {"LargeGapIsAMove", nullptr,
     [](LocalScreen& s) {
       // From column 12 to 30 is 18 columns, so ESC[18C costs 5 bytes against 18 blanks.
       putText(s, 5, 10, "AB");
       putText(s, 5, 30, "CD");
     },
     1, 23, "\x1b[5;10HAB\x1b[18CCD"},
    {"GapInAnotherColourIsAMove", [](LocalScreen& s) { putText(s, 5, 13, " ", 0x01); },
     [](LocalScreen& s) {
       putText(s, 5, 10, "AB");
       // Column 13 already shows a blank in 0x01. Resending it would need colour changes, so
       // ESC[2C steps over columns 12 and 13.
       putText(s, 5, 13, " ", 0x01);
       putText(s, 5, 14, "CD");
     },
     1, 23, "\x1b[5;10HAB\x1b[2CCD"},
    {"GapInTheNextRunsColourIsSentAfterTheChange",
     [](LocalScreen& s) { putText(s, 5, 12, "  ", 0x0E); },
     [](LocalScreen& s) {
       putText(s, 5, 10, "AB");
       // The blanks at 12-13 already show in 0x0E, the colour CD needs. One ESC[1;33m after AB
       // therefore covers both the gap and CD.
       putText(s, 5, 12, "  CD", 0x0E);
     },
     1, 23, "\x1b[5;10HAB\x1b[1;33m  CD"},
    {"NextRowColumnOne", nullptr,
     [](LocalScreen& s) {
       putText(s, 5, 10, "AB");
       // From 5,12, CR LF (2 bytes) reaches 6,1, shorter than ESC[6;1H.
       putText(s, 6, 1, "C");
     },
     1, 23, "\x1b[5;10HAB\r\nC"},
    {"NextRowSendsItsFirstCellsAgain", nullptr,
     [](LocalScreen& s) {
       putText(s, 5, 10, "AB");
       // CR LF and two blanks (4 bytes) beat ESC[6;3H (6 bytes).
       putText(s, 6, 3, "C");
     },
     1, 23, "\x1b[5;10HAB\r\n  C"},
    {"TwoRowsDown", nullptr,
     [](LocalScreen& s) {
       putText(s, 5, 10, "AB");
       // CR LF LF (3 bytes) beats ESC[7;1H (6 bytes).
       putText(s, 7, 1, "C");
     },
     1, 23, "\x1b[5;10HAB\r\n\nC"},
    {"HomeIsShort", [](LocalScreen& s) { s.setCursor(10, 10); },
     [](LocalScreen& s) { putText(s, 1, 1, "X"); }, 1, 23, "\x1b[HX"},
    {"CarriageReturnToColumnOne", [](LocalScreen& s) { s.setCursor(5, 30); },
     [](LocalScreen& s) { putText(s, 5, 1, "X"); }, 1, 23, "\rX"},
    {"ColourOnly", [](LocalScreen& s) { putText(s, 5, 10, "X"); },
     [](LocalScreen& s) { putText(s, 5, 10, "X", 0x0E); }, 1, 23, "\x1b[5;10H\x1b[1;33mX"},
    // PC blue background is ANSI 44; PC red foreground is ANSI 31, and bright going off
    // takes a reset.
    {"PcColoursInAnsiOrder", nullptr,
     [](LocalScreen& s) {
       // From 0x07 to 0x1F only bright and the blue background change, giving ESC[1;44m.
       putText(s, 5, 10, "X", 0x1F);
       // 0x1F to 0x04 turns bright off, which takes ESC[0 first, then red as 31 on the default
       // black.
       putText(s, 5, 11, "Y", 0x04);
     },
     1, 23, "\x1b[5;10H\x1b[1;44mX\x1b[0;31mY"},
    {"BlinkOffResets", [](LocalScreen& s) { s.setAttribute(0x87); },
     [](LocalScreen& s) { putText(s, 5, 10, "X"); }, 1, 23, "\x1b[5;10H\x1b[0mX"},
    {"ResetWhenShorterThanTheChanges", [](LocalScreen& s) { s.setAttribute(0x36); },
     [](LocalScreen& s) { putText(s, 5, 10, "X"); }, 1, 23, "\x1b[5;10H\x1b[0mX"},
    {"BlinkOnKeepsTheRest", [](LocalScreen& s) { s.setAttribute(0x1E); },
     [](LocalScreen& s) { putText(s, 5, 10, "X", 0x9E); }, 1, 23, "\x1b[5;10H\x1b[5mX"},
    {"BottomRowLastColumn", nullptr, [](LocalScreen& s) { putText(s, 23, 79, "YZ"); }, 1, 23,
     "\x1b[23;79HYZ"},
    {"NothingPrintedAfterColumn80", nullptr,
     [](LocalScreen& s) {
       // A in column 80 leaves the wrap pending, and the expected bytes then take an absolute move
       // to 23,1 rather than CR LF.
       putText(s, 22, 80, "A");
       putText(s, 23, 1, "B");
     },
     1, 23, "\x1b[22;80HA\x1b[23;1HB"},
    {"NoLineFeedOnTheTextAreasBottomRow", nullptr,
     [](LocalScreen& s) {
       // The screen's own text area is rows 1-23, so a line feed from row 23 would scroll it.
       // Although the update spans rows 1-25, it reaches row 24 with an absolute move instead.
       putText(s, 23, 5, "A");
       putText(s, 24, 1, "B");
     },
     1, 25, "\x1b[23;5HA\x1b[24;1HB"},
    {"PendingWrapAtTheStartTakesAnAbsoluteMove",
     [](LocalScreen& s) {
       s.setCursor(5, 80);
       // Writing x at 5,80 leaves the wrap pending in shown. The expected bytes start with an
       // absolute move rather than a relative one.
       s.write("x");
     },
     [](LocalScreen& s) {
       putText(s, 5, 80, "x");
       putText(s, 6, 1, "B");
     },
     1, 23, "\x1b[6;1HB"},
    {"UpAndOneBackIsABackspace", [](LocalScreen& s) { s.setCursor(10, 20); },
     [](LocalScreen& s) { putText(s, 8, 19, "X"); }, 1, 23, "\x1b[2A\bX"},
    {"BackOnTheSameRow", [](LocalScreen& s) { s.setCursor(5, 30); },
     [](LocalScreen& s) { putText(s, 5, 25, "X"); }, 1, 23, "\x1b[5DX"},
    {"DownKeepsTheColumn", [](LocalScreen& s) { s.setCursor(5, 40); },
     [](LocalScreen& s) { putText(s, 9, 40, "X"); }, 1, 23, "\x1b[4BX"},
    // A blank's foreground never shows: it goes in the colour that is on.
    {"BlankInTheColourThatIsOn",
     [](LocalScreen& s) {
       // Shown has 0x0C on. The wanted blank in 0x07 shares its black background, so it goes as a
       // blank with no colour change, and agree accepts it.
       putText(s, 5, 10, "X", 0x0C);
       s.setAttribute(0x0C);
     },
     [](LocalScreen& s) { putText(s, 5, 10, " ", 0x07); }, 1, 23, "\x1b[5;10H "},
    {"BlankOnAnotherBackgroundTakesIt", [](LocalScreen& s) { putText(s, 5, 10, "X"); },
     [](LocalScreen& s) { putText(s, 5, 10, " ", 0x17); }, 1, 23, "\x1b[5;10H\x1b[44m "},
    // ESC is obeyed, so it goes as its look-alike; the other low glyphs go as they are.
    {"ControlBytesAsLookAlikes", nullptr, [](LocalScreen& s) { putText(s, 5, 10, "\x1b\x01\x0d"); },
     1, 23, "\x1b[5;10H<\x01\x64"},
};

// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const ExactCase& test, std::ostream* out) {
  *out << test.name;
}

class ExactBytes : public testing::TestWithParam<ExactCase> {};

TEST_P(ExactBytes, SendsTheCheapestBytesAndConverges) {
  const ExactCase& test = GetParam();
  LocalScreen old;
  LocalScreen shown;
  LocalScreen replayed;
  LocalScreen wanted;
  // All four start alike. The update call changes shown, as the checks after it require, while old
  // keeps the starting state for the rows outside top..bottom.
  for (LocalScreen* screen : {&old, &shown, &replayed, &wanted}) {
    if (test.shown != nullptr)
      test.shown(*screen);
  }
  test.wanted(wanted);

  // 10000 bytes is more than any case needs, so each case must finish in one call.
  ScreenUpdate update = updateScreen(shown, wanted, test.top, test.bottom, 10000);
  EXPECT_EQ(update.bytes, test.bytes);
  EXPECT_TRUE(update.complete);
  EXPECT_TRUE(agree(shown, wanted, test.top, test.bottom));
  // Replaying the bytes on an untouched copy must give exactly shown. shown therefore records what
  // the bytes do, cursor and attribute included.
  replayed.write(update.bytes);
  EXPECT_TRUE(sameScreens(replayed, shown));
  // Nothing outside the rows was touched (no scroll).
  EXPECT_TRUE(agree(shown, old, 1, test.top - 1));
  EXPECT_TRUE(agree(shown, old, test.bottom + 1, 25));
}

INSTANTIATE_TEST_SUITE_P(ScreenUpdate, ExactBytes, testing::ValuesIn(kExactCases),
                         [](const testing::TestParamInfo<ExactCase>& info) {
                           return std::string(info.param.name);
                         });

// A redraw of every row with a difference: an absolute move to its start, then every
// cell, with a full colour sequence whenever the colour changes.
std::size_t fullRedrawOfChangedRows(const LocalScreen& shown, const LocalScreen& wanted, int top,
                                    int bottom) {
  // Maps the PC colour index (blue 1, green 2, red 4) to the ANSI digit: PC 1 gives '4' and PC 4
  // gives '1'.
  static const char kDigit[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};
  std::size_t bytes = 0;
  // Starting from the colour that is on, a first cell in that colour costs no sequence.
  std::uint8_t attr = shown.attribute();
  for (int r = top; r <= bottom; ++r) {
    // Rows that already agree cost nothing.
    if (agree(shown, wanted, r, r))
      continue;
    bytes += ("\x1b[" + std::to_string(r) + ";1H").size();
    for (int c = 1; c <= LocalScreen::kColumns; ++c) {
      const Cell cell = wanted.cell(r, c);
      if (cell.attr != attr) {
        std::string colour = "\x1b[0";
        if (cell.attr & 0x08)
          colour += ";1";
        if (cell.attr & 0x80)
          colour += ";5";
        // Always the full reset form: 0x1E gives ESC[0;1;33;44, and the + 1 below counts the
        // closing m.
        colour += std::string(";3") + kDigit[cell.attr & 7] + ";4" + kDigit[(cell.attr >> 4) & 7];
        bytes += colour.size() + 1;
        attr = cell.attr;
      }
      // One byte per cell, changed or not.
      bytes += 1;
    }
  }
  return bytes;
}

// Every cell of rows 1-23 gets a letter in 0x1E, so all differ from the blank start and the whole
// area changes.
void paintPlayfield(LocalScreen& screen) {
  for (int r = 1; r <= 23; ++r) {
    for (int c = 1; c <= 80; ++c)
      screen.putCell(r, c, static_cast<std::uint8_t>('a' + (r + c) % 26), 0x1E);
  }
}

TEST(ScreenUpdate, WholeAreaChangedIsSentOnceAndCheaperThanARedraw) {
  LocalScreen shown;
  LocalScreen replayed;
  LocalScreen wanted;
  paintPlayfield(wanted);
  // The redraw cost is taken before the update, because the update changes shown.
  const std::size_t redraw = fullRedrawOfChangedRows(shown, wanted, 1, 23);
  ScreenUpdate update = updateScreen(shown, wanted, 1, 23, 100000);
  EXPECT_TRUE(update.complete);
  EXPECT_LT(update.bytes.size(), redraw);
  replayed.write(update.bytes);
  EXPECT_TRUE(sameScreens(replayed, shown));
  EXPECT_TRUE(agree(replayed, wanted, 1, 25));
  // A second call, once everything agrees, sends nothing.
  EXPECT_TRUE(updateScreen(shown, wanted, 1, 23, 100000).bytes.empty());
}

TEST(ScreenUpdate, ABudgetCutsBetweenCellsAndTheNextCallFinishes) {
  LocalScreen shown;
  LocalScreen replayed;
  LocalScreen wanted;
  paintPlayfield(wanted);
  ScreenUpdate first = updateScreen(shown, wanted, 1, 23, 500);
  EXPECT_FALSE(first.complete);
  EXPECT_LE(first.bytes.size(), 500u);
  // The call stops only when the next cell might not fit, so the total is within
  // kMostBytesForOneCell of 500.
  EXPECT_GT(first.bytes.size(), 500u - kMostBytesForOneCell);
  EXPECT_TRUE(endsOutsideASequence(first.bytes));
  // The top rows are done, the rest untouched.
  EXPECT_TRUE(agree(shown, wanted, 1, 5));
  // Row 23's last cell still shows the starting blank in 0x07.
  EXPECT_EQ(shown.cell(23, 80), (Cell{' ', 0x07}));

  // The next call resumes from shown and finishes what the first left.
  ScreenUpdate second = updateScreen(shown, wanted, 1, 23, 100000);
  EXPECT_TRUE(second.complete);
  replayed.write(first.bytes);
  replayed.write(second.bytes);
  EXPECT_TRUE(sameScreens(replayed, shown));
  EXPECT_TRUE(agree(replayed, wanted, 1, 25));
}

TEST(ScreenUpdate, ABudgetTooSmallForTheFirstCellSendsNothing) {
  LocalScreen shown;
  LocalScreen wanted;
  putText(wanted, 5, 10, "X");
  // ESC[5;10HX needs 8 bytes, more than 5, so nothing is sent and shown stays as it was.
  ScreenUpdate update = updateScreen(shown, wanted, 1, 23, 5);
  EXPECT_EQ(update.bytes, "");
  EXPECT_FALSE(update.complete);
  EXPECT_EQ(shown.cell(5, 10), (Cell{' ', 0x07}));
}

// A random screen, its changed copy, a random cursor, attribute and text area, all made
// from one seed so the old screen can be made again for the replay.
struct RandomPair {
  // Flat images of 25 rows by 80 columns, 2000 cells, indexed (row - 1) * 80 + column - 1.
  ScreenImage old;
  ScreenImage changed;
  int cursorRow;
  int cursorColumn;
  std::uint8_t attr;
  int textBottom;
  int top;
  int bottom;
};

RandomPair makeRandomPair(std::mt19937& random) {
  // Both bounds are inclusive.
  auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  // A few colours, as a game screen has, and now and then any byte at all.
  const std::uint8_t kAttrs[] = {0x07, 0x0F, 0x0E, 0x1E, 0x04, 0x8C, 0x30, 0x87};
  const std::string kChars = " \xDC\xCD\xBA^|<>0123456789abcXYZ\x01\x18\x7F\x9B";
  auto randomCell = [&]() {
    // One cell in 21 takes any byte at all; the rest draw from kChars.
    std::uint8_t ch =
        pick(0, 20) == 0
            ? static_cast<std::uint8_t>(pick(0, 255))
            : static_cast<std::uint8_t>(
                  kChars[static_cast<std::size_t>(pick(0, static_cast<int>(kChars.size()) - 1))]);
    return Cell{ch, kAttrs[pick(0, 7)]};
  };
  RandomPair pair{};
  // Half the rounds start from an all-blank screen in 0x07.
  const bool busy = pick(0, 1) == 0;
  for (Cell& cell : pair.old)
    cell = busy ? randomCell() : Cell{' ', 0x07};
  pair.changed = pair.old;
  // 0 to 60 runs, each starting at any cell. A quarter may reach 200 cells long, the rest up to 8.
  // Within a run each cell is random one time in four. Runs stop at cell 2000 and may cross row
  // ends.
  const int changes = pick(0, 60);
  for (int i = 0; i < changes; ++i) {
    const std::size_t at = static_cast<std::size_t>(pick(0, 1999));
    const int length = pick(1, pick(0, 3) == 0 ? 200 : 8);
    const Cell cell = randomCell();
    for (std::size_t j = at; j < at + static_cast<std::size_t>(length) && j < 2000; ++j)
      pair.changed[j] = pick(0, 3) == 0 ? randomCell() : cell;
  }
  pair.cursorRow = pick(1, 25);
  pair.cursorColumn = pick(1, 80);
  pair.attr = kAttrs[pick(0, 7)];
  // The screen's text area ends on row 23 or 25, which decides where line feeds scroll.
  pair.textBottom = pick(0, 1) == 0 ? 23 : 25;
  pair.top = pick(1, 25);
  // Any span of rows may be updated, a single row included.
  pair.bottom = pick(pair.top, 25);
  return pair;
}

void paint(LocalScreen& screen, const ScreenImage& image) {
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      const Cell& cell = image[static_cast<std::size_t>((r - 1) * 80 + c - 1)];
      screen.putCell(r, c, cell.ch, cell.attr);
    }
  }
}

void makeOld(LocalScreen& screen, const RandomPair& pair, bool wrapPending) {
  paint(screen, pair.old);
  screen.setTextArea(1, pair.textBottom);
  screen.setAttribute(pair.attr);
  // Writing the cell's own character into column 80 leaves the wrap pending without changing the
  // image. The attribute is set to the cell's for the write and put back after.
  if (wrapPending) {
    // A character in column 80 leaves the wrap pending; written as the cell already is.
    const Cell last = screen.cell(pair.cursorRow, 80);
    screen.setAttribute(last.attr);
    screen.setCursor(pair.cursorRow, 80);
    // A character that is sent as another byte, such as ESC, is not written. The cursor then stays
    // at column 80 with no wrap pending.
    if (sentCharacter(last.ch) == last.ch)
      screen.write(std::string(1, static_cast<char>(last.ch)));
    screen.setAttribute(pair.attr);
  } else {
    screen.setCursor(pair.cursorRow, pair.cursorColumn);
  }
}

TEST(ScreenUpdate, RandomScreensConvergeWithinBudgetAndNeverCostMoreThanARedraw) {
  // A fixed seed makes every round repeatable.
  std::mt19937 random(20261214);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const RandomPair pair = makeRandomPair(random);
    // Every fifth round starts with the wrap pending.
    const bool wrapPending = round % 5 == 0;
    // Every third round gets room for everything. The rest get a budget between the most one cell
    // can need and 600, which forces several calls.
    const std::size_t budget = round % 3 == 0 ? 100000
                                              : std::uniform_int_distribution<std::size_t>(
                                                    kMostBytesForOneCell, 600)(random);
    LocalScreen shown;
    LocalScreen replayed;
    LocalScreen wanted;
    makeOld(shown, pair, wrapPending);
    // replayed is built the same way as shown, so replaying every call's bytes must give shown.
    makeOld(replayed, pair, wrapPending);
    paint(wanted, pair.changed);

    bool complete = false;
    // Capped at 2000 calls, so a stalled update fails the test instead of looping.
    for (int call = 0; call < 2000 && !complete; ++call) {
      // Recomputed each call from the current shown. Every call alone must send no more than
      // redrawing the rows that still differ.
      const std::size_t redraw = fullRedrawOfChangedRows(shown, wanted, pair.top, pair.bottom);
      ScreenUpdate update = updateScreen(shown, wanted, pair.top, pair.bottom, budget);
      ASSERT_LE(update.bytes.size(), budget);
      ASSERT_LE(update.bytes.size(), redraw);
      ASSERT_TRUE(endsOutsideASequence(update.bytes));
      // An incomplete call must send something, or the loop could stall.
      ASSERT_TRUE(update.complete || !update.bytes.empty()) << "no progress";
      if (budget == 100000) {
        ASSERT_TRUE(update.complete) << "one call with room for everything finishes";
      }
      replayed.write(update.bytes);
      complete = update.complete;
    }
    ASSERT_TRUE(complete);
    EXPECT_TRUE(sameScreens(replayed, shown));
    EXPECT_TRUE(agree(shown, wanted, pair.top, pair.bottom));
    // The rows outside the area are as they were: nothing scrolled.
    for (int r = 1; r <= 25; ++r) {
      if (r >= pair.top && r <= pair.bottom)
        continue;
      // Rows outside the area must equal the old image cell for cell.
      for (int c = 1; c <= 80; ++c)
        ASSERT_EQ(shown.cell(r, c), pair.old[static_cast<std::size_t>((r - 1) * 80 + c - 1)]);
    }
  }
}

}  // namespace
}  // namespace quorvan
