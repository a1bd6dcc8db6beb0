/*
 * Plays the caller's side of the line for a test. Script steps queue in a deque and are taken from
 * the front: keysReady moves past finished waits and empty steps, and read hands out one script
 * byte at a time. Answers from the terminal always go before script keys. Everything the door
 * sends is kept whole in sent_ and drawn on a LocalScreen. Its printable text is also logged in
 * shown_, where a whenShown condition looks only past shownMark_, and shownMark_ moves each time a
 * keys step is fully typed. Once the hang-up step is at the front, it stays there and carrier loss
 * is raised.
 */
#include "test_kit/scripted_caller.h"

#include <algorithm>

#include "terminal/cp437.h"

namespace quorvan::kit {

ScriptedCaller::ScriptedCaller(FakeClock& clock, const CallerTerminal& terminal)
    : clock_(clock), terminal_(terminal) {
  // The text area runs from row 1 to the caller's row count, clamped to 1..LocalScreen::kRows so
  // any count gives a usable screen.
  screen_.setTextArea(1, std::clamp(terminal.rows, 1, LocalScreen::kRows));
}

void ScriptedCaller::addKeys(std::string keys, std::string whenShown) {
  steps_.push_back(
      {.kind = Step::kKeys, .keys = std::move(keys), .whenShown = std::move(whenShown)});
}

void ScriptedCaller::addWait(MonoTime wait) {
  steps_.push_back({.kind = Step::kWait, .wait = wait});
}

void ScriptedCaller::addHangUp() {
  steps_.push_back({.kind = Step::kHangUp});
}

void ScriptedCaller::beginScript() {
  begun_ = true;
  // Text shown before the script began never satisfies a whenShown condition: matching starts from
  // here.
  shownMark_ = shown_.size();
}

bool ScriptedCaller::allKeysRead() const {
  // Wait and hang-up steps have no keys, so they count as read. Popped keys steps were read in
  // full.
  return std::all_of(steps_.begin(), steps_.end(),
                     [](const Step& step) { return step.read == step.keys.size(); });
}

LineOpenResult ScriptedCaller::open(const LineOptions&) {
  open_ = true;
  return lineOpened();
}

bool ScriptedCaller::keysReady() {
  if (!begun_)
    return false;
  while (!steps_.empty()) {
    Step& step = steps_.front();
    // A step is set up once, when it first reaches the front, so a wait's deadline is counted from
    // then rather than from when it was added.
    if (!step.up) {
      step.up = true;
      if (step.kind == Step::kWait) {
        step.until = clock_.monoNow() + step.wait;
        // The door's wait for a key ends when the caller goes on.
        clock_.at(step.until, [] {});
      }
    }
    switch (step.kind) {
      case Step::kKeys:
        // A fully read keys step here can only be an empty one, since read pops a step on its last
        // byte. It falls through to be popped.
        if (step.read == step.keys.size())
          break;
        // The keys are held back until the awaited text appears in what was shown since the mark.
        // An empty condition is met at once.
        return step.whenShown.empty() ||
               shown_.find(step.whenShown, shownMark_) != std::string::npos;
      case Step::kWait:
        if (clock_.monoNow() < step.until)
          return false;
        break;
      case Step::kHangUp:
        // The hang-up step is never popped, so every later call stays hung up and returns false.
        hungUp_ = true;
        return false;
    }
    steps_.pop_front();
  }
  return false;
}

bool ScriptedCaller::waiting() {
  if (!open_)
    return false;
  // Terminal answers count as waiting even before the script begins or after a hang-up.
  if (!answers_.empty())
    return true;
  if (keysReady())
    return true;
  // Carrier loss is raised only on a poll that finds nothing to read, so any answers still queued
  // are read first.
  if (hungUp_)
    raised_ = true;
  return false;
}

std::optional<std::uint8_t> ScriptedCaller::read() {
  if (!open_)
    return std::nullopt;
  if (!answers_.empty()) {
    const auto byte = static_cast<std::uint8_t>(answers_.front());
    answers_.erase(0, 1);
    return byte;
  }
  if (!keysReady())
    return std::nullopt;
  Step& step = steps_.front();
  const auto byte = static_cast<std::uint8_t>(step.keys[step.read++]);
  if (step.read == step.keys.size()) {
    // What the door shows from here on is what the next keys wait for.
    shownMark_ = shown_.size();
    steps_.pop_front();
  }
  return byte;
}

void ScriptedCaller::send(std::string_view bytes) {
  if (!open_)
    return;
  // After the hang-up, nothing more reaches the screen or sent_, and the door's write raises
  // carrier loss.
  if (hungUp_) {
    raised_ = true;
    return;
  }
  sent_ += bytes;
  std::string forScreen;
  for (char raw : bytes) {
    std::optional<std::uint8_t> byte = static_cast<std::uint8_t>(raw);
    // ASCII bytes skip the decoder and are shown directly.
    if (terminal_.utf8 && *byte >= 0x80) {
      // A UTF-8 terminal shows a character where its last byte arrives.
      byte.reset();
      if (auto character = utf8_.take(static_cast<std::uint8_t>(raw)))
        byte = unicodeToCp437(*character).value_or('?');
    }
    if (!byte)
      continue;
    forScreen += static_cast<char>(*byte);
    // The screen takes every byte up to the request before the cursor is read. So a cursor at row
    // 3, column 10 queues ESC[3;10R.
    if (cursorAsked(*byte)) {
      screen_.write(forScreen);
      forScreen.clear();
      // A non-ANSI terminal still draws the request but sends no answer.
      if (terminal_.ansi) {
        answers_ += "\x1b[" + std::to_string(screen_.cursorRow()) + ";" +
                    std::to_string(screen_.cursorColumn()) + "R";
      }
    }
  }
  screen_.write(forScreen);
}

bool ScriptedCaller::cursorAsked(std::uint8_t byte) {
  constexpr std::uint8_t kEscape = 0x1b;
  // The parse state carries across send calls, so a sequence split between two sends is still
  // recognised.
  switch (parse_) {
    case Parse::kText:
      if (byte == kEscape)
        parse_ = Parse::kEscape;
      else if (byte == '\n')
        shown_ += '\n';
      else if (byte >= 32 && byte != 127)
        shown_ += static_cast<char>(byte);
      return false;
    case Parse::kEscape:
      // Only ESC [ opens a sequence. After a lone ESC, the next byte is consumed and not logged.
      parse_ = byte == '[' ? Parse::kSequence : Parse::kText;
      sequence_.clear();
      return false;
    case Parse::kSequence:
      // Bytes outside 0x40-0x7E are collected as the sequence's parameters. The first byte inside
      // that range ends it.
      if (byte < 0x40 || byte > 0x7e) {
        sequence_ += static_cast<char>(byte);
        return false;
      }
      parse_ = Parse::kText;
      // Only exactly ESC[6n asks for the cursor, so ESC[?6n or ESC[06n do not.
      return byte == 'n' && sequence_ == "6";
  }
  return false;
}

}  // namespace quorvan::kit
