// Pivot source fields, data-column captions and source rows.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/tests/cell_builders.h"
#include "pivot/pivot_source_fields.h"

namespace pivot_source_fields_test {

using nlohmann::json;
using testcells::at;
using testcells::rr;

// Sets the source column and leaves the other settings of the field at their defaults.
model::PivotField source_axis(std::string col) {
  model::PivotField f;
  f.source_col = std::move(col);
  return f;
}

model::PivotValue value(std::string col, model::AggFunc func, std::string name) {
  model::PivotValue v;
  v.source_col = std::move(col);
  v.func = func;
  v.name = std::move(name);
  return v;
}

// Fields are matched to source columns by name without regard to case: the row field Region finds
// the column region. The flags come from lists that may be shorter than the names, and a column
// past the end of a list counts as false.
TEST(PivotSourceFieldJson, AreasFlagsAndSamples) {
  pivot::PivotSource source;
  source.names = {"region", "Sales", "Date", "Note"};
  source.numeric = {false, true, true};  // shorter than the names: Note counts as false
  source.dates = {false, false, true};

  model::PivotTable pivot = model::pivot_table_default();
  pivot.rows = {source_axis("Region")};
  pivot.columns = {source_axis("Date")};
  pivot.values = {value("Sales", model::AggFunc::Sum, "Sum of Sales"),
                  value("Date", model::AggFunc::Count, "Count of Date")};
  // REGION names a column that is already a row field, and the entry expected below still lists
  // "rows" alone. Note is on no axis and so reports "filters".
  pivot.filters = {model::PivotFilter{"REGION", std::nullopt}, model::PivotFilter{"Note", std::nullopt}};

  // Six distinct regions, one repeated: the samples are the first five in
  // item order, each once.
  for (const char* region : {"West", "East", "north", "South", "Central", "Overflow", "East"})
    source.rows.push_back({core::Value::text(region), core::Value::number(1), core::Value(), core::Value()});
  const model::Workbook workbook;
  const json region = pivot::pivot_source_field_json(source, 0, pivot, workbook);
  // The labels sort without regard to case, which puts north between East and Overflow. West would
  // be the sixth and is cut off.
  EXPECT_EQ(region, json::parse(R"({"areas": ["rows"], "date": false, "name": "region", "numeric": false,
                                    "samples": ["Central", "East", "north", "Overflow", "South"]})"));
  // The default json type of nlohmann keeps its object keys sorted, so "areas" comes first
  // whatever order the fields were set in.
  EXPECT_EQ(region.begin().key(), "areas");

  struct Case {
    size_t column;
    std::vector<std::string> areas;
    bool numeric, date;
    json samples;
  };
  // Sales holds 1 in all seven rows and so has one sample. Date is used both as a column field and
  // as a value, and both areas are listed. A column index past the names gives an entry with empty
  // lists and false flags instead of a failure.
  const Case cases[] = {
      {1, {"values"}, true, false, {"1"}},
      {2, {"columns", "values"}, true, true, {"(blank)"}},
      {3, {"filters"}, false, false, {"(blank)"}},
      {4, {}, false, false, json::array()},  // no such column
  };
  for (const Case& c : cases) {
    const json entry = pivot::pivot_source_field_json(source, c.column, pivot, workbook);
    EXPECT_EQ(entry["areas"], json(c.areas)) << c.column;
    EXPECT_EQ(entry["numeric"], c.numeric) << c.column;
    EXPECT_EQ(entry["date"], c.date) << c.column;
    EXPECT_EQ(entry["samples"], c.samples) << c.column;
  }
  model::PivotTable unused = model::pivot_table_default();
  EXPECT_EQ(pivot::pivot_field_areas(unused, "Sales"), std::vector<std::string>{});
  // The whole name has to match: "Sale" is merely the start of "Sales" and finds nothing.
  EXPECT_EQ(pivot::pivot_field_areas(pivot, "Sale"), std::vector<std::string>{});
}

TEST(PivotSourceRowValues, ArraysCollapseToTheirFirstElement) {
  model::Sheet sheet = model::sheet_new("S");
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
  // E2 has no cell of its own. Its value comes from the spill that starts at E1, so reading the
  // row must look at spilled values as well as stored cells.
  sheet.spilled_values.mut()[at("E2")] = core::Value::number(3);
  sheet.spill_anchors.mut()[at("E1")] = rr("E1:E2");

  // Rows and columns count from 0 and the last column is included, so this reads A2 to F2. The
  // empty C2 and F2 still give blank values, which keeps each value at the position of its column.
  const std::vector<core::Value> values = pivot::pivot_source_row_values(sheet, 1, 0, 5);
  const std::vector<core::Value> expected = {core::Value::text("East"),
                                             core::Value::number(7),
                                             core::Value(),
                                             core::Value::error(core::CellError::NA),
                                             core::Value::number(3),
                                             core::Value()};
  EXPECT_EQ(values, expected);
  // The text is shared with the sheet's cell and not copied.
  EXPECT_TRUE(values[0].shared_text().same_storage_for_testing(model::cell_value(sheet, 1, 0).shared_text()));
  // A first column after the last one gives an empty row.
  EXPECT_TRUE(pivot::pivot_source_row_values(sheet, 1, 3, 2).empty());
}

// A caption pairs a sheet column with its text. Just the item columns get one, but totals still
// take up a column number, so the numbers can have gaps.
TEST(PivotColumnCaptions, ItemColumnsOnly) {
  using pivot::PivotColumnKind;
  using pivot::PivotValueColumn;
  const std::vector<std::vector<std::string>> regions = {{"East", "West"}};
  const std::vector<std::string> one_value = {"Sum of Sales"};
  const std::vector<std::string> two_values = {"Sum of Sales", "Count of Sales"};
  using Captions = std::vector<std::pair<uint32_t, std::string>>;

  // One value field, column field Region, with a grand total column.
  const std::vector<PivotValueColumn> one = {
      {{0}, PivotColumnKind::Item, 0}, {{1}, PivotColumnKind::Item, 0}, {{}, PivotColumnKind::GrandTotal, 0}};
  // Counting starts at the given first column, 1. The grand total would be column 3 and is left
  // out. With a single value field the item label stands alone, without the value's name.
  EXPECT_EQ(pivot::pivot_column_captions(one, 1, regions, one_value), (Captions{{1, "East"}, {2, "West"}}));

  // Two value fields: each column carries its own.
  const std::vector<PivotValueColumn> two = {
      {{0}, PivotColumnKind::Item, 0},      {{0}, PivotColumnKind::Item, 1},
      {{1}, PivotColumnKind::Item, 0},      {{1}, PivotColumnKind::Item, 1},
      {{}, PivotColumnKind::GrandTotal, 0}, {{}, PivotColumnKind::GrandTotal, 1}};
  // With two value fields the value's name has to be added, or the two East columns would have the
  // same caption.
  EXPECT_EQ(pivot::pivot_column_captions(two, 2, regions, two_values),
            (Captions{{2, "East - Sum of Sales"},
                      {3, "East - Count of Sales"},
                      {4, "West - Sum of Sales"},
                      {5, "West - Count of Sales"}}));

  // No column fields: values in columns give the caption, values in rows "Total".
  const std::vector<PivotValueColumn> in_columns = {{{}, PivotColumnKind::Item, 0}};
  EXPECT_EQ(pivot::pivot_column_captions(in_columns, 1, {}, one_value), (Captions{{1, "Sum of Sales"}}));
  const std::vector<PivotValueColumn> in_rows = {{{}, PivotColumnKind::Item, std::nullopt}};
  EXPECT_EQ(pivot::pivot_column_captions(in_rows, 1, {}, one_value), (Captions{{1, "Total"}}));
  // With no value fields at all there is nothing to caption, not even "Total".
  EXPECT_TRUE(pivot::pivot_column_captions(in_rows, 1, {}, {}).empty());

  // Two levels with a subtotal column in between (it keeps its number);
  // unknown items and value indexes give empty texts.
  const std::vector<std::vector<std::string>> two_levels = {{"East", "West"}, {"Apple", "Pear"}};
  const std::vector<PivotValueColumn> nested = {{{0, 0}, PivotColumnKind::Item, std::nullopt},
                                                {{0}, PivotColumnKind::Subtotal, std::nullopt},
                                                {{1, 9}, PivotColumnKind::Item, std::nullopt},
                                                {{}, PivotColumnKind::Item, 5}};
  // The columns are numbered from 3. The subtotal takes 4, so West moves on to 5. Item 9 is past
  // the two products and leaves an empty part after the dash, and value index 5 is past the two
  // names and leaves the whole caption empty.
  EXPECT_EQ(pivot::pivot_column_captions(nested, 3, two_levels, two_values),
            (Captions{{3, "East - Apple"}, {5, "West - "}, {6, ""}}));
}

}  // namespace pivot_source_fields_test
