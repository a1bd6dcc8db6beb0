// Placeholder until the input routines are written: waits for a line without editing.
#include "door/input.h"

#include "display/display.h"
#include "door/carrier.h"
#include "door/session.h"

namespace quorvan {

void SCANKEY(Session& session, const std::string& key) {
  std::string padded = key + std::string(2, '\0');
  session.KeyCode = static_cast<std::int16_t>(static_cast<std::uint8_t>(padded[0]) +
                                              256 * static_cast<std::uint8_t>(padded[1]));
}

void GETKEY(Session& session) {
  session.InputResult.clear();
  if (session.caller.LocalMode == 0) {
    std::uint8_t byte = session.platform.serial.read();
    if (byte != 0) session.InputResult = std::string(1, static_cast<char>(byte));
    checkPoint(session);
    return;
  }
  session.InputResult = session.platform.console.readKey();
}

void GETINPUT(Session& session, InputArgs& args) {
  session.InputResult.clear();
  DisplayArgs prompt{.text = args.prompt, .foreground = args.promptForeground,
                     .background = args.promptBackground, .row = args.promptRow,
                     .column = args.promptColumn, .markers = 1};
  DISPLAY(session, prompt);
  auto& clock = session.platform.clock;
  for (;;) {
    session.platform.console.present(session.local);
    std::string key = session.platform.console.readKey();
    if (key.empty() && session.caller.LocalMode == 0 && session.platform.serial.waiting()) {
      key = std::string(1, static_cast<char>(session.platform.serial.read()));
    }
    checkPoint(session);
    if (key == "\r") break;
    if (key.size() == 1 && key[0] > 31) {
      session.InputResult += key;
      if (args.maxLength > 0 && args.autoEnter == 1 &&
          static_cast<int>(session.InputResult.size()) >= args.maxLength) {
        break;
      }
      continue;
    }
    if (!key.empty()) continue;
    int fds[2] = {session.platform.console.pollFd(), session.platform.serial.pollFd()};
    clock.waitReadable(fds, clock.monoNow() + std::chrono::seconds(1));
  }
  NEWLINE(session, 1);
}

void PAUSE(Session& session) {
  InputArgs args{.maxLength = 80, .echoForeground = 0, .prompt = " Press (ENTER) to Continue ",
                 .promptForeground = 15, .echo = 0};
  GETINPUT(session, args);
}

InputEntry* activeEntry(Session&) { return nullptr; }

}  // namespace quorvan
