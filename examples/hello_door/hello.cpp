// A door built on the kit alone, without the game: it greets the caller by name from the
// drop file, asks one question, shows the status line, says goodbye and hands the caller
// back with the drop file written back.
#include "hello.h"

using namespace quorvan::kit;

const DoorInfo kHelloDoor{.title = "Hello Door",
                          .program = "hello_door",
                          .version = "1.0",
                          .usage =
                              "Usage: hello_door CONFIG [/FD]\n"
                              "  CONFIG  names the drop file, as for the game\n"
                              "  /FD     the caller's connection is standard input and output\n"};

void hello(Door& door) {
  door.say({{"Hello, "},
            {door.callerFirstName(), Colour::kLightRed},
            {", and welcome to "},
            {door.bbsName(), Colour::kLightMagenta},
            {"."}});

  auto answer = door.ask({.prompt = "What is your favourite colour? ",
                          .maxLength = 30,
                          .timeoutSeconds = 60,
                          .promptColour = Colour::kLightCyan,
                          .answerColour = Colour::kWhite});
  if (answer)
    door.say("So it is " + *answer + ".", Colour::kYellow);
  else
    door.say("No answer? Never mind.");

  door.showStatusLine();
  door.finish(Goodbye::kSay);
}
