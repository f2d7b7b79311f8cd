#include "xlsx/model_collectors.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "model/formula_tree.h"
#include "model/sheet_cells.h"

namespace model_collectors_test {

using core::CellRef;
using core::RangeRef;
using model::ChartKind;

RangeRef rr(uint32_t r1, uint32_t c1, uint32_t r2, uint32_t c2) { return RangeRef{{r1, c1}, {r2, c2}}; }

void put_formula(model::Sheet& sheet, uint32_t row, uint32_t col, std::optional<RangeRef> array = {}) {
  model::Formula f = model::formula_from_text("SEQUENCE(3)");
  f.set_array(array);
  model::sheet_set_cell(sheet, row, col, model::new_formula_cell(model::make_formula(f)));
}

TEST(RangeValues, RowsOuterColumnsInner) {
  model::Sheet sheet = model::sheet_new("S");
  model::set_cell_value(sheet, 0, 0, core::Value::number(1));
  model::set_cell_value(sheet, 0, 1, core::Value::number(2));
  model::set_cell_value(sheet, 1, 1, core::Value::number(4));
  auto values = xlsx::range_values(sheet, rr(0, 0, 1, 1));
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[0], core::Value::number(1));
  EXPECT_EQ(values[1], core::Value::number(2));
  EXPECT_TRUE(values[2].is_empty());
  EXPECT_EQ(values[3], core::Value::number(4));
}

TEST(DynamicArraySpills, OnlyMultiCellSpillsOfPlainFormulas) {
  model::Sheet sheet = model::sheet_new("S");
  put_formula(sheet, 0, 0);                                    // A1: a dynamic array spilling A1:A3
  put_formula(sheet, 0, 2);                                    // C1: spills one cell only
  put_formula(sheet, 0, 4, rr(0, 4, 2, 4));                    // E1: a legacy array formula
  model::set_cell_value(sheet, 0, 6, core::Value::number(3));  // G1: a constant
  auto& anchors = sheet.spill_anchors.mut();
  anchors[{0, 0}] = rr(0, 0, 2, 0);
  anchors[{0, 2}] = rr(0, 2, 0, 2);
  anchors[{0, 4}] = rr(0, 4, 2, 4);
  anchors[{0, 6}] = rr(0, 6, 1, 6);
  anchors[{5, 5}] = rr(5, 5, 6, 6);  // no cell at the anchor
  auto spills = xlsx::dynamic_array_spills(sheet);
  ASSERT_EQ(spills.size(), 1u);
  EXPECT_EQ(spills[0].first, (CellRef{0, 0}));
  EXPECT_EQ(spills[0].second, rr(0, 0, 2, 0));
}

TEST(MultiCellMerges, DropsOneCellMerges) {
  EXPECT_EQ(xlsx::multi_cell_merges({rr(0, 0, 0, 0), rr(0, 0, 0, 1), rr(4, 4, 4, 4), rr(2, 2, 3, 2)}),
            (std::vector<RangeRef>{rr(0, 0, 0, 1), rr(2, 2, 3, 2)}));
}

TEST(ValidationsToWrite, NeedAtLeastOneRange) {
  std::vector<model::Validation> v(3);
  v[0].ranges = {rr(0, 0, 0, 0)};
  v[2].ranges = {rr(1, 1, 2, 2), rr(5, 5, 5, 5)};
  auto kept = xlsx::validations_to_write(v);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0], &v[0]);
  EXPECT_EQ(kept[1], &v[2]);
}

TEST(TablesToWrite, LeavesOutOneRowTablesWithTotals) {
  struct {
    uint32_t rows;
    bool header;
    bool totals;
    bool written;
  } cases[] = {
      {1, false, false, true}, {1, true, false, true}, {1, false, true, false}, {1, true, true, false},
      {2, true, true, true},   {2, false, true, true}, {3, true, true, true},
  };
  for (const auto& c : cases) {
    model::Table t;
    t.range = rr(0, 0, c.rows - 1, 1);
    t.header_row = c.header;
    t.totals_row = c.totals;
    EXPECT_EQ(xlsx::table_is_written(t), c.written) << c.rows << c.header << c.totals;
  }
}

TEST(TablesToWrite, PairsDerivedDataAndSkipsOnlyTablesWithout) {
  std::vector<model::Table> tables(4);
  for (size_t i = 0; i < tables.size(); ++i) {
    tables[i].name = "T" + std::to_string(i);
    tables[i].range = rr(0, 0, 4, 1);
    tables[i].header_row = true;
    tables[i].columns.resize(i + 1);
  }
  tables[1].range = rr(0, 0, 0, 1);  // one row with a totals row: never written
  tables[1].totals_row = true;
  auto derive = [](const model::Table& t, size_t columns) -> std::optional<std::string> {
    if (t.name == "T2") return std::nullopt;
    return t.name + ":" + std::to_string(columns);
  };
  auto out = xlsx::tables_to_write(tables, derive);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].first, &tables[0]);
  EXPECT_EQ(out[0].second, "T0:1");
  // The table after the one without data is still written.
  EXPECT_EQ(out[1].first, &tables[3]);
  EXPECT_EQ(out[1].second, "T3:4");
}

TEST(NonzeroBreaks, DropsZero) {
  EXPECT_EQ(xlsx::nonzero_breaks({0, 5, 0, 12}), (std::vector<uint32_t>{5, 12}));
}

std::vector<size_t> positions(const std::vector<xlsx::PositionedSeries>& list) {
  std::vector<size_t> out;
  for (const auto& [pos, s] : list) out.push_back(pos);
  return out;
}

TEST(ComboSeries, SplitsBetweenBarLineAndSecondaryGroups) {
  struct Case {
    std::vector<std::pair<std::optional<ChartKind>, bool>> series;  // (kind, secondary)
    std::vector<size_t> bar, line, secondary;
  } cases[] = {
      // No kinds of their own: the first is the bar group, the rest lines.
      {{{std::nullopt, false}, {std::nullopt, false}, {std::nullopt, false}}, {0}, {1, 2}, {}},
      {{{ChartKind::Combo, false}, {ChartKind::Combo, false}}, {0}, {1}, {}},
      // A secondary line series goes only to the secondary group.
      {{{ChartKind::ColumnClustered, false}, {ChartKind::Line, true}}, {0}, {}, {1}},
      // A line-like first series is a line; a column later is a bar.
      {{{ChartKind::Area, false},
        {ChartKind::ColumnStacked, false},
        {ChartKind::Radar, false},
        {ChartKind::ScatterLines, false},
        {ChartKind::Pie, false}},
       {1, 4},
       {0, 2, 3},
       {}},
  };
  for (const auto& c : cases) {
    std::vector<model::Series> series;
    for (const auto& [kind, secondary] : c.series) {
      model::Series s;
      s.kind = kind;
      s.secondary = secondary;
      series.push_back(s);
    }
    EXPECT_EQ(positions(xlsx::combo_bar_series(series)), c.bar);
    EXPECT_EQ(positions(xlsx::combo_line_series(series)), c.line);
    EXPECT_EQ(positions(xlsx::secondary_axis_series(series)), c.secondary);
  }
}

}  // namespace model_collectors_test
