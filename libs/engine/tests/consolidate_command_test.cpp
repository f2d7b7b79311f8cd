// Consolidation through the command layer.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/tests/cell_builders.h"

using namespace testcells;
using engine::testing_support::engine_with;
using engine::testing_support::result_or_error;
using engine::testing_support::run_ok;
using nlohmann::json;

namespace {

// Two regional sheets with labelled rows and columns in different orders
// and letter cases; a third sheet receives the block.
model::Workbook consolidate_book() {
  model::Workbook wb = model::new_workbook_model();
  model::sheet_at(wb, 0);
  // The new sheets take indexes 1 and 2, which the put calls below use. Index 0 stays free for the
  // result.
  wb.sheets.push_back(model::SheetSlot::make(model::sheet_new("East")));
  wb.sheets.push_back(model::SheetSlot::make(model::sheet_new("West")));
  put(wb, 1, "B1", text("Q1"));
  put(wb, 1, "C1", text("Q2"));
  put(wb, 1, "A2", text("Apples"));
  put(wb, 1, "A3", text("Pears"));
  put(wb, 1, "B2", number(1));
  put(wb, 1, "C2", number(2));
  put(wb, 1, "B3", number(3));
  // Text among the numbers: sum skips it and count includes it. West has nothing at the same
  // position.
  put(wb, 1, "C3", text("n/a"));
  put(wb, 2, "B1", text("q2"));
  put(wb, 2, "C1", text("Q3"));
  put(wb, 2, "A2", text("pears"));
  put(wb, 2, "A3", text("Plums"));
  put(wb, 2, "B2", number(10));
  put(wb, 2, "C2", number(20));
  put(wb, 2, "B3", number(30));
  return wb;
}

// Reads from the first sheet only, so each destination used with it has to lie there. A cell
// without content gives an empty string.
std::string consolidated_text(const engine::Engine& engine, std::string_view a1) {
  return engine::testing_support::input_text_at(engine, 0, a1);
}

TEST(ConsolidateCommand, MatchesLabelsIgnoringCaseInFirstAppearanceOrder) {
  engine::Engine engine = engine_with(consolidate_book());
  const json r = run_ok(engine, "data.consolidate",
                        {{"sources", "East!A1:C3;West!A1:C3"},
                         {"topRow", true},
                         {"leftColumn", true},
                         {"destination", "Sheet1!B2"}});
  // The range includes the label row and column, four by four cells, while rows and columns count
  // only the data.
  EXPECT_EQ(r, (json{{"range", "B2:E5"}, {"rows", 3}, {"columns", 3}}));
  // Columns Q1, Q2 (q2 joins it), Q3; rows Apples, Pears (pears joins), Plums.
  const char* expected[][2] = {{"C2", "Q1"},    {"D2", "Q2"}, {"E2", "Q3"}, {"B3", "Apples"}, {"B4", "Pears"},
                               {"B5", "Plums"}, {"C3", "1"},  {"D3", "2"},  {"E3", ""},       {"C4", "3"},
                               {"D4", "10"},    {"E4", "20"}, {"C5", ""},   {"D5", "30"},     {"E5", ""}};
  // D4 is 10 because Pears under Q2 is text in East and 10 in West. E3 is empty, not 0, since
  // neither source has Apples under Q3.
  for (const auto& [cell, text] : expected) EXPECT_EQ(consolidated_text(engine, cell), text) << cell;
  EXPECT_EQ(consolidated_text(engine, "B2"), "");  // the corner is left alone
  // A single undo takes back the whole block, labels included.
  run_ok(engine, "edit.undo", json::object());
  EXPECT_EQ(consolidated_text(engine, "C3"), "");
}

TEST(ConsolidateCommand, FunctionsOverPositions) {
  struct Case {
    const char* function;
    const char* b3;  // East!B3 with West!B3
    const char* c3;  // East!C3 (text) with West!C3 (empty)
  };
  // B3 combines 3 and 30, giving 33 as a sum, 16.5 as an average and 90 as a product. C3 combines
  // a text and an empty cell: count finds one entry and countNums none, so average divides by zero
  // while max, min and product give 0.
  const Case cases[] = {
      {"sum", "33", "0"},
      {"count", "2", "1"},
      {"countNums", "2", "0"},
      {"countnums", "2", "0"},
      {"average", "16.5", "#DIV/0!"},
      {"max", "30", "0"},
      {"min", "3", "0"},
      {"product", "90", "0"},
  };
  for (const Case& c : cases) {
    engine::Engine engine = engine_with(consolidate_book());
    // Without topRow and leftColumn cells are matched by position, so B3 of both sources lands in
    // B3 of the block at A1. The sources are given as an array here, where other tests use one
    // string split at semicolons.
    run_ok(engine, "data.consolidate",
           {{"sources", {"East!A1:C3", "West!A1:C3"}}, {"function", c.function}, {"destination", "A1"}});
    EXPECT_EQ(consolidated_text(engine, "B3"), c.b3) << c.function;
    EXPECT_EQ(consolidated_text(engine, "C3"), c.c3) << c.function;
  }
}

TEST(ConsolidateCommand, RefusalsChangeNothing) {
  struct Case {
    json params;
    const char* error;
  };
  // A trailing semicolon yields an empty source, which is refused rather than dropped, and an
  // array of numbers is treated like no sources at all. Function names are not fully case-blind:
  // Sum is refused although countnums is accepted. XFD is the last column, so a block three
  // columns wide cannot start there.
  const Case cases[] = {
      {{{"sources", "East!A1:C3"}, {"function", "Sum"}},
       "invalid parameters for `data.consolidate`: unknown function `Sum`"},
      {json::object(),
       "invalid parameters for `data.consolidate`: give at least one source range in `sources`"},
      {{{"sources", json::array({1, 2})}},
       "invalid parameters for `data.consolidate`: give at least one source range in `sources`"},
      {{{"sources", std::vector<std::string>(256, "East!A1:C3")}},
       "invalid parameters for `data.consolidate`: too many sources (255 max)"},
      {{{"sources", "East!A1:C3;"}}, "invalid parameters for `data.consolidate`: not a range: ``"},
      {{{"sources", "Nope!A1"}}, "invalid parameters for `data.consolidate`: no sheet named `Nope`"},
      {{{"sources", "East!A1:E1000000;West!A1:A5"}},
       "invalid parameters for `data.consolidate`: the sources are too large"},
      {{{"sources", "East!A1:C3"}, {"destination", "Sheet1!XFD1"}},
       "The consolidated data doesn't fit below and right of the destination."},
  };
  for (const Case& c : cases) {
    engine::Engine engine = engine_with(consolidate_book());
    // Comparing the pointer afterwards shows that no new workbook was installed, which is stricter
    // than comparing cells.
    const auto before = engine.documents[0].workbook;
    EXPECT_EQ(result_or_error(engine, "data.consolidate", c.params), (json{{"error", c.error}})) << c.params;
    EXPECT_EQ(engine.documents[0].workbook, before);
  }
}

TEST(ConsolidateCommand, WritesOverExistingCellsKeepingStyles) {
  model::Workbook wb = consolidate_book();
  // Three separate styles, so that the result shows whether it came from the cell, its row or its
  // column.
  const uint32_t kept = format_style(wb, "0.00");
  const uint32_t by_row = format_style(wb, "0%");
  const uint32_t by_column = format_style(wb, "0.0");
  put(wb, 0, "B2", text("corner"));
  put(wb, 0, "C3", number(99, kept));
  put(wb, 0, "E3", text("old"));
  model::Sheet& out = model::make_sheet_mut(wb.sheets[0]);
  // Row and column indexes start at 0. The two styles cross at E4, which decides their precedence.
  out.rows.mut().entry(3).style = by_row;     // row 4
  out.cols.mut().entry(4).style = by_column;  // column E
  engine::Engine engine = engine_with(std::move(wb));
  run_ok(engine, "data.consolidate",
         {{"sources", "East!A1:C3;West!A1:C3"},
          {"topRow", true},
          {"leftColumn", true},
          {"destination", "Sheet1!B2"}});
  // The model is read directly because the input text is empty both for a cell that is not stored
  // and for a stored blank.
  const model::Sheet& sheet = *engine.documents[0].workbook->sheets[0];
  struct Case {
    const char* cell;
    const char* text;
    uint32_t style;
    // Whether a cell is stored at all. E5 gets no value but lies in the styled column, so a blank
    // carrying that style is stored, while C5 has no style to carry and is not.
    bool stored;
  };
  const Case cases[] = {
      {"B2", "corner", 0, true},   // the corner is left alone
      {"C3", "1", kept, true},     // the stored cell's style stays
      {"E3", "", 0, false},        // emptied: its own style 0 comes before the column's
      {"D4", "10", by_row, true},  // a new cell takes its row's style
      {"E4", "20", by_row, true},  // the row's style comes before the column's
      {"C5", "", 0, false},        // nothing to store
      {"E5", "", by_column, true},
  };
  for (const Case& c : cases) {
    const core::CellRef at_cell = at(c.cell);
    EXPECT_EQ(consolidated_text(engine, c.cell), c.text) << c.cell;
    // The view converts to false when nothing is stored at the position, so the style is read only
    // after that check.
    const model::CellView view = model::find_cell(sheet.cells, at_cell.row, at_cell.col);
    EXPECT_EQ(bool(view), c.stored) << c.cell;
    if (view) {
      EXPECT_EQ(view.style(), c.style) << c.cell;
    }
  }
}

TEST(ConsolidateCommand, ReadsSpilledValuesAndReplacesPictures) {
  model::Workbook wb = consolidate_book();
  // Spills 1, 2 and 3 into E1:E3, so only E1 holds a formula and the other two values must be read
  // from the spill.
  put(wb, 1, "E1", formula_cell("SEQUENCE(3)"));
  // Row 1 and column 0 are A2, inside the block written below, so the result has to displace the
  // picture.
  model::set_cell_picture(
      model::make_sheet_mut(wb.sheets[0]), 1, 0,
      std::make_shared<const model::CellPicture>(model::CellPicture{{1}, "image/png", ""}));
  engine::Engine engine = engine_with(std::move(wb));
  // With no function given the values are summed: 1 with 10, 2 with 30, and 3 with the empty
  // West!B4, which adds nothing.
  run_ok(engine, "data.consolidate", {{"sources", "East!E1:E3;West!B2:B4"}, {"destination", "Sheet1!A1"}});
  EXPECT_EQ(consolidated_text(engine, "A1"), "11");
  EXPECT_EQ(consolidated_text(engine, "A2"), "32");
  EXPECT_EQ(consolidated_text(engine, "A3"), "3");
  EXPECT_TRUE(engine.documents[0].workbook->sheets[0]->cell_pictures->empty());
}

}  // namespace
