// The selection and navigation commands, run through the command layer.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cell_fixture.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/comments.h"
#include "model/line_map.h"
#include "model/rules.h"
#include "model/sheet_cells.h"
#include "model/table.h"

using namespace testcells;
using nlohmann::json;

namespace {

using engine::testing_support::engine_with;

// A block of numbers in B2:C4, a number in E2 and in B9, formulas in
// D2 and F1:F3, a note at E2, rows 6 and 7 and column H hidden, A11:B13
// merged, a table Sales (header, two data rows, totals) at J1:K4 on Sheet2.
model::Workbook sample() {
  model::Workbook wb = model::new_workbook_model();
  for (const char* a1 : {"B2", "C2", "B3", "C3", "B4", "C4", "E2", "B9"}) put(wb, 0, a1, number(1));
  for (const char* a1 : {"D2", "F1", "F2", "F3"}) put(wb, 0, a1, formula_cell("1+1"));
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  // E2 holds a number as well as this note, so a search for constants and one for comments both
  // find it.
  sheet.comments[at("E2")] = model::Comment{};
  // `entry` counts from zero: 5 and 6 are rows 6 and 7, and column 7 is H.
  sheet.rows.mut().entry(5).hidden = true;
  sheet.rows.mut().entry(6).hidden = true;
  sheet.cols.mut().entry(7).hidden = true;
  sheet.merges.push_back(rr("A11:B13"));
  model::Sheet two = model::sheet_new("Sheet2");
  model::Table table;
  table.name = "Sales";
  // With row 1 as header and row 4 as totals, the data of the table is J2:K3.
  table.range = rr("J1:K4");
  table.header_row = true;
  table.totals_row = true;
  two.tables.push_back(table);
  wb.sheets.push_back(model::SheetSlot::make(std::move(two)));
  // The second field is the scope: without a value the name belongs to the whole workbook, with a
  // number to the sheet at that index, counted from zero.
  wb.names.mut().push_back(model::DefinedName{"Inputs", std::nullopt, "Sheet1!$B$2:$C$3", "", false});
  // A name each sheet has for itself.
  wb.names.mut().push_back(model::DefinedName{"Total", 0, "Sheet1!$F$9", "", false});
  wb.names.mut().push_back(model::DefinedName{"Total", 1, "Sheet2!$D$7", "", false});
  wb.names.mut().push_back(model::DefinedName{"Local", 1, "Sheet2!$E$1:$E$4", "", false});
  return wb;
}

using engine::testing_support::result_or_error;

// Writes the selection directly instead of running a command, so the range is not grown over
// merged cells and `active` is not checked to lie inside it. The active cell is also the anchor,
// the corner that stays put when a selection is extended.
void select(engine::Engine& engine, std::string_view range, std::string_view active) {
  engine::Selection& sel = engine.documents[0].selection;
  sel.ranges = {rr(range)};
  sel.active = at(active);
  sel.anchor = at(active);
}

}  // namespace

// A plain move leaves one cell or one merged block selected; `extend` keeps the active cell and
// grows the range; `jump` goes to the edge of a filled block or on to the next filled cell. Moves
// stop at the sheet's borders, and a step that is not a whole number moves nothing.
TEST(SelectionMove, ArrowsShiftArrowsAndCtrlArrows) {
  struct Case {
    const char* range;
    const char* active;
    json params;
    json result;
  };
  // From C5 one step down lands on C8, as rows 6 and 7 are hidden, and G1 steps over H to I1.
  // Leaving the merged A11:B13 downwards gives A14, and entering it from A10 selects the whole
  // block. Jumping down column B goes from B2 to B4, the block's end, then to B9 across the gap,
  // then to the last row. The huge negative `dc` must be clamped to column A without overflowing.
  const Case cases[] = {
      {"A1048576", "A1048576", {{"dr", 1}}, {{"selection", "A1048576"}, {"active", "A1048576"}}},
      {"C3", "C3", {{"dr", 1.5}}, {{"selection", "C3"}, {"active", "C3"}}},
      {"C5", "C5", {{"dr", 1}}, {{"selection", "C8"}, {"active", "C8"}}},
      {"G1", "G1", {{"dc", 1}}, {{"selection", "I1"}, {"active", "I1"}}},
      {"A11", "A11", {{"dr", 1}}, {{"selection", "A14"}, {"active", "A14"}}},
      {"B12", "B12", {{"dc", 1}}, {{"selection", "C12"}, {"active", "C12"}}},
      {"A10", "A10", {{"dr", 1}}, {{"selection", "A11:B13"}, {"active", "A11"}}},
      {"A1", "A1", {{"dr", -5}, {"dc", -9223372036854775807LL}}, {{"selection", "A1"}, {"active", "A1"}}},
      {"B2", "B2", {{"dr", 1}, {"extend", true}}, {{"selection", "B2:B3"}, {"active", "B2"}}},
      {"B2:B3", "B2", {{"dc", 1}, {"extend", true}}, {{"selection", "B2:C3"}, {"active", "B2"}}},
      {"B10", "B10", {{"dr", 1}, {"extend", true}}, {{"selection", "A10:B13"}, {"active", "B10"}}},
      {"B2", "B2", {{"dr", 1}, {"jump", true}}, {{"selection", "B4"}, {"active", "B4"}}},
      {"B4", "B4", {{"dr", 1}, {"jump", true}}, {{"selection", "B9"}, {"active", "B9"}}},
      {"B9", "B9", {{"dr", 1}, {"jump", true}}, {{"selection", "B1048576"}, {"active", "B1048576"}}},
      {"B9", "B9", {{"dr", -1}, {"jump", true}}, {{"selection", "B4"}, {"active", "B4"}}},
      {"A2", "A2", {{"dc", 1}, {"jump", true}}, {{"selection", "B2"}, {"active", "B2"}}},
      {"B2", "B2", {{"dc", 1}, {"jump", true}}, {{"selection", "F2"}, {"active", "F2"}}},
      {"F2", "F2", {{"dc", -1}, {"jump", true}}, {{"selection", "B2"}, {"active", "B2"}}},
      // Whole lines extended along themselves stay whole; across, they grow.
      {"C1:E1048576", "C1", {{"dr", -1}, {"extend", true}}, {{"selection", "C:E"}, {"active", "C1"}}},
      {"C1:E1048576",
       "C1",
       {{"dr", 1}, {"extend", true}, {"jump", true}},
       {{"selection", "C:E"}, {"active", "C1"}}},
      {"C1:E1048576", "C1", {{"dc", 1}, {"extend", true}}, {{"selection", "C:F"}, {"active", "C1"}}},
      {"A14:XFD16", "A14", {{"dc", -1}, {"extend", true}}, {{"selection", "14:16"}, {"active", "A14"}}},
      {"A14:XFD16", "A14", {{"dr", 1}, {"extend", true}}, {{"selection", "14:17"}, {"active", "A14"}}},
  };
  for (const Case& c : cases) {
    engine::Engine engine = engine_with(sample());
    select(engine, c.range, c.active);
    EXPECT_EQ(result_or_error(engine, "selection.move", c.params), c.result) << c.range << " " << c.params;
  }
}

// The command keeps no far corner of its own in the result, so the test follows it through the
// ranges: up twice from C3 it reaches C1, and three down from there it is at C4. The range then
// runs from the anchor C3 to C4, having turned over at the anchor.
TEST(SelectionMove, ExtendKeepsTheAnchorAndMovesTheFarCorner) {
  engine::Engine engine = engine_with(sample());
  select(engine, "C3", "C3");
  result_or_error(engine, "selection.move", {{"dr", -1}, {"extend", true}});
  // The extra parentheses keep the macro from splitting the braced JSON at its commas.
  EXPECT_EQ(result_or_error(engine, "selection.move", {{"dr", -1}, {"extend", true}}),
            (json{{"selection", "C1:C3"}, {"active", "C3"}}));
  EXPECT_EQ(result_or_error(engine, "selection.move", {{"dr", 3}, {"extend", true}}),
            (json{{"selection", "C3:C4"}, {"active", "C3"}}));
}

TEST(SelectionNext, EnterAndTabWrapInsideTheRange) {
  struct Case {
    const char* active;
    json params;
    const char* result;
  };
  // By default the order runs down the columns, A1, A2, B1, B2; with `byRow` it is A1, B1, A2, B2.
  // B2 is last in both, so going forward from it wraps to A1, and going back from A1 wraps to B2.
  const Case cases[] = {
      {"B2", json::object(), "A1"},       {"B2", {{"byRow", true}}, "A1"},
      {"A1", {{"forward", false}}, "B2"}, {"A1", {{"forward", false}, {"byRow", true}}, "B2"},
      {"A1", json::object(), "A2"},       {"A1", {{"byRow", true}}, "B1"},
  };
  for (const Case& c : cases) {
    engine::Engine engine = engine_with(sample());
    select(engine, "A1:B2", c.active);
    EXPECT_EQ(result_or_error(engine, "selection.next", c.params), (json{{"active", c.result}}))
        << c.active << c.params;
  }
  {
    engine::Engine engine = engine_with(sample());
    select(engine, "A1:B2", "A2");
    EXPECT_EQ(result_or_error(engine, "selection.next", {{"forward", "no"}}),
              (json{{"error", "invalid parameters for `selection.next`: `forward` must be true or false"}}));
  }
  engine::Engine engine = engine_with(sample());
  select(engine, "C3", "C3");
  // With a single selected cell the wrap ends where it began, so the active cell does not move on
  // to C4.
  EXPECT_EQ(result_or_error(engine, "selection.next", json::object()), (json{{"active", "C3"}}));
}

TEST(SelectionRegions, SelectAllRegionRowAndColumn) {
  engine::Engine engine = engine_with(sample());
  select(engine, "C3", "C3");
  // The region around C3 is the box of all filled cells that touch each other: F1 sets its top,
  // row 4 its bottom, and B and F its sides. A second call finds that region already selected and
  // takes the whole sheet.
  EXPECT_EQ(result_or_error(engine, "edit.selectAll", json::object()), (json{{"selection", "B1:F4"}}));
  EXPECT_EQ(result_or_error(engine, "edit.selectAll", json::object()),
            (json{{"selection", "A1:XFD1048576"}}));
  EXPECT_EQ(engine.documents[0].selection.active, at("C3"));

  // An empty cell with no filled neighbour has no region to offer, so the first call already takes
  // the whole sheet.
  select(engine, "A20", "A20");
  EXPECT_EQ(result_or_error(engine, "edit.selectAll", json::object()),
            (json{{"selection", "A1:XFD1048576"}}));
  // B9 has a number but only empty cells around it, so its region is the cell alone.
  select(engine, "B9", "B9");
  EXPECT_EQ(result_or_error(engine, "selection.currentRegion", json::object()), (json{{"selection", "B9"}}));

  select(engine, "C5:D3", "C4");
  engine.documents[0].selection.ranges = {rr("C3:D5")};
  // The rows come from the selected range and not from the active cell C4, which alone would give
  // row 4. The anchor moves to the first cell of the first row, A3; for columns it moves to C1.
  EXPECT_EQ(result_or_error(engine, "selection.row", json::object()), (json{{"selection", "3:5"}}));
  EXPECT_EQ(engine.documents[0].selection.anchor, at("A3"));
  select(engine, "C3:D5", "C4");
  EXPECT_EQ(result_or_error(engine, "selection.column", json::object()), (json{{"selection", "C:D"}}));
  EXPECT_EQ(engine.documents[0].selection.anchor, at("C1"));
}

TEST(SelectionSet, SheetsActiveCellsAndMerges) {
  engine::Engine engine = engine_with(sample());
  // The range cuts through the merged A11:B13 and grows to take it in whole, rows 11 to 13. The
  // active cell stays the first cell as written, A12, and not the block's corner A11.
  EXPECT_EQ(result_or_error(engine, "selection.set", {{"range", "A12:C12"}}),
            (json{{"selection", "A11:C13"}, {"active", "A12"}}));
  EXPECT_EQ(result_or_error(engine, "selection.set", {{"range", "A1:B2,D4"}, {"active", "A2"}}),
            (json{{"selection", "A1:B2,D4"}, {"active", "A2"}}));
  // The anchor goes to the start of the last range, even though `active` points into the first
  // one.
  EXPECT_EQ(engine.documents[0].selection.anchor, at("D4"));

  EXPECT_EQ(result_or_error(engine, "selection.set", {{"range", "Sheet2!C3"}}),
            (json{{"selection", "C3"}, {"active", "C3"}}));
  EXPECT_EQ(engine.documents[0].workbook->active_sheet, 1u);
  // The active sheet is stored in the workbook, yet changing it does not count as an unsaved
  // change, nor does selecting leave an undo step.
  EXPECT_FALSE(engine.documents[0].dirty());

  // The sheet is made active before a bad range is found.
  auto bad = result_or_error(engine, "selection.set", {{"sheet", "Sheet1"}, {"range", "not a range"}});
  EXPECT_TRUE(bad.contains("error"));
  EXPECT_EQ(engine.documents[0].workbook->active_sheet, 0u);
  EXPECT_TRUE(result_or_error(engine, "selection.set", {{"range", "Nope!A1"}}).contains("error"));
  EXPECT_TRUE(engine.documents[0].undo.empty());
}

TEST(GoTo, AddressesNamesAndTables) {
  struct Case {
    json params;
    json result;
    size_t sheet;
  };
  // Names match without regard to case, and a table name gives its data rows, J2:K3. A plain
  // `Total` finds the one of the active Sheet1, F9, while `Local` belongs to Sheet2 and needs the
  // sheet in front. `Sheet2!Inputs` falls back to the workbook's name and so leads to Sheet1.
  const Case cases[] = {
      {{{"reference", "$B$5"}}, {{"selection", "B5"}, {"active", "B5"}}, 0},
      {{{"range", "Sheet2!A1:C3"}}, {{"selection", "A1:C3"}, {"active", "A1"}}, 1},
      {{{"reference", "inputs"}}, {{"selection", "B2:C3"}, {"active", "B2"}}, 0},
      {{{"reference", "sales"}}, {{"selection", "J2:K3"}, {"active", "J2"}}, 1},
      {{{"reference", "Nowhere"}}, {{"error", "Reference isn't valid."}}, 0},
      {json::object(), {{"error", "invalid parameters for `edit.goTo`: missing `reference`"}}, 0},
      // A name of another sheet, through its sheet's name.
      {{{"reference", "Total"}}, {{"selection", "F9"}, {"active", "F9"}}, 0},
      {{{"reference", "Sheet2!Total"}}, {{"selection", "D7"}, {"active", "D7"}}, 1},
      {{{"reference", "'sheet2'!local"}}, {{"selection", "E1:E4"}, {"active", "E1"}}, 1},
      {{{"reference", "Local"}}, {{"error", "Reference isn't valid."}}, 0},
      {{{"reference", "Sheet1!Local"}}, {{"error", "Reference isn't valid."}}, 0},
      {{{"reference", "Sheet2!Inputs"}}, {{"selection", "B2:C3"}, {"active", "B2"}}, 0},
      {{{"reference", "Nope!Total"}}, {{"error", "Reference isn't valid."}}, 0},
  };
  for (const Case& c : cases) {
    engine::Engine engine = engine_with(sample());
    EXPECT_EQ(result_or_error(engine, "edit.goTo", c.params), c.result) << c.params;
    // For the references that fail, this also checks that the first sheet is still the active one.
    EXPECT_EQ(engine.documents[0].workbook->active_sheet, c.sheet) << c.params;
  }
}

TEST(GoToSpecial, KindsOverTheSelectionOrTheUsedRange) {
  struct Case {
    const char* range;
    json params;
    json result;
  };
  // One selected cell widens the search to the used range; a larger selection limits it. Without a
  // `kind`, blanks are sought: A1:C2 has four, as B2 and C2 are filled. Matches are joined down
  // the columns, so constants give 3 + 1 + 3 + 1 = 8. `lastCell` is where the last used row and
  // column meet, F9, though that cell is empty. A1:D1000001 has 4,000,004 cells and is refused.
  const Case cases[] = {
      {"A1", {{"kind", "formulas"}}, {{"selection", "D2,F1:F3"}, {"count", 4}}},
      {"A1:C2", json::object(), {{"selection", "A1:A2,B1,C1"}, {"count", 4}}},
      {"A1", {{"kind", "constants"}}, {{"selection", "B2:B4,B9,C2:C4,E2"}, {"count", 8}}},
      {"A1", {{"kind", "comments"}}, {{"selection", "E2"}, {"count", 1}}},
      {"A5:A8", {{"kind", "visible"}}, {{"selection", "A5,A8"}, {"count", 2}}},
      {"B2:C3", {{"kind", "numbers"}}, {{"selection", "B2:B3,C2:C3"}, {"count", 4}}},
      {"B2:C3", {{"kind", "errors"}}, {{"error", "No cells were found."}}},
      {"A1", {{"kind", "lastCell"}}, {{"selection", "F9"}, {"active", "F9"}}},
      {"C3", {{"kind", "currentRegion"}}, {{"selection", "B1:F4"}}},
      {"A1",
       {{"kind", "Blanks"}},
       {{"error", "invalid parameters for `edit.goToSpecial`: unknown kind `Blanks`"}}},
      {"A1:D1000001",
       {{"kind", "blanks"}},
       {{"error", "invalid parameters for `edit.goToSpecial`: range too large"}}},
  };
  for (const Case& c : cases) {
    engine::Engine engine = engine_with(sample());
    // `at` needs a single cell address, so for a larger range A1 stands in here, and the next line
    // moves the active cell to the range's first cell.
    select(engine, c.range, rr(c.range).start == rr(c.range).end ? c.range : "A1");
    engine.documents[0].selection.active = rr(c.range).start;
    EXPECT_EQ(result_or_error(engine, "edit.goToSpecial", c.params), c.result) << c.range << " " << c.params;
  }
  // The first match in row order becomes the active cell.
  engine::Engine engine = engine_with(sample());
  select(engine, "A1", "A1");
  result_or_error(engine, "edit.goToSpecial", {{"kind", "formulas"}});
  // F1 lies in row 1 and D2 in row 2, so F1 wins although the selection text starts with D2.
  EXPECT_EQ(engine.documents[0].selection.active, at("F1"));
}

// Notes and rules often sit on empty cells past the used range (B1:F9
// here): from one selected cell they are found wherever they are, also on
// whole columns; a selected range still bounds the search.
TEST(GoToSpecial, NotesAndRulesOnEmptyCellsPastTheUsedRange) {
  auto workbook = [] {
    model::Workbook wb = sample();
    model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
    sheet.comments[at("J20")] = model::Comment{};
    model::Validation list;
    list.ranges = {rr("G2:G4"), rr("M:M")};
    sheet.validations.push_back(list);
    // The two ranges share B21, which must be counted once: 4 + 3 - 1 = 6 cells, reported as
    // A20:A21 and B20:B23.
    sheet.cond_formats.push_back(
        {{rr("A20:B21"), rr("B21:B23")}, {model::CfRule::Expression{"TRUE", {}}}, 1, false});
    return wb;
  };
  struct Case {
    const char* range;
    const char* kind;
    json result;
    const char* active;
  };
  // Column M counts with all its 1048576 rows besides the three cells of G2:G4, and M1 becomes
  // active because row 1 comes before row 2. F1:G3 cuts G2:G4 down to two cells. A1:C4 finds no
  // note, as the one in E2 lies outside.
  const Case cases[] = {
      {"A1", "notes", {{"selection", "E2,J20"}, {"count", 2}}, "E2"},
      {"C3", "dataValidation", {{"selection", "G2:G4,M:M"}, {"count", 3 + 1048576}}, "M1"},
      {"A1", "conditionalFormats", {{"selection", "A20:A21,B20:B23"}, {"count", 6}}, "A20"},
      {"F1:G3", "dataValidation", {{"selection", "G2:G3"}, {"count", 2}}, "G2"},
      {"A1:F9", "conditionalFormats", {{"error", "No cells were found."}}, "A1"},
      {"A1:C4", "notes", {{"error", "No cells were found."}}, "A1"},
  };
  for (const Case& c : cases) {
    engine::Engine engine = engine_with(workbook());
    select(engine, c.range, rr(c.range).start == rr(c.range).end ? c.range : "A1");
    EXPECT_EQ(result_or_error(engine, "edit.goToSpecial", {{"kind", c.kind}}), c.result)
        << c.range << " " << c.kind;
    // Where nothing is found, the active cell must stay at A1, where it was put before the call.
    EXPECT_EQ(engine.documents[0].selection.active, at(c.active)) << c.range << " " << c.kind;
  }
}
