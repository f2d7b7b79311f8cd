// A calculation that would run for long after an entry: Escape stops it,
// the window draws again at once, every cell keeps the value it showed, and
// the status bar says the workbook still needs calculating until a later
// calculation has computed what the stopped one left.

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

// Zero unless A1 is 5; then a function that calls itself twice per step,
// which runs for seconds before its calls run out.
constexpr const char* kSlowAtFive = "=IF(A1<>5,0,LET(f,LAMBDA(g,n,IF(n<1,1,g(g,n-1)+g(g,n-1))),f(f,300)))";

class LongCalculationProcessTest : public RealInputTest {};

TEST_F(LongCalculationProcessTest, EscapeStopsItAndTheCellsKeepTheirValues) {
  if (!start()) return;
  run_command(app(), "cell.set", {{"cell", "A1"}, {"input", "1"}});
  run_command(app(), "cell.set", {{"cell", "B1"}, {"input", "=A1*2"}});
  run_command(app(), "cell.set", {{"cell", "C1"}, {"input", kSlowAtFive}});
  run_command(app(), "selection.set", {{"range", "A1"}});
  ASSERT_EQ(cell("B1")["value"], 2);
  ASSERT_EQ(cell("C1")["value"], 0);

  ASSERT_TRUE(x().type("5"));
  ASSERT_TRUE(x().key("Return"));
  // No frame is drawn while the calculation runs, so none can tell that it
  // began: the key goes a moment after the entry.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto pressed = Clock::now();
  ASSERT_TRUE(x().key("Escape"));
  const Json texts = settled_texts();
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - pressed).count(), 2.0)
      << "the calculation went on after Escape";
  EXPECT_TRUE(painted_containing(texts, "Calculate"))
      << "the status bar does not say the workbook needs calculating";
  EXPECT_EQ(cell("A1")["value"], 5) << "the entry was lost";
  EXPECT_EQ(cell("B1")["value"], 2) << "a cell of the stopped calculation changed";
  EXPECT_EQ(cell("C1")["value"], 0);

  // The next entry computes what the stopped calculation left.
  run_command(app(), "cell.set", {{"cell", "A1"}, {"input", "4"}});
  EXPECT_EQ(wait_cell("B1", [](const Json& c) { return c["value"] == 8; })["value"], 8);
  EXPECT_EQ(cell("C1")["value"], 0);
  EXPECT_FALSE(painted_containing(settled_texts(), "Calculate")) << "still said after a full calculation";
}

}  // namespace
}  // namespace tessary::testing
