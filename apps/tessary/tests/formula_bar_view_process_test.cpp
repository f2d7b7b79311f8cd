// The name box and the formula view through the X server: what a person
// types into the box selects or names cells, what it shows is the address a
// person can read, and Ctrl+` shows every formula alike and is undone in
// one step.

#include <gtest/gtest.h>

#include <string>

#include "real_input_test.h"

namespace tessary::testing {
namespace {

using Json = nlohmann::json;

class FormulaBarViewProcessTest : public RealInputTest {
 protected:
  // The name box: left of the formula bar, above the grid's left end.
  WindowPoint name_box() {
    const std::array<int, 4> g = grid_rect();
    return {g[0] + 40, g[1] - 15};
  }
  void type_into_name_box(const std::string& text) {
    ASSERT_TRUE(x().click(name_box()));
    ASSERT_TRUE(x().key("ctrl+a"));
    ASSERT_TRUE(x().type(text));
    ASSERT_TRUE(x().key("Return"));
  }
  Json undo_labels() { return inspect_document()["undo"]; }
};

// Two areas typed into the name box select both; the box then shows the
// active cell, and a hidden name of the program's own never stands for a
// cell there.
TEST_F(FormulaBarViewProcessTest, NameBoxSelectsSeveralAreasAndShowsAddresses) {
  ASSERT_TRUE(start());
  run_command(app(), "formulas.defineName", {{"name", "Budget"}, {"refersTo", "=Sheet1!$D$4"}});
  // Solver keeps its model in hidden names; solver_opt names the objective B5.
  run_command(app(), "cell.set", {{"cell", "B1"}, {"input", "1"}});
  run_command(app(), "cell.set", {{"cell", "B5"}, {"input", "=B1*2"}});
  run_command(
      app(), "data.solver",
      {{"objective", "B5"}, {"variables", "B1"}, {"constraints", {"B1 <= 10"}}, {"method", "simplex"}});

  type_into_name_box("B1:B361,H1:I361");
  const Json doc = wait_document([](const Json& d) { return d.value("selection", "") == "B1:B361,H1:I361"; });
  EXPECT_EQ(doc["selection"], "B1:B361,H1:I361") << doc.dump();
  EXPECT_TRUE(painted_containing(settled_texts(), "H1"));
  const Json none = inspect_ui()["messageBox"];
  EXPECT_TRUE(none.is_null()) << none.dump();

  ASSERT_TRUE(x().click(cell_point("B5")));
  wait_document([](const Json& d) { return d.value("selection", "") == "B5"; });
  Json texts = settled_texts();
  EXPECT_FALSE(painted_containing(texts, "solver_opt")) << texts.dump();
  EXPECT_TRUE(painted_containing(texts, "B5")) << texts.dump();
  // A name the user gave a cell is still shown for it.
  ASSERT_TRUE(x().click(cell_point("D4")));
  EXPECT_FALSE(wait_painted("Budget", [](const Json& r) { return !r.is_null(); }).is_null());
}

// Formulas shown in place of their values are texts alike: one computing a
// number runs on into the empty cells beside it as one computing a text
// does. The toggle is one step of the undo list.
TEST_F(FormulaBarViewProcessTest, ShownFormulasOverflowAlikeAndUndoInOneStep) {
  ASSERT_TRUE(start());
  const std::string number = "=1+2+3+4+5+6+7+8+9+10+11+12+13+14";
  const std::string text = "=\"a\"&\"b\"&\"c\"&\"d\"&\"e\"&\"f\"&\"g\"";
  run_command(app(), "cell.set", {{"cell", "A1"}, {"input", number}});
  run_command(app(), "cell.set", {{"cell", "A2"}, {"input", text}});
  const Json before = undo_labels();
  const WindowPoint b1 = cell_point("B1");
  ASSERT_TRUE(x().click(cell_point("D5")));
  ASSERT_TRUE(x().key("ctrl+grave"));
  ASSERT_FALSE(wait_painted(number, [](const Json& r) { return !r.is_null(); }).is_null());
  settled_texts();
  const Json number_run = painted_text(number);
  const Json text_run = painted_text(text);
  ASSERT_FALSE(number_run.is_null()) << painted_texts().dump();
  ASSERT_FALSE(text_run.is_null()) << painted_texts().dump();
  // Both reach past the middle of column B, neither cut short of its end.
  for (const Json& run : {number_run, text_run}) {
    EXPECT_GT(run["clip"][2].get<double>(), b1.x) << run.dump();
    EXPECT_GE(run["clip"][2].get<double>(), run["rect"][2].get<double>() - 1) << run.dump();
  }

  Json after = undo_labels();
  ASSERT_EQ(after.size(), before.size() + 1) << after.dump();
  EXPECT_EQ(after[0], "Show Formulas");
  ASSERT_TRUE(x().key("ctrl+z"));
  EXPECT_EQ(wait_document([&](const Json& d) { return d["undo"] == before; })["undo"], before);
  EXPECT_FALSE(painted_containing(settled_texts(), number)) << "the values are shown again";

  // The ribbon's button is one step as well.
  ASSERT_TRUE(x().click(centre_of(wait_settled("Formulas"))));
  ASSERT_TRUE(x().click(centre_of(wait_settled("Show Formulas"))));
  ASSERT_FALSE(wait_painted(number, [](const Json& r) { return !r.is_null(); }).is_null());
  after = undo_labels();
  ASSERT_EQ(after.size(), before.size() + 1) << after.dump();
  EXPECT_EQ(after[0], "Show Formulas");
  // The shortcut with the Formulas tab shown, its button beside the grid.
  ASSERT_TRUE(x().click(cell_point("D5")));
  ASSERT_TRUE(x().key("ctrl+grave"));
  EXPECT_EQ(
      wait_document([&](const Json& d) { return d["undo"].size() == before.size() + 2; })["undo"].size(),
      before.size() + 2);
  wait_frame();
  EXPECT_EQ(undo_labels().size(), before.size() + 2) << undo_labels().dump();
}

}  // namespace
}  // namespace tessary::testing
