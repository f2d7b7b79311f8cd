// A recalculation the person stops: every cell keeps the value it had, spills
// included, the state says the workbook is not fully calculated, and the
// next recalculation computes what the stopped one left.

#include <gtest/gtest.h>

#include <algorithm>

#include "calc/calc_stop.h"
#include "recalc_fixture.h"

namespace {

using recalc_test::Doc;
using recalc_test::key;

// Takes a few seconds unless stopped.
constexpr const char* kSlow = "=LET(f,LAMBDA(g,n,IF(n<1,1,g(g,n-1)+g(g,n-1))),f(f,300))";

// Answers "stop" to the first look for as long as it lives.
class StopAtOnce {
 public:
  StopAtOnce() {
    calc::set_calc_stop_poll([this] {
      ++asked;
      return true;
    });
  }
  ~StopAtOnce() { calc::set_calc_stop_poll({}); }
  int asked = 0;
};

void computed_doc(Doc& d) {
  d.put("A1", "1");
  d.put("B1", "=A1*2");
  d.put("C1", "=SEQUENCE(3)");
  d.put("D1", "=A1+1");
  d.recalc_all();
  ASSERT_EQ(d.shown("B1"), "2");
  ASSERT_EQ(d.shown("C3"), "3");
}

bool unsettled(const Doc& d, const char* a1) {
  const auto& cells = d.state.unsettled_cells;
  return std::find(cells.begin(), cells.end(), key(a1)) != cells.end();
}

TEST(RecalcStop, AStoppedEditKeepsEveryValueAndTheNextEditComputesWhatItLeft) {
  Doc d;
  computed_doc(d);
  calc::RecalcOutcome outcome;
  {
    StopAtOnce stop;
    const calc::StoppableCalc stoppable;
    outcome = d.edit({{"A1", "5"}, {"D1", kSlow}});
    EXPECT_GE(stop.asked, 1);
  }
  EXPECT_TRUE(outcome.stopped);
  EXPECT_TRUE(d.state.stopped);
  EXPECT_EQ(d.shown("B1"), "2") << "a cell of the stopped round took a new value";
  EXPECT_EQ(d.shown("C2"), "2");
  EXPECT_TRUE(unsettled(d, "B1"));
  EXPECT_TRUE(unsettled(d, "D1"));

  // Not stopped, the next edit computes the cells left too.
  d.edit("D1", "=A1+1");
  EXPECT_FALSE(d.state.stopped);
  EXPECT_TRUE(d.state.unsettled_cells.empty());
  EXPECT_EQ(d.shown("B1"), "10");
  EXPECT_EQ(d.shown("D1"), "6");
}

TEST(RecalcStop, AStoppedFullRecalculationKeepsTheSpills) {
  Doc d;
  computed_doc(d);
  d.put("E1", kSlow);
  {
    StopAtOnce stop;
    const calc::StoppableCalc stoppable;
    EXPECT_TRUE(d.recalc_all().stopped);
  }
  EXPECT_EQ(d.shown("C2"), "2");
  EXPECT_EQ(d.shown("C3"), "3");
  EXPECT_EQ(d.shown("B1"), "2");
  EXPECT_TRUE(unsettled(d, "E1"));
}

// Without a StoppableCalc the poll is never asked: recalculations that are
// not the person's (a trial of Goal Seek, a check) cannot be stopped.
TEST(RecalcStop, ARecalculationOutsideAStoppableOneIsNeverStopped) {
  Doc d;
  computed_doc(d);
  StopAtOnce stop;
  const calc::RecalcOutcome outcome =
      d.edit({{"A1", "7"}, {"D1", "=SUM(MAKEARRAY(300,300,LAMBDA(r,c,A1)))"}});
  EXPECT_FALSE(outcome.stopped);
  EXPECT_EQ(stop.asked, 0);
  EXPECT_EQ(d.shown("B1"), "14");
  EXPECT_EQ(d.shown("D1"), "630000");
}

}  // namespace
