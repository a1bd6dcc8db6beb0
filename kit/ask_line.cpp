// The editor moves the caller's cursor with backspaces and by writing characters again, so
// it works alike on ANSI and plain terminals; it keeps to one line, where a backspace
// always moves the cursor.
#include "kit/ask_line.h"

#include <algorithm>

#include "display/display.h"
#include "kit/key_wait.h"
#include "visit/read_key.h"

namespace quorvan::kit {

namespace {

class LineEditor {
 public:
  LineEditor(Session& session, const AskLine& ask)
      : output_(session.output),
        ask_(ask),
        maxLength_(static_cast<std::size_t>(
            std::clamp(ask.maxLength, 1, std::max(1, 81 - session.output.column())))) {}

  const std::string& text() const { return text_; }

  // Acts on one key; true when it ends the line.
  bool take(const quorvan::Key& key) {
    using Kind = quorvan::Key::Kind;
    switch (key.kind()) {
      case Kind::kLeft:
        if (cursor_ > 0)
          moveLeft(1);
        return false;
      case Kind::kRight:
        if (cursor_ < text_.size())
          showFromCursor(1);
        return false;
      case Kind::kHome:
        moveLeft(cursor_);
        return false;
      case Kind::kEnd:
        showFromCursor(text_.size() - cursor_);
        return false;
      case Kind::kDelete:
        if (cursor_ < text_.size()) {
          text_.erase(cursor_, 1);
          redrawTail(1);
        }
        return false;
      case Kind::kCharacter:
        return takeCharacter(key.byte());
      default:
        return false;
    }
  }

 private:
  bool takeCharacter(std::uint8_t byte) {
    if (byte == 13)
      return true;
    if ((byte == 8 || byte == 127) && cursor_ > 0) {
      moveLeft(1);
      text_.erase(cursor_, 1);
      redrawTail(1);
    } else if (byte >= 32 && byte < 127) {
      if (text_.size() >= maxLength_) {
        displayText(output_, {.text = "", .bell = true});
        return false;
      }
      text_.insert(cursor_, 1, static_cast<char>(byte));
      showFromCursor(1);
      redrawTail(0);
    }
    return false;
  }

  // Writes `count` characters of the entry from the cursor on; the cursor moves past them.
  void showFromCursor(std::size_t count) {
    const std::string part = text_.substr(cursor_, count);
    if (part.empty())
      return;
    displayText(output_, {.text = ask_.masked ? std::string(part.size(), '*') : part,
                          .foreground = ask_.echoForeground});
    cursor_ += part.size();
  }

  void moveLeft(std::size_t count) {
    if (count == 0)
      return;
    const std::string back(count, '\b');
    output_.send(back);
    output_.writeLocal(back);
    output_.moveTo(output_.row(), std::max(1, output_.column() - static_cast<int>(count)));
    cursor_ -= count;
  }

  // The entry from the cursor to its end written again, `blanks` blanks after it over what
  // it no longer covers, and the cursor back where it was.
  void redrawTail(std::size_t blanks) {
    const std::size_t at = cursor_;
    showFromCursor(text_.size() - cursor_);
    if (blanks > 0)
      displayText(output_, {.text = std::string(blanks, ' ')});
    cursor_ += blanks;
    moveLeft(cursor_ - at);
  }

  CallerOutput& output_;
  const AskLine& ask_;
  std::size_t maxLength_;
  std::string text_;
  std::size_t cursor_ = 0;
};

}  // namespace

std::optional<std::string> askLine(Session& session, const AskLine& ask) {
  setLastText(session, "");
  const KeyWaitLimit limit = keyWaitFromNow(session, ask.timeoutSeconds);
  LineEditor editor(session, ask);
  for (;;) {
    const quorvan::Key key = waitForKey(session, limit);
    if (!key) {
      // The next text starts on a line of its own, not behind the prompt.
      newLines(session.output, 1);
      return std::nullopt;
    }
    if (editor.take(key)) {
      setLastText(session, editor.text());
      newLines(session.output, 1);
      return editor.text();
    }
  }
}

}  // namespace quorvan::kit
