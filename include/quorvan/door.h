#pragma once
// The door object a visit talks through: lines, questions, the pause, status line and end.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quorvan/colour.h"

namespace quorvan::kit {

// How a visit ends: with the goodbye lines (the door's title and the BBS's name), or
// without them. Either way the drop file is written back and the caller stays on line.
enum class Goodbye { kSay, kSkip };

// One piece of a line, in its own colour.
struct Span {
  std::string text{};
  Colour colour = Colour::kLightGrey;
};

// A question the caller answers with a line of text.
struct Question {
  std::string prompt{};
  int maxLength = 40;       // the most characters the caller may type (at least 1)
  int timeoutSeconds = 60;  // no answer by then is no answer; 0 waits on
  Colour promptColour = Colour::kLightCyan;
  Colour answerColour = Colour::kWhite;
};

class Door {
 public:
  class Impl;  // the visit the door runs in: defined inside the kit
  explicit Door(Impl& impl) : impl_(&impl) {}
  Door(const Door&) = delete;
  Door& operator=(const Door&) = delete;

  // The caller's first name, full name and the BBS's name as the drop file and the
  // configuration file give them, made safe for any terminal: control characters left
  // out, code page 437's accented letters as their plain look-alikes.
  std::string callerFirstName() const;
  std::string callerName() const;
  std::string bbsName() const;

  // One line, shown exactly as written (control characters are left out) and ended.
  void say(std::string_view text, Colour colour = Colour::kLightGrey);
  void say(const std::vector<Span>& spans);
  // One line of the door's own text in which the colour markers are translated: a run
  // between two equal markers takes the marker's colour (^ light red, | light magenta,
  // { yellow, } white, ~ light blue, @ light cyan, ` light green; a * before the first
  // marker dims it, a % makes it blink). Never put a caller's text here: say() shows it.
  void sayWithMarkers(std::string_view text, Colour colour = Colour::kLightGrey);

  // Shows the prompt and reads the caller's line; nothing when the time ran out.
  std::optional<std::string> ask(const Question& question);
  // "Press (ENTER) to Continue", and waits for it.
  void pause();
  // Brings the sysop's status line (rows 24 and 25 of the local screen) up to date.
  void showStatusLine();
  // Ends the visit: the drop file written back, the caller handed back to the BBS. The
  // kit unwinds the door's code to get there (as a hang-up or the time limit does), so a
  // catch (...) in the door must throw on what it caught.
  [[noreturn]] void finish(Goodbye goodbye = Goodbye::kSay);

 private:
  Impl* impl_;
};

}  // namespace quorvan::kit
