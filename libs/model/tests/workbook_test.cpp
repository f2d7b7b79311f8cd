/*
 * Checks workbook-level rules: defaults, sheet naming, lookup of names and tables, object ids,
 * calculation limits, the respelling of LAMBDA calls and copy-on-write storage. Most tests build a
 * small workbook with with_sheets, fill in what they need through mut() or make_sheet_mut, and
 * call one model function. The sharing test instead copies a filled workbook, writes to one sheet
 * and checks which sheets, bands and tables the two still have in common.
 */
#include "model/chart.h"
#include "model/pivot.h"
#include "model/table.h"
#include "model/workbook.h"

#include <gtest/gtest.h>

#include "model/cell_store_diff.h"
#include "model/formula_tree.h"
#include "model/sheet_cells.h"

namespace {

using core::CellRef;
using core::Value;
using model::Workbook;

// Starts from an empty Workbook, so the result has exactly the sheets given. Names are not
// validated, which lets a test set up clashing ones such as "Alpha" and "alpha".
Workbook with_sheets(std::initializer_list<const char*> names) {
  Workbook wb;
  for (const char* n : names) wb.sheets.emplace_back(model::sheet_new(n));
  return wb;
}

TEST(Workbook, NewWorkbookDefaults) {
  Workbook wb = model::new_workbook_model();
  ASSERT_EQ(wb.sheets.size(), 1u);
  EXPECT_EQ(wb.sheets[0]->name, "Sheet1");
  EXPECT_EQ(wb.active_sheet, 0u);
  EXPECT_EQ(wb.date_system, core::DateSystem::D1900);
  EXPECT_EQ(wb.calc.mode, model::CalcMode::Automatic);
  EXPECT_EQ(wb.calc.max_iterations, 100u);
  EXPECT_EQ(wb.calc.max_change, 0.001);
  EXPECT_FALSE(wb.calc.iterative);
  EXPECT_TRUE(wb.names->empty());
  EXPECT_FALSE(wb.styles->styles.empty());
  EXPECT_FALSE(wb.vba_project);
  EXPECT_FALSE(wb.passthrough);
  EXPECT_FALSE(wb.load_dirty_cells);
  // With no objects in the workbook the highest id counts as 0, so the first one given out is 1.
  EXPECT_EQ(model::next_object_id(wb), 1u);
}

TEST(Workbook, NewSheetDefaults) {
  model::Sheet s = model::sheet_new("");
  EXPECT_EQ(s.cells.len(), 0u);
  EXPECT_TRUE(s.rows->empty() && s.cols->empty());
  EXPECT_EQ(s.default_col_width, 64.0f);
  EXPECT_EQ(s.default_row_height, 20.0f);
  EXPECT_EQ(s.zoom, 100);
  EXPECT_TRUE(s.show_gridlines && s.show_headings && s.show_zeros);
  EXPECT_FALSE(s.show_formulas || s.right_to_left);
  EXPECT_EQ(s.print.paper, "Letter");
  EXPECT_EQ(s.print.scale, 100);
  EXPECT_EQ(s.visibility, model::Visibility::Visible);
  EXPECT_EQ(s.view, model::SheetView::Normal);
  EXPECT_EQ(model::sheet_new(std::string(40, 'x')).name.size(), 40u);  // names are not checked here
}

TEST(Workbook, UniqueSheetNames) {
  EXPECT_EQ(model::unique_sheet_name(Workbook{}), "Sheet1");
  // Taken numbers are found without regard to ASCII case, so "sheet1" and "SHEET2" block 1 and 2.
  // The next case shows that the lowest free number wins, not the one after the highest.
  EXPECT_EQ(model::unique_sheet_name(with_sheets({"sheet1", "SHEET2"})), "Sheet3");
  EXPECT_EQ(model::unique_sheet_name(with_sheets({"Sheet2"})), "Sheet1");
}

// Some cases pin the order of the checks: 31 letters plus "?" is 32 characters and reports the
// length, while 30 plus "?" reports the bad character. The self index lets a sheet keep its own
// name: "DATA" passes for sheet 2, which is "Data", but is taken for sheet 1 or when no index is
// given.
TEST(Workbook, SheetNameValidation) {
  Workbook wb = with_sheets({"Sheet1", "Summary", "Data", "Ünï"});
  const std::string blank = "A sheet name can't be blank.";
  const std::string too_long = "A sheet name can't be longer than 31 characters.";
  const std::string bad_char = "A sheet name can't contain any of these characters: : \\ / ? * [ ]";
  const std::string apostrophe = "A sheet name can't begin or end with an apostrophe.";
  const std::string reserved = "\"History\" is a reserved name.";
  const std::string taken = "That name is already taken. Try a different one.";
  struct Case {
    std::string name;
    std::optional<size_t> self;
    std::optional<std::string> want;
  } cases[] = {
      {"", {}, blank},
      {std::string(31, 'a'), {}, {}},
      {std::string(32, 'a'), {}, too_long},
      {std::string(30, 'a') + "?", {}, bad_char},
      {std::string(31, 'a') + "?", {}, too_long},
      {std::string(31, 'e') + "\xc3\xa9", {}, too_long},
      {std::string(30, 'e') + "\xc3\xa9", {}, {}},  // 31 characters, 32 bytes
      {"a:b", {}, bad_char},
      {"a]b", {}, bad_char},
      {"back\\slash", {}, bad_char},
      {"'quoted", {}, apostrophe},
      {"quoted'", {}, apostrophe},
      {"it's", {}, {}},
      {"history", {}, reserved},
      {"HISTORY", {}, reserved},
      {"History1", {}, {}},
      {"My history", {}, {}},
      {"DATA", 2, {}},
      {"DATA", {}, taken},
      {"DATA", 1, taken},
      {"ünï", {}, {}},  // only ASCII letters fold
      {"Ünï", {}, taken},
  };
  for (const auto& c : cases) EXPECT_EQ(model::validate_sheet_name(wb, c.name, c.self), c.want) << c.name;
}

TEST(Workbook, DefinedNamesPreferTheSheetScope) {
  Workbook wb = with_sheets({"A", "B"});
  wb.names.mut() = {
      {"Rate", std::nullopt, "0.1", "", false},
      {"RATE", 1, "0.2", "", false},
      {"Other", 0, "1", "", false},
  };
  // Both "Rate" and "RATE" match here. The one scoped to sheet 1 wins although the workbook-wide
  // one comes first in the list; sheet 0 falls back to the workbook-wide one.
  EXPECT_EQ(model::find_defined_name(wb, "rate", 1)->formula, "0.2");
  EXPECT_EQ(model::find_defined_name(wb, "Rate", 0)->formula, "0.1");
  EXPECT_EQ(model::find_defined_name(wb, "Other", 1), nullptr);  // local to another sheet
  EXPECT_EQ(model::find_defined_name(wb, "Other", 0)->formula, "1");
}

TEST(Workbook, TablesAndObjectIds) {
  Workbook wb = with_sheets({"A", "B"});
  // This reference is used again for the pivot below, so no sheet may be added and the workbook
  // may not be copied in between.
  model::Sheet& b = model::make_sheet_mut(wb.sheets[1]);
  model::Table t;
  t.name = "Sales";
  t.id = 3;
  b.tables.push_back(t);
  model::Chart chart;
  chart.id = 7;
  model::make_sheet_mut(wb.sheets[0]).charts.push_back(chart);
  EXPECT_EQ(model::find_table_by_name(wb, "SALES"), (model::TableLocation{1, 0}));
  EXPECT_FALSE(model::find_table_by_name(wb, "Other"));
  // Ids are counted over all sheets and kinds together: table 3 on one sheet and chart 7 on the
  // other give 8.
  EXPECT_EQ(model::next_object_id(wb), 8u);
  model::PivotTable pivot;
  pivot.id = 20;
  b.pivots.push_back(pivot);
  // Pivot ids do not take part in this count, so the pivot's 20 leaves the answer at 8.
  EXPECT_EQ(model::next_object_id(wb), 8u);
}

TEST(Workbook, MaxIterationsStayInRange) {
  struct Case {
    uint32_t in, want;
  } cases[] = {{0, 1}, {1, 1}, {100, 100}, {32767, 32767}, {40000, 32767}};
  for (const auto& c : cases) {
    model::CalcSettings calc;
    model::set_max_iterations(calc, c.in);
    EXPECT_EQ(calc.max_iterations, c.want);
  }
}

// Any number of leading equals signs and then white space may come before the word, in any ASCII
// case. The bracket must follow directly, so "LAMBDA (x,1)" does not count.
TEST(Workbook, LambdaDefinitions) {
  struct Case {
    const char* formula;
    bool want;
  } cases[] = {{"LAMBDA(x,x*2)", true},
               {"=lambda(x,x)", true},
               {"==  \t LaMbDa(x,1)", true},
               {"=\xe3\x80\x80LAMBDA(x,1)", true},  // ideographic space
               {"LAMBDA (x,1)", false},
               {"SUM(1)", false},
               {"", false},
               {"x LAMBDA(x,1)", false}};
  for (const auto& c : cases)
    EXPECT_EQ(model::is_lambda_definition(model::DefinedName{"N", {}, c.formula, "", false}), c.want)
        << c.formula;
}

TEST(Workbook, LambdaCallsTakeTheDefinedSpelling) {
  using formula::Expr;
  Workbook wb = model::new_workbook_model();
  // One call sits inside another within parentheses, so the test fails if the rewrite stops at the
  // top of the tree.
  auto tree = Expr::binary(formula::BinaryOp::Add, Expr::call("double", {Expr::number(1)}),
                           Expr::paren(Expr::call("DOUBLE", {Expr::call("sum", {Expr::number(2)})})));
  EXPECT_EQ(model::canonicalize_lambda_calls(wb, tree), tree);  // no LAMBDA names: unchanged
  wb.names.mut().push_back({"Double", {}, "=LAMBDA(x,x*2)", "", false});
  wb.names.mut().push_back({"Sum", {}, "=1", "", false});  // not a LAMBDA
  auto want = Expr::binary(formula::BinaryOp::Add, Expr::call("Double", {Expr::number(1)}),
                           Expr::paren(Expr::call("Double", {Expr::call("sum", {Expr::number(2)})})));
  // Both spellings of the call become "Double". The "sum" call keeps its lower case because the
  // name "Sum" is not defined as a LAMBDA.
  EXPECT_EQ(model::canonicalize_lambda_calls(wb, tree), want);
}

TEST(Workbook, CellFormulasTakeTheDefinedSpellingOfLambdaCalls) {
  const std::vector<std::string> names = {"Double"};
  auto array = core::RangeRef{{0, 0}, {1, 1}};
  auto respell = [&](model::Formula f, std::vector<std::string> list) {
    // Row 4 and column 5 do not affect the respelling; they only come back in the result to say
    // which cell it belongs to.
    return model::canonicalize_cell_lambda_calls(list, 4, 5, &f);
  };
  model::Formula f = model::formula_from_text("=double(2)+DOUBLE(1)");
  f.set_array(array);
  auto got = respell(f, names);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->row, 4u);
  EXPECT_EQ(got->col, 5u);
  EXPECT_EQ(got->formula->text(), "Double(2)+Double(1)");
  ASSERT_TRUE(got->formula->shape);
  // The array range is not part of the formula's text, so it has to be carried over to the
  // respelled formula separately.
  EXPECT_EQ(got->formula->array(), array);

  // A formula stored without its tree is parsed for the purpose.
  auto untreed = respell(model::Formula{"double(3)", {}, nullptr}, names);
  // The formula was given with a null tree, so a result here means that the text was parsed on the
  // way.
  ASSERT_TRUE(untreed);
  EXPECT_EQ(untreed->formula->text(), "Double(3)");

  // The parser upper-cases call names, so only a tree can hold the defined spelling already.
  EXPECT_FALSE(
      respell(model::formula_from_ast(formula::Expr::call("Double", {formula::Expr::number(2)})), names));
  EXPECT_FALSE(respell(model::formula_from_text("=double(2)"), {}));     // no LAMBDA names
  EXPECT_FALSE(respell(model::Formula{"double(", {}, nullptr}, names));  // does not parse
  // A cell without a formula is passed as null and gives no result.
  EXPECT_FALSE(model::canonicalize_cell_lambda_calls(names, 0, 0, nullptr));
}

TEST(WorkbookCopy, WritingOneCellCopiesOnlyThatSheetAndBand) {
  Workbook src = with_sheets({"A", "B", "C"});
  for (auto& slot : src.sheets) {
    model::Sheet& s = model::make_sheet_mut(slot);
    for (uint32_t r = 0; r < 1000; ++r)
      for (uint32_t c = 0; c < 4; ++c)
        model::sheet_set_cell(s, r, c, model::Cell{Value::number(r + c), nullptr, 0});
  }
  // A plain copy of the workbook shares its sheets, names and styles until one side asks for write
  // access.
  Workbook copy = src;
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(copy.sheets[i].shares_with(src.sheets[i]));
  EXPECT_TRUE(copy.names.shares_with(src.names));
  EXPECT_TRUE(copy.styles.shares_with(src.styles));

  model::Sheet* b = model::sheet_mut(copy, 1);
  ASSERT_NE(b, nullptr);
  model::set_cell_value(*b, 500, 2, Value::text("new"));

  EXPECT_TRUE(copy.sheets[0].shares_with(src.sheets[0]));
  EXPECT_TRUE(copy.sheets[2].shares_with(src.sheets[2]));
  EXPECT_FALSE(copy.sheets[1].shares_with(src.sheets[1]));
  const model::CellStore& before = src.sheets[1]->cells;
  const model::CellStore& after = copy.sheets[1]->cells;
  size_t shared = 0, bands = 0;
  // next_band(i) finds the next band in use from i on, so bands that were never filled are
  // skipped. The count and the step both happen in the loop header.
  for (uint32_t i = before.next_band(0); i != model::kNoBand; i = before.next_band(i + 1), ++bands)
    shared += before.shares_band_for_testing(after, i);
  // 1000 rows in bands of 64 need 16 bands, the last one only partly filled (15 * 64 = 960).
  EXPECT_EQ(bands, 16u);
  EXPECT_EQ(shared, bands - 1);
  // Row 500 lies in band 7, the one band that the write had to copy.
  EXPECT_FALSE(before.shares_band_for_testing(after, 500 / 64));
  EXPECT_TRUE(copy.sheets[1]->rows.shares_with(src.sheets[1]->rows));
  // The cell was filled with row plus column, 500 + 2, and the original still holds that.
  EXPECT_EQ(model::cell_value(*src.sheets[1], 500, 2), Value::number(502));
  EXPECT_EQ(model::cell_value(*copy.sheets[1], 500, 2), Value::text("new"));
  EXPECT_EQ(model::diff_cell_stores(before, after), (std::vector<CellRef>{{500, 2}}));

  // A second write to the now private sheet copies nothing more.
  const model::Sheet* first = copy.sheets[1].get();
  model::set_cell_value(*model::sheet_mut(copy, 1), 501, 2, Value::number(1));
  EXPECT_EQ(copy.sheets[1].get(), first);
  // The workbook has three sheets, so index 3 is just past the end and gives null.
  EXPECT_EQ(model::sheet_mut(copy, 3), nullptr);

  // Workbook-level tables are copied on their first write too.
  copy.names.mut().push_back({"X", {}, "1", "", false});
  EXPECT_TRUE(src.names->empty());
  EXPECT_EQ(copy.names->size(), 1u);
}

TEST(WorkbookCopy, SheetIndexByNameFindsTheFirstMatch) {
  Workbook wb = with_sheets({"Alpha", "alpha", "Beta"});
  // Both "Alpha" and "alpha" match when case is folded, and the lower index wins.
  EXPECT_EQ(model::sheet_index_by_name(wb, "ALPHA"), 0u);
  EXPECT_EQ(model::sheet_index_by_name(wb, "beta"), 2u);
  EXPECT_FALSE(model::sheet_index_by_name(wb, "Gamma"));
}

}  // namespace
