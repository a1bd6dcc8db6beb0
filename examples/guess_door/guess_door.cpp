/*
 * The guess door's visit: a welcome, then a menu loop that plays a round, shows the instructions
 * file or the score table, or ends the visit. A round is refused when the caller has less than
 * kSecondsForARound left. Its points go to saveScore, which takes the shared lock and rewrites the
 * table only for a new personal best; tellSaved reports the placing it returns. Every read or save
 * problem is both said to the caller and written to the error log with its reason.
 */
#include "guess_door.h"

#include <string>

using namespace quorvan::kit;

// The door's title, program name, version and usage, handed to the kit by main and by every test's
// run.
const DoorInfo kGuessDoor{.title = "Guess the Number",
                          .program = "guess_door",
                          .version = "1.0",
                          .usage =
                              "Usage: guess_door CONFIG [/FD]\n"
                              "  CONFIG  names the drop file; its fifth line, when there is\n"
                              "          one, the instructions file\n"
                              "  /FD     the caller's connection is standard input and output\n"};

namespace {

void showInstructions(Door& door) {
  const std::vector<std::string>& settings = door.configurationLines();
  // The first configuration line wins when there is one and it is not empty. No lines, or an empty
  // first line, falls back to the data directory, e.g. "<data>/guess_door.txt".
  const std::string path = !settings.empty() && !settings.front().empty()
                               ? settings.front()
                               : door.dataDirectory() + "/" + kInstructionsFileName;
  door.say("");
  // A false result is told to the caller and logged with the path tried, so the sysop sees which
  // file was looked for.
  if (!door.showFile(path)) {
    door.say("Sorry, the instructions cannot be read just now.", Colour::kLightRed);
    door.logError("the instructions cannot be read: " + path);
  }
}

void showScores(Door& door) {
  door.say("");
  // A missing score file comes back as an empty table, not as a fault. Only an unreadable one has
  // no table, so the two cases below stay apart.
  const ScoreRead read = readScores(door.dataDirectory());
  if (!read.table) {
    door.say("Sorry, the scores cannot be read just now.", Colour::kLightRed);
    door.logError("the scores cannot be read: " + read.problem);
    return;
  }
  if (read.table->empty()) {
    door.say("No scores yet: be the first!", Colour::kLightCyan);
    return;
  }
  door.say("The best guessers", Colour::kWhite);
  int place = 0;
  for (const ScoreEntry& entry : *read.table) {
    // Right-aligns the place in four columns: place 1 gives "1. " (three characters), padded to "
    // 1. "; place 10 gives "10. ", which needs no padding.
    std::string placeText = std::to_string(++place) + ". ";
    placeText.insert(0, 4 - placeText.size(), ' ');
    // Points are right-aligned the same way: 70 becomes "  70".
    std::string pointsText = std::to_string(entry.score);
    pointsText.insert(0, 4 - pointsText.size(), ' ');
    // The name is the callers' own text: said, never taken for colour markers.
    door.say({{placeText, Colour::kYellow},
              {entry.name, Colour::kWhite},
              {std::string(entry.name.size() < 40 ? 42 - entry.name.size() : 2, ' ')},
              {pointsText, Colour::kLightGreen}});
  }
}

void tellSaved(Door& door, const Recorded& recorded, int points) {
  // kBestStands reports recorded.best, the score already in the table, not the points just won.
  switch (recorded.placing) {
    case Placing::kNewBest:
      door.say("Your best yet: " + std::to_string(points) + " points are in the table.",
               Colour::kLightGreen);
      break;
    case Placing::kBestStands:
      door.say("Your best stays at " + std::to_string(recorded.best) + " points.");
      break;
    case Placing::kOutOfTable:
      door.say("Not quite enough for the best ten this time.");
      break;
  }
}

void play(Door& door, const GuessSetup& setup) {
  // Checked before playRound, so no number is picked for a refused round. With 2 minutes left, 120
  // < 180 and the round is refused.
  if (door.timeLeft().seconds < kSecondsForARound) {
    door.say("");
    door.say("You have less than " + std::to_string(kSecondsForARound / 60) +
                 " minutes left today: too little for a round.",
             Colour::kLightRed);
    return;
  }
  // No points (lost or timed out) means saveScore is never called, so no score file is created.
  const std::optional<int> points = playRound(door, setup.pick);
  if (!points)
    return;
  const std::string name = door.callerName();
  // Waits on the lock with setup.lockWait. The raw caller name is passed; safeScoreName is applied
  // only for the log line below, so the log names the caller as the table stores them.
  const ScoreSave saved = saveScore(door.dataDirectory(), name, *points, setup.lockWait);
  if (saved.recorded) {
    tellSaved(door, *saved.recorded, *points);
    return;
  }
  // Never lost without a word: the caller is told and the sysop can see why.
  door.say("Sorry, your score could not be saved. The sysop can see why in the log.",
           Colour::kLightRed);
  door.logError("the score of " + std::to_string(*points) + " for " + safeScoreName(name) +
                " was not saved: " + saved.problem);
}

}  // namespace

Visit guessVisit(GuessSetup setup) {
  // The setup is moved into the visit, so its picker and lock wait live as long as the visit does.
  return [setup = std::move(setup)](Door& door) {
    door.say({{"Welcome to "},
              {"Guess the Number", Colour::kYellow},
              {", "},
              {door.callerFirstName(), Colour::kWhite},
              {"."}});
    const Menu menu{.title = "Guess the Number",
                    .items = {{'P', "Play a round"},
                              {'I', "Instructions"},
                              {'S', "Scores"},
                              {'Q', "Quit to " + door.bbsName()}}};
    for (;;) {
      door.say("");
      switch (door.menu(menu)) {
        case 'P':
          play(door, setup);
          break;
        case 'I':
          showInstructions(door);
          break;
        case 'S':
          showScores(door);
          break;
        default:
          door.finish(Goodbye::kSay);
      }
    }
  };
}
