// AutoFilter evaluation: criteria of every kind, the rows they hide and show,
// and the items of a column's drop-down.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "datatools/autofilter.h"
#include "model/table.h"
#include "model/tests/cell_builders.h"

using namespace testcells;
using model::FilterCriterion;

namespace {

// A1 is the header; A2 down hold the cells.
model::Workbook column_of(const std::vector<model::Cell>& cells) {
  // Cell i goes to 1-based row i + 2, which is 0-based row i + 1; the expected lists in these
  // tests use the 1-based number.
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "A1", text("Head"));
  for (size_t i = 0; i < cells.size(); ++i) put(wb, 0, "A" + std::to_string(i + 2), cells[i]);
  return wb;
}

// The 1-based rows left visible after applying the criterion to column A.
std::vector<int> shown_rows(model::Workbook wb, const FilterCriterion& c, uint32_t data_rows) {
  // The workbook is taken by value, so the filter set here stays off the caller's copy and one
  // column can serve many cases. The range runs from the header in row 0 to row data_rows.
  model::make_sheet_mut(wb.sheets[0]).autofilter =
      model::AutoFilter{core::RangeRef{{0, 0}, {data_rows, 0}}, {{0, c}}};
  datatools::apply_autofilter(wb, 0);
  std::vector<int> out;
  for (uint32_t row = 1; row <= data_rows; ++row) {
    // A row without a stored entry counts as shown, since hiding a row needs an entry to hold the
    // flag.
    const model::LineInfo* info = wb.sheets[0]->rows->find(row);
    if (!info || !info->hidden) out.push_back(int(row) + 1);
  }
  return out;
}

// A single condition: there is no second comparison, so the last flag, which joins two of them,
// has nothing to join.
FilterCriterion custom(std::string op, std::string value) {
  return FilterCriterion{FilterCriterion::Custom{{std::move(op), std::move(value)}, std::nullopt, false}};
}

TEST(AutoFilter, CriteriaKinds) {
  // The repeated 9 makes the ties: the second place from the top and from the bottom are both 9,
  // so asking for two rows keeps three either way.
  const model::Workbook numbers = column_of({number(10), number(9), number(9), number(8)});
  // The last cell holds a real asterisk. The pattern "a*" takes it along with both words in a,
  // while "a~*" matches that cell alone.
  const model::Workbook texts = column_of({text("Apple"), text("apricot"), text("banana"), text("a*")});
  // The number 9 and the text "9" tell the two kinds apart: under > 10 the number fails, but the
  // text passes because a text ranks above any number.
  const model::Workbook mixed = column_of({number(11), number(9), text("9"), model::Cell{}});
  // The last two cells differ only in that one holds an empty text and the other no value; the
  // case for blanks alone expects just the second, row 5.
  model::Workbook percent = column_of({number(0.5, 0), text("APPLE"), text(""), model::Cell{}});
  model::Style pct = model::style_default();
  pct.num_fmt = core::SharedText("0%");
  // A style index belongs to the workbook that interned it, so A2 is written again once the
  // workbook exists. It then holds 0.5 and shows 50%, and a value criterion matches it by either
  // text.
  put(percent, 0, "A2", number(0.5, intern(percent, pct)));
  std::vector<model::Cell> many;
  // The value v sits in row v + 1. Ten percent of 25 is 2.5, and the case expects three rows, 24
  // to 26, holding 23, 24 and 25.
  for (int i = 1; i <= 25; ++i) many.push_back(number(i));
  const model::Workbook twenty_five = column_of(many);

  // Each case refers to its workbook instead of copying it. The two average cases bind the
  // reference to a temporary, which lives as long as the array because the array is initialised
  // with braces.
  struct Case {
    const char* what;
    const model::Workbook& wb;
    FilterCriterion criterion;
    std::vector<int> shown;
  } cases[] = {
      {"top 2 keeps ties", numbers, {FilterCriterion::Top10{false, false, 2}}, {2, 3, 4}},
      {"bottom 2 keeps ties", numbers, {FilterCriterion::Top10{true, false, 2}}, {3, 4, 5}},
      {"top 0 acts as 1", numbers, {FilterCriterion::Top10{false, false, 0}}, {2}},
      {"top 10 percent of 25 is 3", twenty_five, {FilterCriterion::Top10{false, true, 10}}, {24, 25, 26}},
      {"top over no numbers", texts, {FilterCriterion::Top10{false, false, 2}}, {}},
      {"above average",
       column_of({number(1), number(2), number(3)}),
       {FilterCriterion::AboveAverage{true}},
       {4}},
      {"below average",
       column_of({number(1), number(2), number(3)}),
       {FilterCriterion::AboveAverage{false}},
       {2}},
      {"values ignore case", percent, {FilterCriterion::Values{{"apple"}, false}}, {3}},
      {"values match the plain value", percent, {FilterCriterion::Values{{"0.5"}, false}}, {2}},
      {"values match the shown text", percent, {FilterCriterion::Values{{"50%"}, false}}, {2}},
      {"blanks alone", percent, {FilterCriterion::Values{{}, true}}, {5}},
      {"wildcard", texts, custom("=", "a*"), {2, 3, 5}},
      {"escaped wildcard", texts, custom("=", "a~*"), {5}},
      {"not wildcard", texts, custom("<>", "a*"), {4}},
      {"numbers and texts compare apart", mixed, custom(">", "10"), {2, 4}},
      {"equals empty keeps blanks", mixed, custom("=", ""), {5}},
      {"unknown operator keeps all", mixed, custom("between", "1"), {2, 3, 4, 5}},
      {"contains", texts, custom("contains", "AN"), {4}},
      {"notContains", texts, custom("notContains", "p"), {4, 5}},
      {"beginsWith", texts, custom("beginsWith", "AP"), {2, 3}},
      {"endsWith", texts, custom("endsWith", "OT"), {3}},
  };
  for (const Case& c : cases) {
    // The data row count is told from the workbook's address: 25 for the long column, 4 for the
    // other named ones, and 3 for the temporaries of the average cases. A new case with a
    // temporary of another length needs a change here.
    const uint32_t rows = &c.wb == &twenty_five                                                          ? 25
                          : &c.wb == &numbers || &c.wb == &texts || &c.wb == &mixed || &c.wb == &percent ? 4
                                                                                                         : 3;
    EXPECT_EQ(shown_rows(c.wb, c.criterion, rows), c.shown) << c.what;
  }

  // The flag true asks for both comparisons. Of 5, 7, 10 and 9.5 only 7 and 9.5 lie strictly
  // between 5 and 10, in rows 3 and 5.
  FilterCriterion between{FilterCriterion::Custom{{">", "5"}, FilterCriterion::Comparison{"<", "10"}, true}};
  EXPECT_EQ(shown_rows(column_of({number(5), number(7), number(10), number(9.5)}), between, 4),
            (std::vector<int>{3, 5}));
  // With false one comparison is enough: 5 is below 6, while 10 and 9.5 are above 9, so only the 7
  // in row 3 is hidden.
  FilterCriterion either{FilterCriterion::Custom{{"<", "6"}, FilterCriterion::Comparison{">", "9"}, false}};
  EXPECT_EQ(shown_rows(column_of({number(5), number(7), number(10), number(9.5)}), either, 4),
            (std::vector<int>{2, 4, 5}));
}

TEST(AutoFilter, ColoursCompareStoredStylesOnly) {
  model::Workbook wb = column_of({number(1), number(2), number(3)});
  model::Style red = model::style_default();
  red.fill = {model::PatternType::Solid, model::Color::from_rgb(0xFF0000), model::Color::automatic()};
  put(wb, 0, "A3", number(2, intern(wb, red)));
  model::Style themed = red;
  // Only the foreground changes, from an RGB colour to a theme reference. The criterion below
  // carries an RGB colour, so this fill must not match it, and neither must the unfilled A2.
  themed.fill.fg = model::Color::from_theme(model::kThemeAccent1, 0);
  put(wb, 0, "A4", number(3, intern(wb, themed)));
  EXPECT_EQ(shown_rows(wb, {FilterCriterion::FillColor{model::Color::from_rgb(0xFF0000)}}, 3),
            (std::vector<int>{3}));
}

TEST(AutoFilter, ApplyingShowsPassingRowsAndLeavesOthersAlone) {
  model::Workbook wb = column_of({number(1), number(2), number(3)});
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  // Row indexes here are 0-based: 2 is the third row, within A1:A4, and 10 lies below the range.
  // Without criteria every row in the range passes, so applying the filter must clear the first
  // flag and leave the second.
  sheet.rows.mut().entry(2).hidden = true;   // inside, by hand
  sheet.rows.mut().entry(10).hidden = true;  // outside
  sheet.autofilter = model::AutoFilter{rr("A1:A4"), {}};
  EXPECT_TRUE(datatools::apply_autofilter(wb, 0));
  EXPECT_FALSE(wb.sheets[0]->rows->find(2)->hidden);
  EXPECT_TRUE(wb.sheets[0]->rows->find(10)->hidden);
  // Nothing to change: the sheet is not copied again.
  const model::SheetSlot before = wb.sheets[0];
  // `before` shares the sheet with wb, so asking for a writable sheet would have to copy it and
  // the two pointers would part. Equal pointers show that nothing was even opened for writing.
  EXPECT_FALSE(datatools::apply_autofilter(wb, 0));
  EXPECT_EQ(wb.sheets[0].get(), before.get());
  // Index 7 names no filtered sheet; the answer is false, not a failure.
  EXPECT_FALSE(datatools::apply_autofilter(wb, 7));
}

TEST(AutoFilter, CriteriaOutsideTheRangeDecideNothing) {
  model::Workbook wb = column_of({number(1), number(2)});
  // The range is one column wide, so only offset 0 lies inside it. Neither data cell equals "zzz",
  // so either criterion would hide both rows if it were applied; the empty row store shows that
  // neither was.
  model::make_sheet_mut(wb.sheets[0]).autofilter =
      model::AutoFilter{rr("A1:A3"), {{1, custom("=", "zzz")}, {0xFFFFFFFF, custom("=", "zzz")}}};
  EXPECT_FALSE(datatools::apply_autofilter(wb, 0));
  EXPECT_TRUE(wb.sheets[0]->rows->empty());
  // At the sheet's right edge an offset cannot wrap back into the range.
  model::Workbook edge = model::new_workbook_model();
  put(edge, 0, "XFD2", number(1));
  // XFD is column index 16383. Adding 0xFFFFFFFF in 32 bits gives 16382, which a test against the
  // range's last column alone would let through, so the offset itself has to be checked.
  model::make_sheet_mut(edge.sheets[0]).autofilter =
      model::AutoFilter{rr("XFD1:XFD3"), {{0xFFFFFFFF, custom("=", "zzz")}, {0, custom("=", "1")}}};
  datatools::apply_autofilter(edge, 0);
  // Row 2 holds 1 and passes "= 1", so it gets no entry; row 3 is empty there and is hidden.
  EXPECT_FALSE(edge.sheets[0]->rows->find(1));
  EXPECT_TRUE(edge.sheets[0]->rows->find(2)->hidden);
}

TEST(AutoFilter, EveryColumnOfTheSheetFollowsStoredCells) {
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "B5", text("x"));
  put(wb, 0, "C9", text("y"));
  std::vector<model::ColumnFilter> criteria;
  // Each column of the sheet gets a criterion that an empty cell passes, so only stored cells can
  // hide a row. That lets the filter follow them instead of visiting every cell of the sheet.
  for (uint32_t col = 0; col <= core::kLastCol; ++col) criteria.push_back({col, custom("<>", "y")});
  model::make_sheet_mut(wb.sheets[0]).autofilter = model::AutoFilter{core::range_full_sheet(), criteria};
  datatools::apply_autofilter(wb, 0);
  // Only C9 holds "y", so the single entry is 0-based row 8. Rows that pass leave no entry behind.
  ASSERT_EQ(wb.sheets[0]->rows->size(), 1u);
  EXPECT_TRUE(wb.sheets[0]->rows->find(8)->hidden);
  // A criterion failing on empty cells hides every row without a cell in its column.
  criteria.push_back({1, custom("=", "x")});
  model::make_sheet_mut(wb.sheets[0]).autofilter = model::AutoFilter{core::range_full_sheet(), criteria};
  datatools::apply_autofilter(wb, 0);
  // Rows run from 0 to kLastRow, which makes kLastRow + 1 of them; taking off the header and row 5
  // leaves kLastRow - 1.
  EXPECT_EQ(wb.sheets[0]->rows->size(), size_t(core::kLastRow) - 1);  // all data rows but row 5
  EXPECT_FALSE(wb.sheets[0]->rows->find(4));
}

// One cell under one custom condition: whether its row stays shown.
TEST(AutoFilter, CustomConditionOnOneCell) {
  // The two "apricots" cases turn on the final s: "a*t" must end in t, and "A?RICOT" is one
  // character too short, so "=" fails and "<>" passes. An empty cell contains the empty text, yet
  // it is not above 5.
  const struct {
    model::Cell cell;
    const char* op;
    const char* value;
    bool shown;
  } cases[] = {
      {text("APRICOT"), "=", "a*t", true},  // a wildcard spans the whole text, any case
      {text("apricots"), "=", "a*t", false},
      {text("apricots"), "<>", "A?RICOT", true},
      {number(11), ">", " 10 ", true},  // the value is trimmed before it reads as a number
      {number(12), ">", "abc", false},  // a number is never above a text
      {model::Cell{}, "contains", "", true},
      {model::Cell{}, ">", "5", false},
  };
  for (const auto& c : cases) {
    // The only data cell is A2, so the result is either row 2 or no row at all.
    const std::vector<int> shown = shown_rows(column_of({c.cell}), custom(c.op, c.value), 1);
    EXPECT_EQ(shown, c.shown ? std::vector<int>{2} : std::vector<int>{}) << c.op << " " << c.value;
  }
}

TEST(AutoFilter, DropDownItems) {
  // One value of each kind, out of order and with repeats. The list comes back as numbers, texts,
  // logicals, errors and then blanks.
  model::Workbook wb = column_of(
      {number(3), text("b"), text("A"), model::Cell{core::Value::boolean(true), nullptr, 0}, model::Cell{},
       model::Cell{core::Value::error(core::CellError::NA), nullptr, 0}, text("b"), text("B")});
  model::make_sheet_mut(wb.sheets[0]).autofilter =
      model::AutoFilter{rr("A1:A9"), {{0, {FilterCriterion::Values{{"b", "3"}, false}}}}};
  const std::vector<datatools::FilterItem> items = datatools::autofilter_column_items(wb, 0, 0);
  // The second "b" folds into the first, but "B" stays an item of its own. Both are ticked because
  // the criterion ignores case, while the blanks are not, as its blanks flag is false.
  EXPECT_EQ(items, (std::vector<datatools::FilterItem>{{"3", true},
                                                       {"A", false},
                                                       {"B", true},
                                                       {"b", true},
                                                       {"TRUE", false},
                                                       {"#N/A", false},
                                                       {"(Blanks)", false}}));
  EXPECT_TRUE(datatools::autofilter_column_items(wb, 3, 0).empty());
}

// Items are folded by the value and style each row shows; on a sheet that
// shows formulas, each formula's own text is an item of its own.
TEST(AutoFilter, DropDownItemsOfRepeatedValuesAndShownFormulas) {
  model::Workbook wb = column_of({text("x"), number(2), model::Cell{}, text("x"), number(2), model::Cell{}});
  model::make_sheet_mut(wb.sheets[0]).autofilter = model::AutoFilter{rr("A1:A7"), {}};
  // A filter without criteria hides nothing, so every item is ticked.
  EXPECT_EQ(datatools::autofilter_column_items(wb, 0, 0),
            (std::vector<datatools::FilterItem>{{"2", true}, {"x", true}, {"(Blanks)", true}}));
  // The first two characters are the cell's address and the rest is the formula: "A8=1+1" puts
  // "=1+1" into A8.
  for (const char* f : {"A8=1+1", "A9=4-2"}) {
    model::Cell c = formula_cell(f + 2);
    // Both formulas get the value 2, the same as the plain numbers above them. Folding by value
    // and style alone would merge them, and one of the formula texts looked for below would be
    // lost.
    c.value = core::Value::number(2);
    put(wb, 0, std::string(f, 2), c);
  }
  model::Sheet& shown_sheet = model::make_sheet_mut(wb.sheets[0]);
  shown_sheet.autofilter = model::AutoFilter{rr("A1:A9"), {}};
  shown_sheet.show_formulas = true;
  std::vector<std::string> shown;
  for (const datatools::FilterItem& i : datatools::autofilter_column_items(wb, 0, 0)) shown.push_back(i.text);
  EXPECT_NE(std::find(shown.begin(), shown.end(), "=1+1"), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "=4-2"), shown.end());
}

// Thousands of distinct values: short texts, texts longer than a lookup slot
// holds (the same ones under two styles fold into one item), percentages and
// rows without a value, stored or not. The items come out sorted and once
// each; a spilled value takes the row-by-row path and must list alike.
TEST(AutoFilter, DropDownItemsOfManyDistinctValues) {
  model::Workbook wb = model::new_workbook_model();
  const uint32_t percent = format_style(wb, "0.0%");
  const uint32_t as_text = format_style(wb, "@");
  std::set<int> tenths;  // of a percent
  std::set<std::string> texts;
  const uint32_t rows = 6000;
  // The remainder of i by 4 picks the kind of cell: short text, long text, percentage, or no
  // value. In the last group half the rows store a cell with only a style (i % 8 == 7) and half
  // store nothing (i % 8 == 3).
  for (uint32_t i = 0; i < rows; ++i) {
    const std::string a1 = "A" + std::to_string(i + 2);
    if (i % 4 == 0) {
      const std::string t = "t" + std::to_string(i % 899);
      texts.insert(t);
      put(wb, 0, a1, text(t));
    } else if (i % 4 == 1) {
      // The words alone take 27 characters, past the 16 a StyledValueTable slot holds itself. 389
      // shares no factor with 8, so the 750 rows under each style reach all 389 texts, and each
      // text occurs under both.
      const std::string t = "a text too long for a slot " + std::to_string(i % 389);
      texts.insert(t);
      put(wb, 0, a1, text(t, i % 8 == 1 ? 0 : as_text));
    } else if (i % 4 == 2) {
      // i % 500 counts tenths of a percent: 250 is stored as 0.25 and shows as 25.0%. These rows
      // give 125 different values, from 0.2% to 49.8%.
      tenths.insert(int(i % 500));
      put(wb, 0, a1, number(double(i % 500) / 1000.0, percent));
    } else if (i % 8 == 7) {
      put(wb, 0, a1, model::Cell{core::Value(), nullptr, percent});
    }
  }
  model::make_sheet_mut(wb.sheets[0]).autofilter =
      model::AutoFilter{core::RangeRef{{0, 0}, {rows, 0}},
                        {{0, {FilterCriterion::Values{{"t1", "A TEXT TOO LONG FOR A SLOT 3"}, false}}}}};
  // The sets are captured by reference, so a text added to them later shows up in the next call.
  // Their order is the list's own: numbers by value, then lower-case texts by character.
  auto expected = [&] {
    std::vector<datatools::FilterItem> out;
    for (int k : tenths) out.push_back({std::to_string(k / 10) + "." + std::to_string(k % 10) + "%", false});
    for (const std::string& t : texts) out.push_back({t, t == "t1" || t == "a text too long for a slot 3"});
    out.push_back({"(Blanks)", false});
    return out;
  };
  EXPECT_EQ(datatools::autofilter_column_items(wb, 0, 0), expected());

  // CellRef{4, 0} is A5, written by i = 3, where no cell is stored. The spilled text becomes an
  // item, and "(Blanks)" stays because other rows still have no value.
  model::make_sheet_mut(wb.sheets[0]).spilled_values.mut()[core::CellRef{4, 0}] =
      core::Value::text("spilled");
  texts.insert("spilled");
  EXPECT_EQ(datatools::autofilter_column_items(wb, 0, 0), expected());
}

}  // namespace
