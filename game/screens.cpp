/*
 * Draws the fixed screens through the shared game.out settings: each routine sets colours, row and
 * column on game.out and passes it to the session's output, so whatever one step leaves there
 * (background, markers, position) carries into the next. showTitleScreen turns the banner legend
 * into box characters with boxDrawing, waits for a key, then overlays the control keys.
 * showInstructions and showClosingLines write colour-coded lines from fixed text and from the
 * session's configuration and settings.
 */
#include "game/screens.h"

#include <array>
#include <string_view>

#include "visit/continue_prompt.h"
#include "game/game.h"
#include "game/playfield.h"
#include "session/session.h"

namespace quorvan {

namespace {

// The banner is drawn in this legend and translated to double-line box characters:
// F top left, 7 top right, L bottom left, J bottom right, - horizontal, | vertical,
// E left tee, 3 right tee.
constexpr std::array<std::string_view, 12> kBanner{
    "F------7   |      |   F------7   F------7", "|      |   |      |   |      |   |      |",
    "|      |   |      |   |      |   E------J", "|    7 |   |      |   |      |   |   L7  ",
    "|    L-3   |      |   |      |   |    L7 ", "L------J   L------J   L------J   |     L7",
    "     |      |   F------7   F7     |",       "     |      |   |      |   |L7    |",
    "     L7    FJ   E------3   | L7   |",       "      L7  FJ    |      |   |  L7  |",
    "       L7FJ     |      |   |   L7 |",       "        LJ      |      |   |    L-J",
};

// Each legend character becomes exactly one byte, so a banner row keeps its length and the rows
// stay aligned. Any character outside the legend, spaces included, becomes a blank.
std::string boxDrawing(std::string_view legend) {
  std::string out;
  for (char c : legend) {
    switch (c) {
      case 'F':
        out += '\xC9';
        break;
      case '7':
        out += '\xBB';
        break;
      case 'L':
        out += '\xC8';
        break;
      case 'J':
        out += '\xBC';
        break;
      case '-':
        out += '\xCD';
        break;
      case '|':
        out += '\xBA';
        break;
      case 'E':
        out += '\xCC';
        break;
      case '3':
        out += '\xB9';
        break;
      default:
        out += ' ';
        break;
    }
  }
  return out;
}

const std::string kStars = "  * * * *  ";
// The 29-column bar under the banner.
constexpr std::string_view kTitleBar = "    AN ON-LINE ARCADE GAME   ";
// Row 13 is laid out as stars at columns 1 to 11, this bar at 12 to 40 and stars again from 41 (12
// + 29 = 41), so the bar must stay exactly 29 wide.
static_assert(kTitleBar.size() == 29);

// Sets only the foreground before writing, so row, column and background come from whatever
// game.out already holds.
void piece(Game& game, int foreground, const std::string& text) {
  game.out.foreground = foreground;
  game.out.text = text;
  showText(game.session.output, game.out);
}

}  // namespace

void showTitleScreen(Game& game) {
  Session& session = game.session;
  clearToBlack(game);
  game.out.foreground = 2;
  game.out.markers = false;
  for (std::size_t i = 0; i < kBanner.size(); ++i) {
    // Banner row i goes on screen row i + 1, so the twelve rows fill rows 1 to 12 and leave row 13
    // for the bar.
    showLineAt(game, static_cast<int>(i) + 1, 1, 2, boxDrawing(kBanner[i]));
  }
  game.out.background = 1;
  showLineAt(game, 13, 1, 14, kStars);
  game.out.background = 4;
  showLineAt(game, 13, 12, 15, std::string(kTitleBar));
  game.out.background = 1;
  showLineAt(game, 13, 41, 14, kStars);
  // Background goes back to 0 before the pause, so later output does not inherit the last star
  // strip's background.
  game.out.background = 0;
  pauseForKey(session);

  // Markers are switched back on for the control-key lines, which carry marker characters such as
  // braces.
  game.out.markers = true;
  showLineAt(game, 5, 60, 10, "To Operate Turret:");
  showLineAt(game, 7, 60, 6, "    [{<{] = }Left}");
  showLineAt(game, 8, 60, 6, "    [{>{] = }Right}");
  showLineAt(game, 9, 60, 6, "[{SPACE{] = }Fire}");
  showLineAt(game, 10, 60, 6, "    [{Q{] = }Quit}");
  pauseForKey(session);
}

void showInstructions(Game& game) {
  static const std::array<std::pair<int, std::array<const char*, 2>>, 4> kPairs{{
      {15,
       {"QUORVAN is an arcade-style on-line game that operates at the same play",
        "speed from 2400-115,200 baud."}},
      {10,
       {"In the upper right corner, you are assigned a certain number of each",
        "type of enemy vessel per round."}},
      {13,
       {"In the center of the screen will be a count-down timer, limiting the amount",
        "of time you have to play each level."}},
      {14,
       {"On the left, you'll see your score, and the number of torpedos you have left",
        "for the round."}},
  }};
  game.out.background = 0;
  game.out.row = 1;
  game.out.column = 1;
  // Each pair is two lines in its own colour followed by a blank line: four pairs give eight lines
  // of text, and the closing good-luck line makes nine.
  for (const auto& [foreground, lines] : kPairs) {
    game.out.foreground = foreground;
    for (const char* line : lines) {
      game.out.text = line;
      showLine(game.session.output, game.out);
    }
    showBlankLine(game.session.output, game.out);
  }
  game.out.foreground = 12;
  game.out.text = "** GOOD LUCK, CAPTAIN **";
  showLine(game.session.output, game.out);
  pauseForKey(game.session);
}

void showClosingLines(Game& game) {
  Session& session = game.session;
  // The guillemets frame each closing line with one space inside each mark.
  const std::string open = std::string(1, glyph::kLeftGuillemet) + " ";
  const std::string close = std::string(" ") + glyph::kRightGuillemet;
  game.out.background = 0;
  game.out.row = 20;
  game.out.column = 1;
  piece(game, 15, open);
  piece(game, 9, "Closing ");
  piece(game, 15, session.config.gameTitle);
  piece(game, 9, " and Returning You To: ");
  piece(game, 12, session.config.bbsName);
  game.out.foreground = 15;
  game.out.text = close;
  showLine(session.output, game.out);

  // Only the column is reset for the second line. It relies on showLine having moved game.out to
  // the next row, which puts it on row 21.
  game.out.column = 1;
  piece(game, 15, open);
  piece(game, 6, "For Support Call");
  piece(game, 14, " NARWENDE BBS: " + game.settings.supportPhone + " ");
  piece(game, 6, "2400-14.4k 24 Hours");
  game.out.foreground = 15;
  game.out.text = close;
  showLine(session.output, game.out);
}

}  // namespace quorvan
