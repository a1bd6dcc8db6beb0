// A door built on the kit alone, without the game: it greets the caller by name from the
// drop file, asks one question with line input, shows the status line, says goodbye and
// hands the caller back with the drop file written back.
//
//   hello_door door.cfg /FD      (door.cfg names the drop file, as for the game)
#include <quorvan/kit.h>

using namespace quorvan;

namespace {

void say(Session& session, const std::string& text, int colour) {
  DisplayArgs line{.text = text, .foreground = colour, .lineEnd = true, .markers = true};
  displayText(session.output, line);
}

void visit(Session& session, const std::vector<std::string>& words) {
  session.config.gameTitle = "Hello Door";
  startDoor(session, words, dropFileFormats());
  say(session,
      "Hello, ^" + printableName(session.caller.firstName) + "^, and welcome to |" +
          session.config.bbsName + "|.",
      7);

  InputArgs question{.maxLength = 30,
                     .timeout = 60,
                     .echoForeground = 15,
                     .prompt = "What is your favourite colour? ",
                     .promptForeground = 11};
  LineEntry answer = inputLine(session, question);
  if (answer.timedOut)
    say(session, "No answer? Never mind.", 7);
  else
    say(session, "So it is " + answer.text + ".", 14);

  drawStatusLine(session);
  endDoor(session, "Y");
}

}  // namespace

int main(int argc, char** argv) {
  return runDoor(argc, argv, visit,
                 {.name = "hello_door",
                  .version = "1.0",
                  .usage = "Usage: hello_door CONFIG [/FD]\n"
                           "  CONFIG  names the drop file, as for the game\n"
                           "  /FD     the caller's connection is standard input and output\n"});
}
