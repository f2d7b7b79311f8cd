// Pivot source fields, data-column captions and source rows; Solver report
// rows and saved references; scenario results through trial evaluations.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "cell_fixture.h"
#include "engine/pivot_source_fields.h"
#include "engine/solver_helpers.h"
#include "engine/whatif_trial.h"

namespace {

using nlohmann::json;
using testcells::at;
using testcells::rr;

// Only the source column is set; the other settings keep the defaults of model::PivotField, so the
// tests place a field by its name alone.
model::PivotField axis(std::string col) {
  model::PivotField f;
  f.source_col = std::move(col);
  return f;
}

// The caption is passed in rather than derived from the function and column, so a test can tell a
// field's own name from its caption.
model::PivotValue value(std::string col, model::AggFunc func, std::string name) {
  model::PivotValue v;
  v.source_col = std::move(col);
  v.func = func;
  v.name = std::move(name);
  return v;
}

// Checks the JSON entry for one source column: the areas it stands in, its numeric and date flags,
// and a short list of sample labels.
TEST(PivotSourceFieldJson, AreasFlagsAndSamples) {
  engine::PivotSource source;
  source.names = {"region", "Sales", "Date", "Note"};
  source.numeric = {false, true, true};  // shorter than the names: Note counts as false
  source.dates = {false, false, true};

  // The pivot spells its fields differently from the source names: "Region" on rows and "REGION"
  // in the filters must both match the source's "region", so lookup ignores letter case.
  model::PivotTable pivot = model::pivot_table_default();
  pivot.rows = {axis("Region")};
  pivot.columns = {axis("Date")};
  pivot.values = {value("Sales", model::AggFunc::Sum, "Sum of Sales"),
                  value("Date", model::AggFunc::Count, "Count of Date")};
  // REGION is filtered while it also stands on rows, yet its expected areas are just "rows". Note
  // stands nowhere else, so for it the filter counts and gives "filters".
  pivot.filters = {model::PivotFilter{"REGION", std::nullopt}, model::PivotFilter{"Note", std::nullopt}};

  // Six distinct regions, one repeated: the samples are the first five in
  // item order, each once.
  for (const char* region : {"West", "East", "north", "South", "Central", "Overflow", "East"})
    source.rows.push_back({core::Value::text(region), core::Value::number(1), core::Value(), core::Value()});
  const model::Workbook workbook;
  const json region = engine::pivot_source_field_json(source, 0, pivot, workbook);
  // Item order ignores case: "north" comes between "East" and "Overflow", where a byte comparison
  // would put it last. West is the sixth distinct label and falls outside the limit of five.
  EXPECT_EQ(region, json::parse(R"({"areas": ["rows"], "date": false, "name": "region", "numeric": false,
                                    "samples": ["Central", "East", "north", "Overflow", "South"]})"));
  // nlohmann::json keeps object keys sorted, so "areas" comes before "date", "name", "numeric" and
  // "samples".
  EXPECT_EQ(region.begin().key(), "areas");

  // One expected entry per source column; samples is json so that it compares directly with the
  // array in the entry.
  struct Case {
    size_t column;
    std::vector<std::string> areas;
    bool numeric, date;
    json samples;
  };
  // Sales holds 1 in all seven rows and so gives the single sample "1"; the empty values of Date
  // and Note collapse into one "(blank)". Date is used twice and lists both areas, columns before
  // values. The last case needs json::array(), because an empty json initializer would be null
  // rather than an empty list.
  const Case cases[] = {
      {1, {"values"}, true, false, {"1"}},
      {2, {"columns", "values"}, true, true, {"(blank)"}},
      {3, {"filters"}, false, false, {"(blank)"}},
      {4, {}, false, false, json::array()},  // no such column
  };
  for (const Case& c : cases) {
    const json entry = engine::pivot_source_field_json(source, c.column, pivot, workbook);
    EXPECT_EQ(entry["areas"], json(c.areas)) << c.column;
    EXPECT_EQ(entry["numeric"], c.numeric) << c.column;
    EXPECT_EQ(entry["date"], c.date) << c.column;
    EXPECT_EQ(entry["samples"], c.samples) << c.column;
  }
  // A pivot with no fields gives no areas, and "Sale" must not match "Sales": names compare whole,
  // not by prefix.
  model::PivotTable unused = model::pivot_table_default();
  EXPECT_EQ(engine::pivot_field_areas(unused, "Sales"), std::vector<std::string>{});
  EXPECT_EQ(engine::pivot_field_areas(pivot, "Sale"), std::vector<std::string>{});
}

// Reads one source row as plain values, covering each kind of cell that needs care: text, array,
// empty, error and spilled.
TEST(PivotSourceRowValues, ArraysCollapseToTheirFirstElement) {
  model::Sheet sheet = model::sheet_new("S");
  // The array holds 7, 8, 9 and 10, all different, so the expected 7 can only be its first
  // element.
  core::Array array{
      2,
      2,
      {core::Value::number(7), core::Value::number(8), core::Value::number(9), core::Value::number(10)}};
  auto put = [&](const char* a1, core::Value v) {
    const core::CellRef c = at(a1);
    model::sheet_set_cell(sheet, c.row, c.col, model::Cell{std::move(v), nullptr, 0});
  };
  put("A2", core::Value::text("East"));
  put("B2", core::Value::array(array));
  put("D2", core::Value::error(core::CellError::NA));
  // E2 gets no cell of its own, only a spilled value under the range anchored at E1. The reader
  // must therefore look at spilled values too, or column E would come back empty.
  sheet.spilled_values.mut()[at("E2")] = core::Value::number(3);
  sheet.spill_anchors.mut()[at("E1")] = rr("E1:E2");

  // Row 1 is sheet row 2, and columns 0 to 5 are both included, so six values come back for A2 to
  // F2. C2 and F2 were never set and must be empty values, not left out, or later columns would
  // shift.
  const std::vector<core::Value> values = engine::pivot_source_row_values(sheet, 1, 0, 5);
  const std::vector<core::Value> expected = {core::Value::text("East"),
                                             core::Value::number(7),
                                             core::Value(),
                                             core::Value::error(core::CellError::NA),
                                             core::Value::number(3),
                                             core::Value()};
  EXPECT_EQ(values, expected);
  // Text is shared with the sheet's cell instead of copied; equality alone would not show the
  // difference.
  EXPECT_TRUE(values[0].shared_text().same_storage(model::cell_value(sheet, 1, 0).shared_text()));
  // A last column before the first, here 2 before 3, is an empty range and gives an empty list.
  EXPECT_TRUE(engine::pivot_source_row_values(sheet, 1, 3, 2).empty());
}

// Captions pair a sheet column with its text. The second argument is the first data column, and a
// column's number is that start plus its position in the list.
TEST(PivotColumnCaptions, ItemColumnsOnly) {
  using engine::PivotColumnKind;
  using engine::PivotValueColumn;
  // The outer list has one entry per column field and the inner one that field's item labels; the
  // keys of a PivotValueColumn index into these, level by level.
  const std::vector<std::vector<std::string>> regions = {{"East", "West"}};
  const std::vector<std::string> one_value = {"Sum of Sales"};
  const std::vector<std::string> two_values = {"Sum of Sales", "Count of Sales"};
  using Captions = std::vector<std::pair<uint32_t, std::string>>;

  // One value field, column field Region, with a grand total column.
  const std::vector<PivotValueColumn> one = {
      {{0}, PivotColumnKind::Item, 0}, {{1}, PivotColumnKind::Item, 0}, {{}, PivotColumnKind::GrandTotal, 0}};
  // Data starts at column 1, so East is 1 and West is 2. The grand total would be 3 and gets no
  // caption.
  EXPECT_EQ(engine::pivot_column_captions(one, 1, regions, one_value), (Captions{{1, "East"}, {2, "West"}}));

  // Two value fields: each column carries its own.
  const std::vector<PivotValueColumn> two = {
      {{0}, PivotColumnKind::Item, 0},      {{0}, PivotColumnKind::Item, 1},
      {{1}, PivotColumnKind::Item, 0},      {{1}, PivotColumnKind::Item, 1},
      {{}, PivotColumnKind::GrandTotal, 0}, {{}, PivotColumnKind::GrandTotal, 1}};
  // With several value fields the value's name follows the item label after " - ". The data starts
  // at 2, so the four item columns are 2 to 5; the grand totals at 6 and 7 are left out.
  EXPECT_EQ(engine::pivot_column_captions(two, 2, regions, two_values),
            (Captions{{2, "East - Sum of Sales"},
                      {3, "East - Count of Sales"},
                      {4, "West - Sum of Sales"},
                      {5, "West - Count of Sales"}}));

  // No column fields: values in columns give the caption, values in rows "Total".
  const std::vector<PivotValueColumn> in_columns = {{{}, PivotColumnKind::Item, 0}};
  EXPECT_EQ(engine::pivot_column_captions(in_columns, 1, {}, one_value), (Captions{{1, "Sum of Sales"}}));
  // An empty value index means the column belongs to no single value field, which is where "Total"
  // comes from. Without value fields there is nothing to head, so the same column gives no caption
  // at all.
  const std::vector<PivotValueColumn> in_rows = {{{}, PivotColumnKind::Item, std::nullopt}};
  EXPECT_EQ(engine::pivot_column_captions(in_rows, 1, {}, one_value), (Captions{{1, "Total"}}));
  EXPECT_TRUE(engine::pivot_column_captions(in_rows, 1, {}, {}).empty());

  // Two levels with a subtotal column in between (it keeps its number);
  // unknown items and value indexes give empty texts.
  const std::vector<std::vector<std::string>> two_levels = {{"East", "West"}, {"Apple", "Pear"}};
  // Starting at 3, the subtotal takes column 4 without a caption, so the next item is 5. Its
  // second key, 9, is past the two products and leaves "West - " with nothing after the dash. The
  // last column asks for value 5 of two and gets an empty text at 6.
  const std::vector<PivotValueColumn> nested = {{{0, 0}, PivotColumnKind::Item, std::nullopt},
                                                {{0}, PivotColumnKind::Subtotal, std::nullopt},
                                                {{1, 9}, PivotColumnKind::Item, std::nullopt},
                                                {{}, PivotColumnKind::Item, 5}};
  EXPECT_EQ(engine::pivot_column_captions(nested, 3, two_levels, two_values),
            (Captions{{3, "East - Apple"}, {5, "West - "}, {6, ""}}));
}

TEST(DollarCellText, AbsoluteAddresses) {
  // Arguments are zero-based, row first: row 4 and column 2 are row 5 and column C.
  EXPECT_EQ(engine::dollar_cell_text(4, 2), "$C$5");
  EXPECT_EQ(engine::dollar_cell_text(0, 0), "$A$1");
  // The last cell of an xlsx sheet, which also covers a three-letter column.
  EXPECT_EQ(engine::dollar_cell_text(1048575, 16383), "$XFD$1048576");
}

// Row labels stand in column A and column labels in row 1. Between them and the cells asked about
// lie a blank text, a number and a boolean, which a label search has to pass over.
model::Sheet label_sheet() {
  model::Sheet sheet = model::sheet_new("Plan");
  auto put = [&](const char* a1, core::Value v) {
    const core::CellRef c = at(a1);
    model::sheet_set_cell(sheet, c.row, c.col, model::Cell{std::move(v), nullptr, 0});
  };
  put("A3", core::Value::text("Units"));
  put("B3", core::Value::text("   "));  // blank: never a label
  put("C1", core::Value::text(" Q1 "));
  put("C2", core::Value::number(5));
  put("A4", core::Value::text("Price"));
  put("B4", core::Value::boolean(true));
  put("D1", core::Value::text("Q2"));
  return sheet;
}

// A label is the nearest text to the left, a space, then the nearest text above; when one is
// missing the other stands alone without the space.
TEST(ReportCellLabel, NearestTextsLeftAndAbove) {
  const model::Sheet sheet = label_sheet();
  struct Case {
    const char* cell;
    const char* label;
  };
  // For C3 the search left skips the blank B3 and finds "Units"; the search up skips the number in
  // C2 and finds " Q1 ". Joined by a space this gives two spaces in the middle and one at the end.
  // C4 skips the boolean in B4 in the same way.
  const Case cases[] = {
      {"C3", "Units  Q1 "},  // texts used untrimmed
      {"C4", "Price  Q1 "}, {"D3", "Units Q2"}, {"A1", ""}, {"A5", "Price"}, {"E9", ""}, {"F1", "Q2"},
  };
  for (const Case& c : cases) {
    const core::CellRef cell = at(c.cell);
    EXPECT_EQ(engine::report_cell_label(sheet, cell.row, cell.col), c.label) << c.cell;
  }
}

// Each row holds address, label, value before, value after and kind, in that order.
TEST(SolverVariableRows, ValuesAndIntegerKinds) {
  const model::Sheet sheet = label_sheet();
  const std::vector<core::CellRef> vars = {at("C3"), at("C4"), at("D3"), at("E5")};
  // Shorter than vars: E5 has no flag and counts as continuous. C3 is flagged integer and also
  // listed as binary, and binary wins.
  const std::vector<uint8_t> integer = {1, 0, 1};
  const std::vector<core::CellRef> binary = {at("C3")};
  const double inf = std::numeric_limits<double>::infinity();
  // These lists carry the awkward numbers: a negative zero before, and an infinity and a NaN
  // after, neither of which a cell can hold as a number, so both become #VALUE!.
  const std::vector<double> before = {1, -0.0, 2.5, 4};
  const std::vector<double> final = {0, inf, std::nan(""), 3};

  const auto rows = engine::solver_variable_rows(vars, integer, binary, before, final, sheet);
  ASSERT_EQ(rows.size(), 4u);
  const core::Value bad = core::Value::error(core::CellError::Value);
  const std::vector<engine::SolverVariableRow> expected = {
      {core::Value::text("$C$3"), core::Value::text("Units  Q1 "), core::Value::number(1),
       core::Value::number(0), core::Value::text("Binary")},
      {core::Value::text("$C$4"), core::Value::text("Price  Q1 "), core::Value::number(0), bad,
       core::Value::text("Contin")},
      {core::Value::text("$D$3"), core::Value::text("Units Q2"), core::Value::number(2.5), bad,
       core::Value::text("Integer")},
      {core::Value::text("$E$5"), core::Value::text(""), core::Value::number(4), core::Value::number(3),
       core::Value::text("Contin")},
  };
  EXPECT_EQ(rows, expected);
  // Doubles compare -0 and 0 as equal, so the sign has to be checked on its own.
  EXPECT_FALSE(std::signbit(rows[1][2].as_number()));  // -0 is written as 0

  // Values missing past the lists show #VALUE!.
  const auto short_rows = engine::solver_variable_rows(vars, {}, {}, std::vector<double>{1}, {}, sheet);
  EXPECT_EQ(short_rows[0][2], core::Value::number(1));
  EXPECT_EQ(short_rows[0][3], bad);
  EXPECT_EQ(short_rows[2][2], bad);
  // D3 was Integer above; without the integer list it falls back to continuous.
  EXPECT_EQ(short_rows[2][4], core::Value::text("Contin"));
}

// Saved form is absolute and carries a sheet name; plain form has neither. Each direction is
// checked piece by piece, then on comma-separated lists.
TEST(SolverSavedReferences, PiecesToAndFromSavedForm) {
  struct Save {
    const char* piece;
    const char* sheet;
    std::optional<std::string> saved;
  };
  // Blanks around a piece are trimmed, column letters become capitals and reversed corners are put
  // in order. A sheet name with a space or apostrophe is quoted, with the apostrophe doubled.
  // Blank pieces and names such as "Total" are not cell references and give no value.
  const Save saves[] = {
      {" B2:B4 ", "Sheet1", "Sheet1!$B$2:$B$4"},
      {"C1", "Sheet1", "Sheet1!$C$1"},
      {"Other!$d$7", "Sheet1", "Sheet1!$D$7"},  // the piece's own sheet is dropped
      {"B2", "Q1 Plan", "'Q1 Plan'!$B$2"},
      {"'It''s'!A1:A2", "It's", "'It''s'!$A$1:$A$2"},
      {"B4:B2", "S", "S!$B$2:$B$4"},
      {" ", "Sheet1", std::nullopt},
      {"", "Sheet1", std::nullopt},
      {"Total", "Sheet1", std::nullopt},
  };
  for (const Save& s : saves) EXPECT_EQ(engine::solver_ref_to_saved(s.piece, s.sheet), s.saved) << s.piece;

  struct Load {
    const char* piece;
    const char* plain;
  };
  // Loading drops the sheet and any dollar signs, also from a half-absolute piece such as D$4; an
  // empty piece stays empty.
  const Load loads[] = {
      {"Sheet1!$B$2:$B$4", "B2:B4"}, {"'My Sheet'!$C$1", "C1"}, {"", ""}, {"  $A$1 ", "A1"}, {"D$4", "D4"},
  };
  for (const Load& l : loads) EXPECT_EQ(engine::solver_ref_from_saved(l.piece), l.plain) << l.piece;

  // Saving a list leaves out pieces that are no reference, so "x,," becomes empty, and puts the
  // sheet on each remaining piece.
  EXPECT_EQ(engine::absolute_reference_text("Sheet1", "B2:B4, ,C1"), "Sheet1!$B$2:$B$4,Sheet1!$C$1");
  EXPECT_EQ(engine::absolute_reference_text("Sheet1", "x,,"), "");
  // Loading, unlike saving, keeps an empty piece, so the double comma survives.
  EXPECT_EQ(engine::plain_reference_text("Sheet1!$B$2:$B$4,,'My Sheet'!$C$1"), "B2:B4,,C1");
  // Saving and loading gives back the plain list.
  EXPECT_EQ(engine::plain_reference_text(engine::absolute_reference_text("Q1 Plan", "B2:B4,D1")), "B2:B4,D1");
}

// A1 is the input; B1 = A1 * 10, C1 = B1 + C2 on a second sheet's value.
engine::Document what_if_document(model::CalcMode mode) {
  model::Workbook wb = model::new_workbook_model();
  wb.calc.mode = mode;
  // This becomes sheet 1; its A1 is 1, so C1 starts at 20 + 1 = 21. No formula reads D1, which
  // makes it a plain second input.
  wb.sheets.push_back(model::SheetSlot::make(model::sheet_new("Rates")));
  testcells::put(wb, 0, "A1", testcells::number(2));
  testcells::put(wb, 0, "B1", testcells::formula_cell("A1*10"));
  testcells::put(wb, 0, "C1", testcells::formula_cell("B1+Rates!A1"));
  testcells::put(wb, 0, "D1", testcells::number(5));
  testcells::put(wb, 1, "A1", testcells::number(1));
  return engine::document_new(std::move(wb), std::nullopt, "Book1");
}

TEST(ScenarioResultValues, EachScenarioStartsFromTheDocument) {
  // Manual mode must give the same results: a trial calculates even where the document itself
  // would wait.
  for (model::CalcMode mode : {model::CalcMode::Automatic, model::CalcMode::Manual}) {
    engine::Document doc = what_if_document(mode);
    const engine::WorkbookPtr before = doc.workbook;
    engine::WhatIfScratch scratch = engine::whatif_scratch(doc);

    // The second scenario changes D1 and the third changes nothing, so an input left over from an
    // earlier scenario would show in the third.
    const std::vector<engine::ScenarioInputs> scenarios = {
        {{at("A1"), core::Value::number(3)}},
        {{at("A1"), core::Value::number(7)}, {at("D1"), core::Value::number(0)}},
        {},
    };
    // Keys are sheet, row, column: B1, C1, D1, and a cell on sheet 7, which does not exist and
    // must read as empty.
    const std::vector<model::CellKey> results = {{0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {7, 0, 0}};
    const auto values = engine::scenario_result_values(scratch, 0, scenarios, results);
    ASSERT_EQ(values.size(), 3u);
    using V = std::vector<core::Value>;
    const core::Value none;
    // With A1 at 3, B1 is 3 * 10 = 30 and C1 is 30 + 1 = 31; D1 keeps the document's 5.
    EXPECT_EQ(values[0], (V{core::Value::number(30), core::Value::number(31), core::Value::number(5), none}));
    EXPECT_EQ(values[1], (V{core::Value::number(70), core::Value::number(71), core::Value::number(0), none}));
    // A1 is back at 2 and D1 at 5, although the scenario before set them to 7 and 0.
    EXPECT_EQ(values[2], (V{core::Value::number(20), core::Value::number(21), core::Value::number(5), none}));

    // The document and the scratch's own workbook are untouched.
    EXPECT_EQ(doc.workbook, before);
    EXPECT_EQ(doc.workbook->calc.mode, mode);
    EXPECT_EQ(model::cell_value(*doc.workbook->sheets[0], 0, 1), core::Value::number(20));
    EXPECT_EQ(model::cell_value(*scratch.workbook.sheets[0], 0, 0), core::Value::number(2));
  }
}

TEST(EvaluateWithInputs, SkipsInputsOffTheWorkbookAndLaterInputsWin) {
  engine::Document doc = what_if_document(model::CalcMode::Automatic);
  engine::WhatIfScratch scratch = engine::whatif_scratch(doc);
  // A1 is given twice, 4 and then 6, and the input for sheet 9 is dropped without stopping the
  // rest. B1 is then 60, and C1 is 60 + 100 = 160 with the changed rate on the second sheet.
  const std::vector<engine::TrialInput> inputs = {
      {{0, 0, 0}, core::Value::number(4)},
      {{9, 0, 0}, core::Value::number(99)},  // no such sheet
      {{1, 0, 0}, core::Value::number(100)},
      {{0, 0, 0}, core::Value::number(6)},
  };
  const std::vector<model::CellKey> outputs = {{0, 0, 2}, {0, 0, 0}};
  EXPECT_EQ(engine::evaluate_with_inputs(scratch, inputs, outputs),
            (std::vector<core::Value>{core::Value::number(160), core::Value::number(6)}));
}

// An input may land on a formula cell; the formula has to be in place again for the next scenario.
TEST(ScenarioResultValues, OverwrittenFormulaRecalculatesInLaterScenarios) {
  engine::Document doc = what_if_document(model::CalcMode::Automatic);
  engine::WhatIfScratch scratch = engine::whatif_scratch(doc);
  const std::vector<engine::ScenarioInputs> scenarios = {
      {{at("B1"), core::Value::number(5)}},  // a constant in place of B1's formula
      {{at("A1"), core::Value::number(3)}},
  };
  const std::vector<model::CellKey> results = {{0, 0, 1}, {0, 0, 2}};
  const auto values = engine::scenario_result_values(scratch, 0, scenarios, results);
  using V = std::vector<core::Value>;
  EXPECT_EQ(values[0], (V{core::Value::number(5), core::Value::number(6)}));
  // Had the constant 5 stayed in B1, this would repeat 5 and 6 instead of following A1 to 30 and
  // 31.
  EXPECT_EQ(values[1], (V{core::Value::number(30), core::Value::number(31)}));
}

}  // namespace
