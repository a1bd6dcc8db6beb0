// The hello door's visit run by the kit's test kit: a caller who answers, and one who
// does not, without a BBS and without waiting the minute out.
#include "hello.h"

#include <gtest/gtest.h>
#include <quorvan/test_kit.h>

#include <string>

using quorvan::kit::TestVisit;
using quorvan::kit::TestVisitEnd;

TEST(HelloDoor, GreetsTheCallerAndTakesTheAnswer) {
  TestVisit visit({.name = "Ann Smith", .bbsName = "Anvil BBS"});
  visit.typeWhenShown("favourite colour? ", "blue\r");
  TestVisitEnd end = visit.run(kHelloDoor, hello);

  EXPECT_EQ(end.how, TestVisitEnd::How::kFinished);
  EXPECT_TRUE(end.allKeysRead);
  EXPECT_EQ(visit.screen()[0], "Hello, Ann, and welcome to Anvil BBS.");
  EXPECT_EQ(visit.screen()[1], "What is your favourite colour? blue");
  EXPECT_EQ(visit.screen()[2], "So it is blue.");
}

TEST(HelloDoor, ACallerWhoSaysNothingIsLetGoAfterAMinute) {
  TestVisit visit;
  TestVisitEnd end = visit.run(kHelloDoor, hello);

  EXPECT_EQ(end.how, TestVisitEnd::How::kFinished);
  EXPECT_NE(visit.shown().find("No answer? Never mind."), std::string::npos);
  EXPECT_GE(end.secondsPassed, 60);
}
