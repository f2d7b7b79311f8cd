// The Formulas and Draw tabs, headless: the function lists by category, the
// text a name starts an edit with, trace arrows, and the pen presets.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/document.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "ribbon_frames.h"
#include "ui/frame_passes.h"
#include "ui/grid/editor_text.h"
#include "ui/grid/grid_state.h"
#include "ui/panel_views.h"
#include "ui/ribbon/draw_tab.h"
#include "ui/ribbon/formulas_tab.h"
#include "ui/ribbon/ribbon_controls.h"
#include "ui/theme/palette.h"

namespace ui {
namespace {

using Json = nlohmann::json;

struct TabFrames : testing::RibbonTestFrames {};

// Compares the name and not the label, so it finds the same function in any interface language.
// Null means that the list does not contain it, which the category test relies on for its absent
// names.
const FunctionEntry* entry_named(const std::vector<FunctionEntry>& entries, std::string_view name) {
  for (const FunctionEntry& e : entries)
    if (e.name == name) return &e;
  return nullptr;
}

// Most absent names are present in another row, such as SUM and AVERAGE, so a function filed under
// the wrong category fails the test. The order is by English name, and an unknown category gives
// an empty list instead of an error.
TEST(FormulasTab, CategoriesListTheirFunctionsInNameOrder) {
  TabFrames f;
  struct Case {
    std::string_view category, present, absent;
  } cases[] = {{"MathTrig", "SUM", "AVERAGE"}, {"Statistical", "AVERAGE", "SUM"}, {"Logical", "IF", "PMT"},
               {"Financial", "PMT", "IF"},     {"Lookup", "VLOOKUP", "LEFT"},     {"Text", "LEFT", "VLOOKUP"},
               {"DateTime", "DATE", "LEFT"}};
  for (const Case& c : cases) {
    std::vector<FunctionEntry> entries = function_category_entries(ribbon_view(f.state), c.category);
    EXPECT_NE(entry_named(entries, c.present), nullptr) << c.category << " lists " << c.present;
    EXPECT_EQ(entry_named(entries, c.absent), nullptr) << c.category << " leaves out " << c.absent;
    EXPECT_TRUE(
        std::is_sorted(entries.begin(), entries.end(),
                       [](const FunctionEntry& a, const FunctionEntry& b) { return a.name < b.name; }))
        << c.category;
  }
  EXPECT_TRUE(function_category_entries(ribbon_view(f.state), "NoSuchCategory").empty());
}

// Three steps on one state: the label is SUM at first, SUMA once the language is Spanish, and SUM
// again when the workbook defines a name SUMA. The lookup is by "SUM" throughout, since only the
// label changes.
TEST(FormulasTab, SpanishLabelsGiveWayToNamesOfTheWorkbook) {
  TabFrames f;
  const FunctionEntry* sum = entry_named(function_category_entries(ribbon_view(f.state), "MathTrig"), "SUM");
  ASSERT_NE(sum, nullptr);
  EXPECT_EQ(sum->label, "SUM");
  f.state.ui.language = desktop::Language::es;
  sum = entry_named(function_category_entries(ribbon_view(f.state), "MathTrig"), "SUM");
  ASSERT_NE(sum, nullptr);
  EXPECT_EQ(sum->label, "SUMA");
  engine::Document& doc = f.state.engine.documents[f.state.engine.active];
  // The workbook is copied, changed and put in place of the old one, so whoever still holds the
  // previous pointer keeps an unchanged workbook. The list is then asked for again and has to
  // notice the new name.
  auto book = std::make_shared<model::Workbook>(*doc.workbook);
  model::DefinedName shadow;
  shadow.name = "SUMA";
  shadow.formula = "=Sheet1!$A$1";
  book->names.mut().push_back(std::move(shadow));
  doc.workbook = book;
  sum = entry_named(function_category_entries(ribbon_view(f.state), "MathTrig"), "SUM");
  ASSERT_NE(sum, nullptr);
  EXPECT_EQ(sum->label, "SUM") << "a defined name SUMA would shadow the label";
}

// The language is Spanish while the menu is drawn, but the command must carry the entry's name and
// not the label shown. The first row is compared with the first entry, which also ties the drawn
// order to the list's order.
TEST(FormulasTab, ChoosingAFunctionInsertsItsEnglishName) {
  TabFrames f;
  f.state.ui.language = desktop::Language::es;
  std::vector<painter::Rect> rows;
  auto build = [&](tk::Ui& ui) {
    ui.vertical([&](tk::Ui& col) { function_category_menu(ribbon_view(f.state), col, "MathTrig"); });
    rows = f.clickable();
  };
  f.frame({}, build);
  // The width tells the function rows from other clickable widgets in the menu. If the width of a
  // row changes, this number has to follow, or no row is left and the next check stops the test.
  std::erase_if(rows, [](const painter::Rect& r) { return r.width() != 404; });
  ASSERT_FALSE(rows.empty());
  EXPECT_LT(rows.size(), 40u) << "only the rows in view are laid out";
  // The centre is computed before the frame starts, so it does not matter that build fills rows
  // again, unfiltered, while the click is handled.
  f.frame(TabFrames::click(rows[0].center()), build);
  ASSERT_EQ(f.sent.size(), 1u);
  EXPECT_EQ(f.sent[0].first, "formulas.insertFunction");
  EXPECT_EQ(f.sent[0].second["name"], function_category_entries(ribbon_view(f.state), "MathTrig")[0].name);
}

// With no edit pending the text begins a formula, "=Rate". With "=1+" in the editor the name is
// added at the end, giving "=1+Rate", so what was typed is kept.
TEST(FormulasTab, UseInFormulaContinuesThePendingEdit) {
  TabFrames f;
  EXPECT_EQ(use_in_formula_text(ribbon_view(f.state), "Rate"), "=Rate");
  f.state.grid.edit = grid::CellEdit{};
  f.state.grid.edit->text = "=1+";
  EXPECT_EQ(use_in_formula_text(ribbon_view(f.state), "Rate"), "=1+Rate");
}

// The two controls are found by their effect and not by position, so the order of the tab can
// change without touching this test. The final counts demand that exactly one control clears the
// arrows and exactly one opens the watch pane.
TEST(FormulasTab, RemoveArrowsAndWatchWindowStayInTheInterface) {
  // Each control is clicked in a fresh state; the two that change the
  // interface must do so without a command.
  size_t controls = 0;
  {
    TabFrames f;
    f.frame({}, [&](tk::Ui& ui) { formulas_tab(ribbon_view(f.state), ui); });
    controls = f.clickable().size();
  }
  ASSERT_GT(controls, 0u);
  size_t cleared = 0, watched = 0;
  for (size_t i = 0; i < controls; ++i) {
    TabFrames f;
    // Stored before the click, even with an empty list of arrows, because only a value that is
    // present can be seen to disappear.
    f.state.trace_arrows = Json{{"arrows", Json::array()}};
    std::vector<painter::Rect> rects;
    auto build = [&](tk::Ui& ui) {
      formulas_tab(ribbon_view(f.state), ui);
      rects = f.clickable();
    };
    f.frame({}, build);
    f.frame(TabFrames::click(rects[i].center()), build);
    if (!f.state.trace_arrows) {
      ++cleared;
      EXPECT_TRUE(f.sent.empty());
    }
    if (f.state.task_pane == "watch") {
      ++watched;
      EXPECT_TRUE(f.sent.empty());
    }
  }
  EXPECT_EQ(cleared, 1u);
  EXPECT_EQ(watched, 1u);
}

// What a trace button stores reaches the grid's overlay, and Remove Arrows
// takes it off again.
TEST(FormulasTab, TracedArrowsReachTheGrid) {
  TabFrames f;
  // Builds a small sheet in which C1 depends on B1 and B2, so tracing its precedents has something
  // to find. Each step is asserted, because the trace means nothing if a cell was not set.
  for (auto [cell, input] : {std::pair{"B1", "1"}, {"B2", "2"}, {"C1", "=SUM(B1:B2)"}})
    ASSERT_TRUE(engine::engine_execute_text(f.state.engine, "cell.set", {{"cell", cell}, {"input", input}}));
  auto traced = engine::engine_execute_text(f.state.engine, "formulas.tracePrecedents", {{"cell", "C1"}});
  ASSERT_TRUE(traced) << traced.error();
  // Stores the result by hand, without clicking a trace button. From here on the test concerns
  // only how the panel passes it from the interface state to the grid.
  f.state.trace_arrows = *traced;
  f.frame({}, [&](tk::Ui& ui) { central_grid_panel(f.state, ui); });
  ASSERT_TRUE(f.state.grid.trace_arrows);
  EXPECT_EQ(*f.state.grid.trace_arrows, *traced);
  const auto shared = f.state.grid.trace_arrows;
  // A second frame with the same arrows. The grid must keep what it already holds, which spares a
  // copy of the whole trace on each frame.
  f.frame({}, [&](tk::Ui& ui) { central_grid_panel(f.state, ui); });
  EXPECT_EQ(f.state.grid.trace_arrows, shared) << "not copied again while unchanged";
  // Only the interface state is cleared. The grid still has its arrows until the next frame of the
  // panel carries the removal over.
  f.state.trace_arrows.reset();
  f.frame({}, [&](tk::Ui& ui) { central_grid_panel(f.state, ui); });
  EXPECT_FALSE(f.state.grid.trace_arrows);
}

// "draw.pen" stands four times in the list because each of the four presets is a control of its
// own. One missing handler for it therefore takes four clickable controls away.
TEST(DrawTab, ControlsWithoutHandlersCannotBeClicked) {
  TabFrames f;
  f.frame({}, [&](tk::Ui& ui) { draw_tab(ribbon_view(f.state), ui); });
  size_t expected = 0;
  for (std::string_view id :
       {"draw.lasso", "draw.pen", "draw.pen", "draw.pen", "draw.pen", "draw.eraser", "draw.inkToShape"})
    expected += command_in_this_build(id) ? 1 : 0;
  EXPECT_EQ(f.clickable().size(), expected);
}

// A preset is active only when the tool is the pen and the colour matches. The eraser row has the
// first preset's colour and still marks none, and a pen in a colour outside the presets marks none
// either.
TEST(DrawTab, PenPresetsFollowTheEngineInkState) {
  struct Case {
    std::string tool, colour;
    std::array<bool, 4> active;
  } cases[] = {
      {"pen", "#1F5FC9", {true, false, false, false}},
      {"pen", "#1f5fc9", {true, false, false, false}},  // hex digits in either case
      {"pen", "#f2e33a", {false, false, false, true}},
      {"eraser", "#1F5FC9", {false, false, false, false}},
      {"", "#000000", {false, false, false, false}},
      {"pen", "#123456", {false, false, false, false}},
  };
  for (const Case& c : cases) {
    TabFrames f;
    f.state.engine.ink_tool = c.tool;
    f.state.engine.ink_color = c.colour;
    for (size_t i = 0; i < 4; ++i)
      EXPECT_EQ(pen_preset_active(f.state.engine, pen_preset_entries()[i]), c.active[i])
          << c.tool << c.colour << i;
  }
}

// A click on the preset in use turns the pen off, while a click on another one keeps it on and
// switches colour and width. In the third row the pen has the first colour and preset 3 is
// clicked, so "on" stays true and the width becomes 12.
TEST(DrawTab, PenClicksSwitchOrTurnOffThePen) {
  if (!command_in_this_build("draw.pen")) GTEST_SKIP() << "draw.pen has no handler in this build";
  struct Case {
    std::string tool, colour;
    size_t preset;
    Json params;
  } cases[] = {
      {"", "", 0, {{"on", true}, {"color", "#1F5FC9"}, {"width", 2}}},
      {"pen", "#1F5FC9", 0, {{"on", false}, {"color", "#1F5FC9"}, {"width", 2}}},
      {"pen", "#1F5FC9", 3, {{"on", true}, {"color", "#F2E33A"}, {"width", 12}}},
  };
  for (const Case& c : cases) {
    TabFrames f;
    f.state.engine.ink_tool = c.tool;
    f.state.engine.ink_color = c.colour;
    std::vector<painter::Rect> rects;
    auto build = [&](tk::Ui& ui) {
      draw_tab(ribbon_view(f.state), ui);
      rects = f.clickable();
    };
    f.frame({}, build);
    ASSERT_EQ(rects.size(), 7u);  // select, four pens, eraser, ink to shape
    // The select control comes before the pens, so preset 0 is at index 1 and preset 3 at index 4.
    f.frame(TabFrames::click(rects[1 + c.preset].center()), build);
    ASSERT_FALSE(f.sent.empty());
    EXPECT_EQ(f.sent[0].first, "draw.pen");
    EXPECT_EQ(f.sent[0].second, c.params);
  }
}

}  // namespace
}  // namespace ui
