// A calculation that would run for long after an entry: Escape stops it,
// the window draws again at once, every cell keeps the value it showed, and
// the status bar says the workbook still needs calculating until a later
// calculation has computed what the stopped one left.

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "real_input_test.h"
#include "xlsx/tests/sheet_writer_fixture.h"
#include "xlsx/write_xlsx.h"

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

// A workbook named on the command line whose load computes for long: the
// window comes up first, so that Escape has a window to be pressed in and
// stops the load's calculation; the cells the load left keep no value, the
// status bar says the workbook needs calculating, and the next entry
// computes them.
TEST_F(LongCalculationProcessTest, EscapeStopsTheCalculationOfAFileOpenedAtStart) {
  const std::string book = (home_.root() / "slow at five.xlsx").string();
  {
    // Written without values, so that the load computes every formula.
    model::Workbook wb = model::new_workbook_model();
    model::Sheet& sheet = xlsx_test::first_sheet(wb);
    xlsx_test::put(sheet, "A1", core::Value::number(5));
    xlsx_test::put_formula(sheet, "B1", "A1*2");
    for (const char* at : {"C1", "C2", "C3"}) xlsx_test::put_formula(sheet, at, kSlowAtFive + 1);
    auto saved = xlsx::write_xlsx_package(wb, xlsx::PackageKind::Xlsx);
    ASSERT_TRUE(saved.ok());
    std::ofstream(book, std::ios::binary) << saved->bytes;
  }
  DesktopProcess app(home_, display(), {"--control", "auto", book});
  XInput x(display(), app.pid());
  ASSERT_TRUE(x.ready()) << "no window came up while the file computed: " << app.stderr_text();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  const auto pressed = Clock::now();
  ASSERT_TRUE(x.key("Escape"));
  ASSERT_TRUE(app.connect());
  const Json shown = app.call("ui.inspect")["result"];
  EXPECT_LT(std::chrono::duration<double>(Clock::now() - pressed).count(), 3.0)
      << "the calculation went on after Escape";
  ASSERT_EQ(shown["documents"].size(), 1u) << shown.dump();
  EXPECT_EQ(shown["documents"][0]["title"], "slow at five.xlsx");
  // The texts of a frame that painted some.
  auto status_says_calculate = [&] {
    const Json texts = result_until(app, "ui.drawnTexts", Json::object(),
                                    [](const Json& r) { return !r["texts"].empty(); })["texts"];
    return !first_run(texts, "Calculate").is_null();
  };
  EXPECT_TRUE(status_says_calculate()) << "the status bar does not say the workbook needs calculating";
  EXPECT_EQ(app.call("cell.get", {{"cell", "C2"}})["result"]["text"], "") << "a stopped cell got a value";

  // The next entry computes what the stopped load left.
  ASSERT_TRUE(x.type("4"));
  ASSERT_TRUE(x.key("Return"));
  const Json b1 =
      result_until(app, "cell.get", {{"cell", "B1"}}, [](const Json& c) { return c["value"] == 8; });
  EXPECT_EQ(b1["value"], 8);
  EXPECT_EQ(app.call("cell.get", {{"cell", "C3"}})["result"]["value"], 0);
  EXPECT_FALSE(status_says_calculate()) << "still said after a full calculation";
  EXPECT_EQ(app.call("app.quit", {{"force", true}})["ok"], true);
  EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

}  // namespace
}  // namespace tessary::testing
