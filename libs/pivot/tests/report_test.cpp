// Reports computed from small sources: the values of every function and
// view, the three layouts, headers, filters and calculated fields.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/sheet.h"
#include "model/tests/cell_builders.h"
#include "pivot/compute.h"
#include "pivot/field_names.h"

namespace report_test {

using testcells::put;

// One sheet "Data" holding the rows given, header first; A1 is the corner.
model::Workbook data_workbook(const std::vector<std::vector<core::Value>>& rows) {
  // The new workbook's own sheet is removed so that "Data" is at index 0, the index that compute
  // passes on.
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.clear();
  wb.sheets.emplace_back(model::sheet_new("Data"));
  // Empty values are skipped and not written, so those cells stay absent from the sheet.
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      if (!rows[r][c].is_empty())
        model::set_cell_value(model::make_sheet_mut(wb.sheets[0]), uint32_t(r), uint32_t(c), rows[r][c]);
  return wb;
}

model::PivotField axis(const char* name) {
  model::PivotField f;
  f.source_col = name;
  return f;
}

core::Value num(double x) { return core::Value::number(x); }
core::Value txt(const char* s) { return core::Value::text(std::string_view(s)); }
core::Value err(core::CellError e) { return core::Value::error(e); }

// Turns a value into the text that the grids compare. Ten significant digits hide rounding noise,
// so 10/60 reads 0.1666666667; a vacant cell gives an empty string; other values use the report's
// own label.
std::string shown(const core::Value& v) {
  if (v.is_empty()) return "";
  if (v.is_number()) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v.as_number());
    return buf;
  }
  return pivot::pivot_value_label(v);
}

// The grid as text rows, trailing vacant cells kept as "".
std::vector<std::vector<std::string>> grid(const pivot::PivotReport& report) {
  std::vector<std::vector<std::string>> out;
  for (const auto& row : report.rows) {
    std::vector<std::string> line;
    for (const pivot::ReportCell& cell : row) line.push_back(shown(cell.value));
    out.push_back(std::move(line));
  }
  return out;
}

// The name says "Sum of" whatever the function is, so a test that shows another function's name
// has to set it itself.
model::PivotValue value_of(std::string field, model::AggFunc func = model::AggFunc::Sum,
                           model::ShowAs show = model::ShowAs::Normal) {
  model::PivotValue v;
  v.source_col = field;
  v.func = func;
  v.name = "Sum of " + field;
  v.show_as = show;
  return v;
}

// The starting point for the layout tests: two nested row fields and one sum, in the default
// compact layout. The source also spans Year, which stays unused until a test places it.
model::PivotTable sales_pivot() {
  model::PivotTable p = model::pivot_table_default();
  p.source = "Data!A1:D4";
  p.rows = {axis("Region"), axis("Product")};
  p.values = {value_of("Sales")};
  return p;
}

// Three rows with deliberate gaps: West has no Pear and nothing in 2024, so grids with a column
// field contain combinations without data. The totals are East 30, West 5 and 35 overall.
model::Workbook sales_workbook() {
  return data_workbook({{txt("Region"), txt("Product"), txt("Sales"), txt("Year")},
                        {txt("East"), txt("Apple"), num(10), num(2023)},
                        {txt("East"), txt("Pear"), num(20), num(2024)},
                        {txt("West"), txt("Apple"), num(5), num(2023)}});
}

pivot::PivotReport compute(const model::Workbook& wb, const model::PivotTable& p) {
  core::Result<pivot::PivotReport> report = pivot::pivot_compute_report(wb, p, 0);
  // Uses EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
  // function that returns one. After a failure an empty report goes back to the caller.
  EXPECT_TRUE(report.ok()) << (report.ok() ? "" : report.error());
  return report.ok() ? *report : pivot::PivotReport{};
}

using Grid = std::vector<std::vector<std::string>>;

// Computes the same PivotTable in the three layouts, so that the grids differ only in where labels
// and subtotals go.
TEST(PivotLayout, WorkedExampleInEachLayout) {
  const model::Workbook wb = sales_workbook();
  model::PivotTable p = sales_pivot();
  pivot::PivotReport compact = compute(wb, p);
  // Compact puts both fields into one column. East's subtotal, 10 + 20 = 30, stands on its own
  // header row, above its products.
  EXPECT_EQ(grid(compact), (Grid{{"Row Labels", "Sum of Sales"},
                                 {"East", "30"},
                                 {"Apple", "10"},
                                 {"Pear", "20"},
                                 {"West", "5"},
                                 {"Apple", "5"},
                                 {"Grand Total", "35"}}));
  using K = pivot::RowKind;
  EXPECT_EQ(compact.row_kinds, (std::vector<K>{K::Header, K::ItemHeader, K::Detail, K::Detail, K::ItemHeader,
                                               K::Detail, K::GrandTotal}));
  // Since both fields share a column, the indent is what marks Apple as lying below East.
  EXPECT_EQ(compact.rows[2][0].indent, 1);
  EXPECT_EQ(compact.rows[1][0].indent, 0);
  // Only detail rows are listed. Item headers and the grand total repeat the same amounts, so a
  // chart that took them in would show them twice.
  EXPECT_EQ(compact.data_rows, (std::vector<uint32_t>{2, 3, 5}));

  p.layout = model::PivotLayout::Outline;
  // Outline gives each field its own column but keeps the subtotal on the item's header row, so
  // the number of rows is the same as in compact.
  EXPECT_EQ(grid(compute(wb, p)), (Grid{{"Region", "Product", "Sum of Sales"},
                                        {"East", "", "30"},
                                        {"", "Apple", "10"},
                                        {"", "Pear", "20"},
                                        {"West", "", "5"},
                                        {"", "Apple", "5"},
                                        {"Grand Total", "", "35"}}));

  p.layout = model::PivotLayout::Tabular;
  pivot::PivotReport tabular = compute(wb, p);
  // Tabular puts the first product on the same row as its region, which leaves no header row to
  // carry a subtotal. It moves to a row of its own after the products; row 3, checked below, is
  // "East Total".
  EXPECT_EQ(grid(tabular), (Grid{{"Region", "Product", "Sum of Sales"},
                                 {"East", "Apple", "10"},
                                 {"", "Pear", "20"},
                                 {"East Total", "", "30"},
                                 {"West", "Apple", "5"},
                                 {"West Total", "", "5"},
                                 {"Grand Total", "", "35"}}));
  EXPECT_EQ(tabular.row_kinds[3], K::Subtotal);
}

TEST(PivotLayout, ColumnFieldAddsHeaderRows) {
  const model::Workbook wb = sales_workbook();
  model::PivotTable p = sales_pivot();
  p.columns = {axis("Year")};
  const pivot::PivotReport report = compute(wb, p);
  // The column field adds a row on top for its caption, and the years move into the second row.
  // Combinations without data stay blank. Only columns 1 and 2 become chart series, because the
  // Grand Total column repeats their sum.
  EXPECT_EQ(grid(report), (Grid{{"Sum of Sales", "Column Labels", "", ""},
                                {"Row Labels", "2023", "2024", "Grand Total"},
                                {"East", "10", "20", "30"},
                                {"Apple", "10", "", "10"},
                                {"Pear", "", "20", "20"},
                                {"West", "5", "", "5"},
                                {"Apple", "5", "", "5"},
                                {"Grand Total", "15", "20", "35"}}));
  // Series of a PivotChart: one per item column.
  EXPECT_EQ(report.column_series, (std::vector<std::pair<uint32_t, std::string>>{{1, "2023"}, {2, "2024"}}));
}

// Changes one aspect of the sales PivotTable per case and compares the whole grid, so a side
// effect on another row or column would show up too.
TEST(PivotLayout, OptionsAndPlaceholders) {
  const model::Workbook wb = sales_workbook();
  struct Case {
    const char* what;
    void (*change)(model::PivotTable&);
    Grid want;
  };
  // With subtotals at the bottom or off, the region rows stay but lose their amounts. The
  // collapsed item is given as "east" and still matches "East"; its products disappear while its
  // subtotal of 30 remains.
  const Case cases[] = {
      {"headers off",
       [](model::PivotTable& p) { p.show_headers = false; },
       {{"", "Sum of Sales"},
        {"East", "30"},
        {"Apple", "10"},
        {"Pear", "20"},
        {"West", "5"},
        {"Apple", "5"},
        {"Grand Total", "35"}}},
      {"subtotals off",
       [](model::PivotTable& p) { p.subtotals = false; },
       {{"Row Labels", "Sum of Sales"},
        {"East", ""},
        {"Apple", "10"},
        {"Pear", "20"},
        {"West", ""},
        {"Apple", "5"},
        {"Grand Total", "35"}}},
      {"subtotals at the bottom",
       [](model::PivotTable& p) { p.subtotals_top = false; },
       {{"Row Labels", "Sum of Sales"},
        {"East", ""},
        {"Apple", "10"},
        {"Pear", "20"},
        {"East Total", "30"},
        {"West", ""},
        {"Apple", "5"},
        {"West Total", "5"},
        {"Grand Total", "35"}}},
      {"collapsed East",
       [](model::PivotTable& p) { p.rows[0].collapsed_items = {"east"}; },
       {{"Row Labels", "Sum of Sales"},
        {"East", "30"},
        {"West", "5"},
        {"Apple", "5"},
        {"Grand Total", "35"}}},
      {"no grand total",
       [](model::PivotTable& p) { p.grand_totals_cols = false; },
       {{"Row Labels", "Sum of Sales"},
        {"East", "30"},
        {"Apple", "10"},
        {"Pear", "20"},
        {"West", "5"},
        {"Apple", "5"}}},
      {"nothing placed",
       [](model::PivotTable& p) {
         // Without rows, values and filters the report is a single cell that names the PivotTable
         // and asks for fields.
         p.rows.clear();
         p.values.clear();
       },
       {{"PivotTable1 \xE2\x80\x94 choose fields"}}},
      {"only a filter",
       [](model::PivotTable& p) {
         p.rows.clear();
         p.values.clear();
         // Two selected items are summed up as "(Multiple Items)", even though they are all the
         // regions there are. The filter keeps its row and the blank one below it, above the
         // placeholder.
         p.filters = {{"Region", std::vector<std::string>{"East", "West"}}};
       },
       {{"Region", "(Multiple Items)"}, {"", ""}, {"PivotTable1 \xE2\x80\x94 choose fields", ""}}},
      {"filter of one item",
       [](model::PivotTable& p) {
         p.rows.pop_back();
         // The item matches without regard to case and is shown as written here. Apple alone
         // leaves East 10 and West 5, so the total is 15, not 35.
         p.filters = {{"Product", std::vector<std::string>{"apple"}}};
       },
       {{"Product", "apple"},
        {"", ""},
        {"Row Labels", "Sum of Sales"},
        {"East", "10"},
        {"West", "5"},
        {"Grand Total", "15"}}},
      {"values on rows",
       [](model::PivotTable& p) {
         // With Product gone and the values on rows, each region is followed by one line per value
         // field. The region rows carry no amount, and the grand total takes one line per value
         // field as well: 35 for the sum and 3 for the count.
         p.rows.pop_back();
         p.values.push_back(value_of("Sales", model::AggFunc::Count));
         p.values.back().name = "Count of Sales";
         p.values_on_rows = true;
       },
       {{"Row Labels", "Total"},
        {"East", ""},
        {"Sum of Sales", "30"},
        {"Count of Sales", "2"},
        {"West", ""},
        {"Sum of Sales", "5"},
        {"Count of Sales", "1"},
        {"Total Sum of Sales", "35"},
        {"Total Count of Sales", "3"}}},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh PivotTable, so the changes do not add up.
    model::PivotTable p = sales_pivot();
    c.change(p);
    EXPECT_EQ(grid(compute(wb, p)), c.want) << c.what;
  }
}

// One value field over one column, no row fields: the single cell.
core::Value single(const std::vector<core::Value>& column, model::AggFunc func) {
  // The K column holds the same text in each row, so a row counts as filled whatever its V cell
  // holds.
  std::vector<std::vector<core::Value>> rows = {{txt("V"), txt("K")}};
  for (const core::Value& v : column) rows.push_back({v, txt("k")});
  const model::Workbook wb = data_workbook(rows);
  model::PivotTable p = model::pivot_table_default();
  p.source = "Data!A1:B" + std::to_string(rows.size());
  p.values = {value_of("V", func)};
  const pivot::PivotReport report = compute(wb, p);
  // With no row fields the report is a header over one value, without a label column. If the
  // computation failed there is no second row; the empty value returned then fails the caller's
  // comparison without an access past the end.
  if (report.rows.size() < 2) return core::Value();
  return report.rows[1][0].value;
}

// Covers text, errors, single values and overflow. Text adds nothing to Sum or Max but is counted
// by Count, and Average then divides by zero. An error passes through Sum and Average, is counted
// by Count and is left out by CountNumbers.
TEST(PivotValues, Functions) {
  using F = model::AggFunc;
  using E = core::CellError;
  struct Case {
    std::vector<core::Value> column;
    F func;
    core::Value want;
  };
  // For the eight numbers the mean is 5 and the squared deviations add up to 32, so VarP is 32 / 8
  // = 4 and StdDevP is 2. For 1 to 4 they add up to 5, and Var divides by 3. StdDev of one value
  // divides by 0. Twice 1e308 is more than a double can hold and gives the Num error.
  const Case cases[] = {
      {{txt("a"), txt("b")}, F::Sum, num(0)},
      {{txt("a"), txt("b")}, F::Count, num(2)},
      {{txt("a"), txt("b")}, F::Average, err(E::Div0)},
      {{txt("a"), txt("b")}, F::Max, num(0)},
      {{num(1), err(E::NA), num(2)}, F::Sum, err(E::NA)},
      {{num(1), err(E::NA), num(2)}, F::Average, err(E::NA)},
      {{num(1), err(E::NA), num(2)}, F::Count, num(3)},
      {{num(1), err(E::NA), num(2)}, F::CountNumbers, num(2)},
      {{num(4)}, F::StdDev, err(E::Div0)},
      {{num(4)}, F::StdDevP, num(0)},
      {{num(2), num(4), num(4), num(4), num(5), num(5), num(7), num(9)}, F::StdDevP, num(2)},
      {{num(2), num(4), num(4), num(4), num(5), num(5), num(7), num(9)}, F::VarP, num(4)},
      {{num(1), num(2), num(3), num(4)}, F::Var, num(5.0 / 3.0)},
      {{num(2), num(-3), num(4)}, F::Product, num(-24)},
      {{num(2), num(-3), num(4)}, F::Min, num(-3)},
      {{num(1e308), num(1e308)}, F::Sum, err(E::Num)},
      {{num(-0.0)}, F::Sum, num(0)},
  };
  for (const Case& c : cases) {
    const core::Value got = single(c.column, c.func);
    // Numbers are compared with a small tolerance because of the square roots and divisions;
    // errors have to match exactly.
    if (c.want.is_number() && got.is_number())
      EXPECT_NEAR(got.as_number(), c.want.as_number(), 1e-12) << int(c.func);
    else
      EXPECT_EQ(got, c.want) << int(c.func);
  }
  // The tolerance cannot tell -0 from 0, so the sign bit is checked separately: the sum must come
  // out as plain zero.
  EXPECT_FALSE(std::signbit(single({num(-0.0)}, F::Sum).as_number()));
}

// Region totals of 10, 20 and 30 make 60, which gives simple shares. The row of kind "b" adds 0 to
// West and so changes no total.
model::Workbook regions_workbook() {
  return data_workbook({{txt("Region"), txt("Kind"), txt("Sales")},
                        {txt("East"), txt("a"), num(10)},
                        {txt("North"), txt("a"), num(20)},
                        {txt("West"), txt("a"), num(30)},
                        {txt("West"), txt("b"), num(0)}});
}

TEST(PivotValues, ShowAsViews) {
  const model::Workbook wb = regions_workbook();
  struct Case {
    model::ShowAs show;
    std::vector<std::string> want;  // East, North, West, Grand Total
  };
  using S = model::ShowAs;
  // The running total ends at 60 on the West line, and the grand total line repeats it. The shares
  // are 10/60, 20/60 and 30/60. Rank gives 1 to the largest amount and leaves the grand total
  // blank, as it has nothing to be compared with.
  const Case cases[] = {
      {S::RunningTotal, {"10", "30", "60", "60"}},
      {S::PercentOfGrandTotal, {"0.1666666667", "0.3333333333", "0.5", "1"}},
      {S::Rank, {"3", "2", "1", ""}},
  };
  for (const Case& c : cases) {
    model::PivotTable p = model::pivot_table_default();
    p.source = "Data!A1:C5";
    p.rows = {axis("Region")};
    p.values = {value_of("Sales", model::AggFunc::Sum, c.show)};
    const Grid g = grid(compute(wb, p));
    ASSERT_EQ(g.size(), 5u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(g[i + 1][1], c.want[i]) << int(c.show) << " line " << i;
  }

  // Ties share their rank.
  const model::Workbook ties =
      data_workbook({{txt("K"), txt("V")}, {txt("x"), num(50)}, {txt("y"), num(70)}, {txt("z"), num(70)}});
  model::PivotTable p = model::pivot_table_default();
  p.source = "Data!A1:B4";
  p.rows = {axis("K")};
  p.values = {value_of("V", model::AggFunc::Sum, S::Rank)};
  const Grid g = grid(compute(ties, p));
  // Both 70s rank first, and 50 comes third, not second, because two amounts are larger.
  EXPECT_EQ((std::vector<std::string>{g[1][1], g[2][1], g[3][1]}), (std::vector<std::string>{"3", "1", "1"}));

  // Percent of a row total of 0 divides by zero; the percent format applies.
  model::PivotTable row_share = model::pivot_table_default();
  // The workbook computed below has one row fewer than this range. The blank fifth row is dropped
  // and does not form an item.
  row_share.source = "Data!A1:C5";
  row_share.rows = {axis("Kind")};
  row_share.columns = {axis("Region")};
  row_share.values = {value_of("Sales", model::AggFunc::Sum, S::PercentOfRowTotal)};
  model::Workbook zero = data_workbook({{txt("Region"), txt("Kind"), txt("Sales")},
                                        {txt("East"), txt("a"), num(0)},
                                        {txt("West"), txt("a"), num(0)},
                                        {txt("West"), txt("b"), num(4)}});
  const pivot::PivotReport report = compute(zero, row_share);
  // The column field makes two header rows, so row 2 is kind "a" and row 3 is kind "b". Row "a" is
  // 0 / 0 and gives an error. Row "b" has its whole total of 4 under West, in column 2, so the
  // share is 1.
  EXPECT_EQ(report.rows[2][1].value, err(core::CellError::Div0));
  EXPECT_EQ(report.rows[3][2].value, num(1));
  EXPECT_EQ(report.rows[3][2].number_format, std::optional<std::string>("0.00%"));
}

TEST(PivotValues, EmptyCombinationStaysVacant) {
  const model::Workbook wb = sales_workbook();
  model::PivotTable p = sales_pivot();
  p.rows.pop_back();
  p.columns = {axis("Product")};
  p.values = {value_of("Sales", model::AggFunc::Count)};
  const pivot::PivotReport report = compute(wb, p);
  // West has no Pear row: its cell is vacant even for Count.
  EXPECT_TRUE(report.rows[3][2].value.is_empty());
  // The role separates a combination without source rows from one whose result is zero, which the
  // value of a count could not do on its own.
  EXPECT_EQ(report.rows[3][2].role, pivot::CellRole::Vacant);
}

// A calculated field works on the sums of its fields and not row by row. East's margin is (5 + 5)
// / (10 + 30) = 0.25, while averaging the ratios of its two rows would give about 0.33. The grand
// total is likewise computed anew, as 13 / 40.
TEST(PivotValues, CalculatedFields) {
  const model::Workbook wb = data_workbook({{txt("Region"), txt("Profit"), txt("Sales")},
                                            {txt("East"), num(5), num(10)},
                                            {txt("East"), num(5), num(30)},
                                            {txt("West"), num(3), num(0)}});
  struct Case {
    std::vector<model::PivotCalcField> fields;
    std::vector<core::Value> want;  // East, West, Grand Total
  };
  using E = core::CellError;
  // An unknown name gives the Name error on each line, and two fields that refer to each other
  // give Ref. In the last case "Margin" uses "Double", which is listed after it: for East 40 x 2 +
  // 40 = 120, and for West 0.
  const Case cases[] = {
      {{{"Margin", "=Profit/Sales"}}, {num(0.25), err(E::Div0), num(13.0 / 40.0)}},
      {{{"Margin", "=Bonus*2"}}, {err(E::Name), err(E::Name), err(E::Name)}},
      {{{"Margin", "=Other+1"}, {"Other", "=Margin*2"}}, {err(E::Ref), err(E::Ref), err(E::Ref)}},
      {{{"Margin", "='Double'+Sales"}, {"Double", "=Sales*2"}}, {num(120), num(0), num(120)}},
  };
  for (const Case& c : cases) {
    model::PivotTable p = model::pivot_table_default();
    p.source = "Data!A1:C4";
    p.rows = {axis("Region")};
    p.calculated_fields = c.fields;
    model::PivotValue v;
    // A value field names a calculated field in the same way as a source column.
    v.source_col = "Margin";
    v.name = "Sum of Margin";
    p.values = {v};
    const pivot::PivotReport report = compute(wb, p);
    ASSERT_EQ(report.rows.size(), 4u) << c.fields[0].formula;
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(report.rows[i + 1][1].value, c.want[i]) << c.fields[0].formula;
  }
}

TEST(PivotReportErrors, Limits) {
  const model::Workbook wb = sales_workbook();
  model::PivotTable many_fields = sales_pivot();
  // The limit counts fields placed, not different ones, so the same field 33 times is one too
  // many.
  many_fields.rows.assign(33, axis("Region"));
  EXPECT_EQ(pivot::pivot_compute_report(wb, many_fields, 0).error(),
            "A PivotTable can have at most 32 row and column fields.");
  model::PivotTable many_values = sales_pivot();
  many_values.values.assign(257, value_of("Sales"));
  EXPECT_EQ(pivot::pivot_compute_report(wb, many_values, 0).error(),
            "A PivotTable can have at most 256 value fields.");
  // Exactly 256 value fields must still compute, which pins the limit from the other side.
  many_values.values.resize(256);
  EXPECT_TRUE(pivot::pivot_compute_report(wb, many_values, 0).ok());
  model::PivotTable gone = sales_pivot();
  gone.source = "Nowhere!A1:B2";
  EXPECT_EQ(pivot::pivot_compute_report(wb, gone, 0).error(), "The reference isn't valid.");
}

}  // namespace report_test
