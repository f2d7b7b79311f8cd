// The Table Design tab, headless: which table it follows, the option boxes,
// each control's command naming the table, and renaming through the field.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/execution.h"
#include "model/table.h"
#include "ribbon_frames.h"
#include "ui/panel_views.h"
#include "ui/ribbon/ribbon_controls.h"
#include "ui/ribbon/ribbon_tabs.h"
#include "ui/ribbon/table_design_tab.h"
#include "ui/theme/palette.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// Places two tables side by side on one sheet, moves the active cell and checks which table the
// Table Design tab works on. The tests read that table through current_table, derive from its
// flags what a control should send, then draw a frame for the rectangles and another for the
// click. The rename test keeps one fixture through typing, Escape and focus loss, since the name
// is sent only when the field is left. add_tables has to run before a test relies on a table being
// current.
struct TableFrames : testing::RibbonTestFrames {
  // Two tables: "Sales" over A1:C5 and "Costs" over E1:F4.
  void add_tables(bool header_row = true, bool filter_button = true) {
    engine::Document& doc = state.engine.documents[state.engine.active];
    auto book = std::make_shared<model::Workbook>(*doc.workbook);
    model::Sheet& sheet = book->sheets[book->active_sheet].mut();
    model::Table sales;
    sales.name = "Sales";
    // Cells count from zero and both corners belong to the range, so {0, 0} to {4, 2} is A1:C5.
    sales.range = core::RangeRef{{0, 0}, {4, 2}};
    sales.header_row = header_row;
    sales.filter_button = filter_button;
    sales.banded_rows = true;
    model::Table costs;
    costs.name = "Costs";
    costs.range = core::RangeRef{{0, 4}, {3, 5}};
    costs.last_col = true;
    costs.totals_row = true;
    sheet.tables = {sales, costs};
    doc.workbook = book;
  }
  void select(uint32_t row, uint32_t col) {
    engine::Document& doc = state.engine.documents[state.engine.active];
    doc.selection.active = core::CellRef{row, col};
  }
};

// The cases sit on the edges: C5 and F4 are the last cells inside, while C6, D1 and G1 lie just
// outside.
TEST(TableDesignTab, FollowsTheTableHoldingTheActiveCell) {
  struct Case {
    uint32_t row, col;
    std::optional<std::string> table;
  } cases[] = {{0, 0, "Sales"}, {4, 2, "Sales"},      {5, 2, std::nullopt},
               {3, 5, "Costs"}, {0, 3, std::nullopt}, {0, 6, std::nullopt}};
  for (const Case& c : cases) {
    TableFrames f;
    f.add_tables();
    f.select(c.row, c.col);
    const std::optional<CurrentTable> t = current_table(f.state.engine);
    EXPECT_EQ(t ? std::optional<std::string>(t->name) : std::nullopt, c.table) << c.row << "," << c.col;
    f.frame({}, [&](tk::Ui& ui) { table_design_tab(ribbon_view(f.state), ui); });
    EXPECT_EQ(f.clickable().empty(), !c.table) << "outside every table the body is empty";
  }
  TableFrames f;
  f.add_tables();
  // F2 is in Costs. Its flags differ from those of Sales, so values read from the first table
  // would show up here.
  f.select(1, 5);
  const std::optional<CurrentTable> costs = current_table(f.state.engine);
  ASSERT_TRUE(costs);
  EXPECT_TRUE(costs->last_col);
  EXPECT_TRUE(costs->totals_row);
  EXPECT_FALSE(costs->banded_rows);
}

// The enabled controls in drawing order after the name field.
struct TableControl {
  std::string_view command;
  Json params;
};
// Builds the expected clicks from the table's present flags, with on as the opposite of the flag.
// The header box counts as ticked only when both header_row and filter_button are set: both true
// sends on = false, while a header without filter buttons sends on = true.
std::vector<TableControl> table_controls(const std::string& name, const CurrentTable& t) {
  const std::vector<TableControl> all = {
      {"data.removeDuplicates", Json::object()},
      {"table.convertToRange", {{"table", name}}},
      {"table.insertSlicer", {{"table", name}}},
      {"table.headerRow", {{"table", name}, {"on", !(t.header_row && t.filter_button)}}},
      {"table.totalRow", {{"table", name}, {"on", !t.totals_row}}},
      {"table.bandedRows", {{"table", name}, {"on", !t.banded_rows}}},
      {"table.firstColumn", {{"table", name}, {"on", !t.first_col}}},
      {"table.lastColumn", {{"table", name}, {"on", !t.last_col}}},
      {"table.bandedColumns", {{"table", name}, {"on", !t.banded_cols}}},
      {"menu", nullptr},
  };
  std::vector<TableControl> out;
  // The style drop-down is listed as "menu", which is no command, so it is kept when table.style
  // can run.
  for (const TableControl& c : all)
    if (c.command == "menu" ? command_in_this_build("table.style") : command_in_this_build(c.command))
      out.push_back(c);
  return out;
}

TEST(TableDesignTab, EachControlNamesTheTable) {
  struct Setup {
    uint32_t row, col;
    bool header_row, filter_button;
  } setups[] = {{1, 1, true, true}, {1, 1, true, false}, {2, 4, true, true}};
  for (const Setup& s : setups) {
    TableFrames probe;
    probe.add_tables(s.header_row, s.filter_button);
    probe.select(s.row, s.col);
    const CurrentTable table = *current_table(probe.state.engine);
    const std::vector<TableControl> controls = table_controls(table.name, table);
    probe.frame({}, [&](tk::Ui& ui) { table_design_tab(ribbon_view(probe.state), ui); });
    // What is clickable beyond the controls must be the name field, so field is 1 with it and 0
    // without. Should fewer rectangles than controls be drawn, the unsigned subtraction wraps to a
    // huge number and the next ASSERT stops the test.
    const size_t field = probe.clickable().size() - controls.size();
    ASSERT_LE(field, 1u) << "the name field, then the controls";
    for (size_t i = 0; i < controls.size(); ++i) {
      TableFrames f;
      f.add_tables(s.header_row, s.filter_button);
      f.select(s.row, s.col);
      std::vector<painter::Rect> rects;
      auto build = [&](tk::Ui& ui) {
        table_design_tab(ribbon_view(f.state), ui);
        rects = f.clickable();
      };
      f.frame({}, build);
      f.frame(TableFrames::click(rects[field + i].center()), build);
      SCOPED_TRACE(std::string(controls[i].command) + " on " + table.name);
      if (controls[i].command == "menu") {
        EXPECT_TRUE(f.sent.empty());
        EXPECT_TRUE(f.ctx.any_popup_open());
      } else {
        ASSERT_FALSE(f.sent.empty());
        EXPECT_EQ(f.sent[0].first, controls[i].command);
        EXPECT_EQ(f.sent[0].second, controls[i].params);
      }
    }
  }
}

TEST(TableDesignTab, RenameSendsOnlyANewNameOnFocusLoss) {
  struct Case {
    std::string typed;  // appended at the end of the name
    bool escape;
    std::optional<std::string> sent_name;
  } cases[] = {{"2024", false, "Sales2024"}, {"", false, std::nullopt}, {"X", true, std::nullopt}};
  for (const Case& c : cases) {
    TableFrames f;
    f.add_tables();
    f.select(0, 0);
    painter::Rect field;
    auto build = [&](tk::Ui& ui) {
      table_design_tab(ribbon_view(f.state), ui);
      // A frame that drew nothing gives an empty rectangle, as front() must not be called on an
      // empty list.
      field = f.ctx.frame_widgets().empty() ? painter::Rect{} : f.clickable().front();
    };
    f.frame({}, build);
    f.frame(TableFrames::click(field.center()), build);
    // The click may leave the caret inside the word; End moves it behind "Sales", so that typing
    // 2024 gives "Sales2024".
    tk::KeyEvent end;
    end.key = tk::Key::End;
    std::vector<tk::Event> typing{end};
    if (!c.typed.empty()) typing.push_back(tk::TextEvent{c.typed});
    f.frame(typing, build);
    if (c.escape) {
      tk::KeyEvent esc;
      esc.key = tk::Key::Escape;
      f.frame({esc}, build);
    }
    EXPECT_TRUE(f.sent.empty()) << "nothing while the field has focus";
    // Clicking far from the field takes the focus away. The frame after it lets the field be drawn
    // once more, so the check does not depend on which of the two frames reports the loss.
    f.frame(TableFrames::click({1900, 650}), build);
    f.frame({}, build);
    if (c.sent_name) {
      ASSERT_EQ(f.sent.size(), 1u) << c.typed;
      EXPECT_EQ(f.sent[0].first, "table.rename");
      // table still holds the old name; the new one travels in name.
      EXPECT_EQ(f.sent[0].second, Json({{"table", "Sales"}, {"name", *c.sent_name}}));
    } else {
      EXPECT_TRUE(f.sent.empty()) << c.typed << (c.escape ? " then Escape" : "");
    }
  }
}

TEST(TableDesignTab, RibbonBodyDrawsItWhileATableHoldsTheCell) {
  TableFrames f;
  f.add_tables();
  f.select(0, 0);
  f.state.ui.ribbon_tab = "Table Design";
  f.frame({}, [&](tk::Ui& ui) { ribbon_tab_body(ribbon_view(f.state), ui); });
  const CurrentTable t = *current_table(f.state.engine);
  // At least, not exactly: the name field comes on top of the listed controls when it is
  // clickable.
  EXPECT_GE(f.clickable().size(), table_controls(t.name, t).size());
}

}  // namespace
}  // namespace ui
