// A local visit has no line to watch, but when the sysop's terminal hangs up (SIGHUP) or
// the door is told to stop (SIGTERM) it must end instead of waiting on a terminal that is
// gone.
#include <gtest/gtest.h>

#include "visit/frame_keys.h"
#include "visit/line_editor.h"
#include "platform/signals.h"
#include "session/session_end.h"
#include "tests/support/rig.h"

namespace quorvan {
namespace {

class LocalHangup : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.localSession();
    rig.config().startedLocal = true;
  }
  void TearDown() override { setHangupSignalled(false); }
  testing::Rig rig;
};

TEST_F(LocalHangup, EndsAPromptWaitingForKeys) {
  rig.clock.after(std::chrono::seconds(3), [] { setHangupSignalled(true); });
  InputArgs args{.maxLength = 1, .autoEnter = true, .prompt = "Question: "};
  EXPECT_THROW(inputLine(rig.s(), args), SessionEnd);
  EXPECT_LT(rig.clock.monoNow(), std::chrono::seconds(5));
  EXPECT_NE(rig.s()
                .output.local()
                .rowText(rig.s().output.local().cursorRow() - 1)
                .find("Returning you to DOS"),
            std::string::npos);
}

TEST_F(LocalHangup, EndsTheFrameLoopAtItsNextKeyPoll) {
  setHangupSignalled(true);
  EXPECT_THROW(readOneKey(rig.s()), SessionEnd);
}

}  // namespace
}  // namespace quorvan
