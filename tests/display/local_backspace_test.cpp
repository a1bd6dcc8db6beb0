// The local backspace.
#include "display/local_backspace.h"

#include <gtest/gtest.h>

#include "session/session.h"
#include "tests/support/rig.h"

namespace quorvan {
namespace {

TEST(LocalBackspace, StepsBackAndBlanks) {
  struct Case {
    int row, column, blankRow, blankColumn, cursorRow, cursorColumn;
  };
  const Case cases[] = {
      {5, 1, 4, 80, 5, 1},  // from column 1 to the end of the row above
      {7, 10, 7, 9, 7, 10},
      {1, 1, 1, 1, 1, 2},  // the top left corner stays
  };
  for (const Case& c : cases) {
    testing::Rig rig;
    rig.s().output.local().putCell(c.blankRow, c.blankColumn, 'Z', 0x1E);
    rig.s().output.local().setCursor(c.row, c.column);
    CellPlace blanked = eraseLocalCharacter(rig.s().output);
    EXPECT_EQ(blanked.row, c.blankRow);
    EXPECT_EQ(blanked.column, c.blankColumn);
    EXPECT_EQ(rig.s().output.local().cell(c.blankRow, c.blankColumn), (Cell{' ', 0x1E}));
    EXPECT_EQ(rig.s().output.local().cursorRow(), c.cursorRow);
    EXPECT_EQ(rig.s().output.local().cursorColumn(), c.cursorColumn);
  }
}

}  // namespace
}  // namespace quorvan
