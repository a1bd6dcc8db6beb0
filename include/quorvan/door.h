#pragma once
// The door object a visit talks through: lines, questions, keys, the screen, the caller's
// facts, files, menus, the door's own files and settings, the status line and the end.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quorvan/colour.h"
#include "quorvan/keypress.h"

namespace quorvan::kit {

// How a visit ends: with the goodbye lines (the door's title and the BBS's name), or
// without them. Either way the drop file is written back and the caller stays on line.
enum class Goodbye { kSay, kSkip };

// One piece of a line, in its own colour.
struct Span {
  std::string text{};
  Colour colour = Colour::kLightGrey;
  Colour background = Colour::kBlack;  // the eight dark colours (a light one shows dark)
};

// A question the caller answers with a line of text.
struct Question {
  std::string prompt{};
  int maxLength = 40;       // the most characters the caller may type (at least 1)
  int timeoutSeconds = 60;  // no answer by then is no answer; 0 waits on
  Colour promptColour = Colour::kLightCyan;
  Colour answerColour = Colour::kWhite;
  bool masked = false;  // each character typed shows as '*' (a password)
};

// What the caller's terminal takes.
struct Terminal {
  bool ansi = false;    // cursor placing and colour
  bool colour = false;  // the same as ansi: a door's text is coloured where it can be placed
  bool utf8 = false;    // text goes as UTF-8 (else code page 437, byte for byte)
  int rows = 24;        // as the drop file gives the page length, else 24
};

// The caller's time left in the visit.
struct TimeLeft {
  int minutes = 0;
  int seconds = 0;  // all of it, in seconds
};

// One choice of a menu: the key that chooses it and what it says.
struct MenuItem {
  char key = 0;
  std::string text{};
};
struct Menu {
  std::string title{};
  std::vector<MenuItem> items{};
  std::string prompt = "Your choice? ";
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
  std::string callerAlias() const;  // the drop file's alias (handle), "" when it has none
  std::int32_t securityLevel() const;
  int node() const;
  TimeLeft timeLeft() const;
  Terminal terminal() const;

  // One line, shown exactly as written (control characters are left out) and ended.
  void say(std::string_view text, Colour colour = Colour::kLightGrey);
  void say(const std::vector<Span>& spans);
  // One line of the door's own text in which the colour markers are translated: a run
  // between two equal markers takes the marker's colour (^ light red, | light magenta,
  // { yellow, } white, ~ light blue, @ light cyan, ` light green; a * before the first
  // marker dims it, a % makes it blink). Never put a caller's text here: say() shows it.
  void sayWithMarkers(std::string_view text, Colour colour = Colour::kLightGrey);
  // Text at the cursor, the line left open (the next text follows on it).
  void write(std::string_view text, Colour colour = Colour::kLightGrey,
             Colour background = Colour::kBlack);

  // The caller's screen cleared, the cursor at its top left.
  void clearScreen();
  // The cursor to `row`, `column` (from 1, 1) on an ANSI terminal; a plain one cannot.
  void placeCursor(int row, int column);

  // A file of the door's: text with the colour markers of sayWithMarkers, or ANSI art
  // (a file with escape sequences goes as it is to an ANSI terminal, without them to a
  // plain one). After a screenful at the caller's rows, "More (Y/n)? " waits for a key; N
  // stops the showing. False when the file cannot be read.
  bool showFile(const std::string& path);

  // Shows the prompt and reads the caller's line; nothing when the time ran out.
  // The caller's arrows, Home, End, Delete and backspace edit the line.
  std::optional<std::string> ask(const Question& question);
  // The next key the caller presses, nothing when `timeoutSeconds` passed first (0 waits
  // on). Keys typed ahead come one per call.
  std::optional<Keypress> readKey(int timeoutSeconds = 60);
  // The title, each item as "(K) text", the prompt; the key of the item chosen (a letter in
  // either case chooses it), returned as the item has it.
  char menu(const Menu& menu);
  // "Press (ENTER) to Continue" on a line of its own, and waits for ENTER.
  void pause();

  // Where the door keeps its files: QUORVAN_DATA when the door starts, else the working
  // directory. Every node of the BBS shares it.
  std::string dataDirectory() const;
  // One line in the door's error log (JAMBRL.ERR in the data directory) and the system
  // log, with the date and time.
  void logError(std::string_view text);
  // The configuration file's lines after the kit's own four (its first line, the drop
  // file's path, alone when it is the drop file itself): the door's own settings.
  const std::vector<std::string>& configurationLines();
  // The caller pages the sysop: the sysop's console beeps.
  void pageSysop();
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
