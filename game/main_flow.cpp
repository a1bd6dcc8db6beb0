// The visit's states with placeholder screens; the game proper replaces them.
#include "game/main_flow.h"

#include <cctype>

#include "display/clear.h"
#include "display/display.h"
#include "door/door_end.h"
#include "door/door_start.h"
#include "door/input.h"
#include "door/session.h"
#include "door/term_detect.h"

namespace quorvan {

namespace {

void show(Session& session, const std::string& text, int row) {
  DisplayArgs args{.text = text, .foreground = 15, .row = row, .column = 1, .lineEnd = 1,
                   .centre = 1, .markers = 1};
  DISPLAY(session, args);
}

std::string ask(Session& session, const std::string& question, int column) {
  for (;;) {
    InputArgs args{.maxLength = 1, .timeout = 300, .echoForeground = 11, .echoBackground = 0,
                   .autoEnter = 1, .prompt = question, .promptForeground = 15,
                   .promptBackground = 0, .promptRow = 8, .promptColumn = column, .echo = 1};
    GETINPUT(session, args);
    std::string answer = session.InputResult;
    for (char& c : answer) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (answer == "Y" || answer == "N") return answer;
  }
}

}  // namespace

void runVisit(Session& session, const std::vector<std::string>& words) {
  session.GameTitle = "Quorvan V1.1a";
  session.TitleSuffix = "";
  session.InactivityLimit = 300;
  session.RipProbe = 1;
  DOORSTART(session, words);
  session.nextConfigLine();
  session.nextConfigLine();
  session.ConfigOpen = false;
  TERMDETECT(session);
  int black = 0;
  CLEARSCR(session, black);
  show(session, "QUORVAN (title screen)", 5);
  PAUSE(session);
  show(session, "Calibrating Screen Speed...", 21);
  CLEARSCR(session, black);
  show(session, "Instructions", 5);
  PAUSE(session);
  for (;;) {
    CLEARSCR(session, black);
    show(session, "Level 1 (placeholder)", 5);
    PAUSE(session);
    if (ask(session, "Accept Another Mission Y/n: ", 25) == "N") break;
  }
  if (ask(session, "Would You Like To See The High Scores: ", 30) == "Y") {
    CLEARSCR(session, black);
    PAUSE(session);
  }
  show(session, "Thanks for playing", 20);
  DOOREND(session, "N");
}

}  // namespace quorvan
