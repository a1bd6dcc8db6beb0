#pragma once
// The caller a test kit visit talks to: the caller's line, following a script of keys,
// waits and a hang-up, with the caller's terminal at its other end. The terminal shows what
// the door sends on a screen of its own (code page 437 cells; a UTF-8 caller's text is
// decoded first, so the screen counts a character as one column only where a UTF-8
// terminal does) and, when it is an ANSI terminal, answers ESC [6n with its cursor's place.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "line/caller_line.h"
#include "terminal/local_screen.h"
#include "terminal/utf8_decoder.h"
#include "testing/fake_clock.h"

namespace quorvan::kit {

struct CallerTerminal {
  bool ansi = true;   // answers where its cursor is
  bool utf8 = false;  // decodes what it is sent as UTF-8
  int rows = 25;      // 1 to 25
};

class ScriptedCaller final : public CallerLine {
 public:
  ScriptedCaller(FakeClock& clock, const CallerTerminal& terminal);

  // The script, in order.
  void addKeys(std::string keys, std::string whenShown = {});
  void addWait(MonoTime wait);
  void addHangUp();
  // The door's own part began: the script's keys may come from now on. Until then only
  // the terminal's answers arrive (a door's start clears keys typed ahead).
  void beginScript();

  bool scriptBegun() const { return begun_; }
  // No key of the script is left unread.
  bool allKeysRead() const;
  bool hungUp() const { return hungUp_; }
  const LocalScreen& screen() const { return screen_; }
  const std::string& shown() const { return shown_; }
  const std::string& sent() const { return sent_; }

  LineOpenResult open(const LineOptions& options) override;
  void close() override { open_ = false; }
  bool isOpen() const override { return open_; }
  // The script's keys are typed as the door reads them, so none of them is ever waiting to
  // be cleared away: only the terminal's answers go.
  void purge() override { answers_.clear(); }
  bool waiting() override;
  std::optional<std::uint8_t> read() override;
  bool noCarrier() override { return open_ && hungUp_; }
  void send(std::string_view bytes) override;
  bool carrierLossRaised() const override { return raised_; }
  int pollFd() const override { return -1; }
  std::optional<std::size_t> queuedBytes() const override { return std::nullopt; }

 private:
  struct Step {
    enum Kind { kKeys, kWait, kHangUp } kind = kKeys;
    std::string keys{};
    std::size_t read = 0;  // of the keys
    std::string whenShown{};
    MonoTime wait{};
    bool up = false;  // the step is the caller's next
    MonoTime until{};
  };

  // Moves past the steps that are done, bringing up the next; true while keys are ready.
  bool keysReady();
  // The terminal takes one byte as its character set gives it; true when that byte ended a
  // request for the cursor's place.
  bool cursorAsked(std::uint8_t byte);

  FakeClock& clock_;
  CallerTerminal terminal_;
  std::deque<Step> steps_;
  bool begun_ = false;
  bool open_ = false;
  bool hungUp_ = false;
  bool raised_ = false;
  std::string answers_;
  LocalScreen screen_;
  Utf8Decoder utf8_;
  std::string sent_;
  std::string shown_;
  std::size_t shownMark_ = 0;  // how much was shown when the caller last finished typing
  enum class Parse { kText, kEscape, kSequence } parse_ = Parse::kText;
  std::string sequence_;  // the escape sequence's bytes after ESC [
};

}  // namespace quorvan::kit
