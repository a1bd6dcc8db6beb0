// The door object's calls. Text from a caller, a drop file or a configuration file never
// passes through the colour markers, whose characters may be in a name: only
// sayWithMarkers, for the door's own text, has them translated.
#include <algorithm>

#include "display/display.h"
#include "display/status_line.h"
#include "visit/continue_prompt.h"
#include "visit/end.h"
#include "visit/line_editor.h"
#include "kit/door_impl.h"
#include "terminal/printable_name.h"

namespace quorvan::kit {

namespace {

int palette(Colour colour) {
  return static_cast<int>(colour);
}

// The text without control characters: a line moves the caller's cursor only as far as
// the door counts, and cannot reach the terminal's or the sysop's screen settings.
std::string withoutControls(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte != 127)
      shown += c;
  }
  return shown;
}

void show(Session& session, std::string_view text, Colour colour, bool lineEnd,
          bool markers = false) {
  DisplayArgs args{.text = withoutControls(text),
                   .foreground = palette(colour),
                   .lineEnd = lineEnd,
                   .markers = markers};
  displayText(session.output, args);
}

}  // namespace

std::string Door::callerFirstName() const {
  return printableName(impl_->session().caller.firstName);
}

std::string Door::callerName() const {
  return printableName(impl_->session().caller.userName);
}

std::string Door::bbsName() const {
  return printableName(impl_->session().config.bbsName);
}

void Door::say(std::string_view text, Colour colour) {
  show(impl_->session(), text, colour, true);
}

void Door::say(const std::vector<Span>& spans) {
  for (const Span& span : spans)
    show(impl_->session(), span.text, span.colour, false);
  newLines(impl_->session().output, 1);
}

void Door::sayWithMarkers(std::string_view text, Colour colour) {
  show(impl_->session(), text, colour, true, true);
}

std::optional<std::string> Door::ask(const Question& question) {
  Session& session = impl_->session();
  // The prompt is shown here, as it is; line input's own prompt would translate markers.
  show(session, question.prompt, question.promptColour, false);
  InputArgs args{.maxLength = std::max(1, question.maxLength),
                 .timeout = std::max(0, question.timeoutSeconds),
                 .echoForeground = palette(question.answerColour),
                 .echoBackground = 0,
                 .autoEnter = false,
                 .prompt = "",
                 .promptForeground = palette(question.promptColour)};
  LineEntry entry = inputLine(session, args);
  if (entry.timedOut)
    return std::nullopt;
  return entry.text;
}

void Door::pause() {
  pauseForKey(impl_->session());
}

void Door::showStatusLine() {
  drawStatusLine(impl_->session());
}

void Door::finish(Goodbye goodbye) {
  endVisit(impl_->session(), goodbye == Goodbye::kSay ? GoodbyeLines::kSay : GoodbyeLines::kSkip);
}

}  // namespace quorvan::kit
