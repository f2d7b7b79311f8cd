// Data tables through the command layer.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/tests/cell_builders.h"

using namespace testcells;
using engine::testing_support::engine_with;
using engine::testing_support::input_text_at;
using engine::testing_support::result_or_error;
using engine::testing_support::run_ok;
using nlohmann::json;

namespace {

// A1 rate, A2 years; the tables sit at D1.
model::Workbook data_table_book() {
  // B1 starts as 2 * 10 = 20 and depends on both inputs, so a table can vary either or both. The
  // second sheet is there for an input cell outside the table's own sheet.
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.push_back(model::SheetSlot::make(model::sheet_new("Other")));
  put(wb, 0, "A1", number(2));
  put(wb, 0, "A2", number(10));
  put(wb, 0, "B1", formula_cell("A1*A2"));
  return wb;
}

// Reads the first sheet only. `a1` must be a valid cell reference, because the parse result is
// dereferenced unchecked; a cell with no content reads as an empty value.
core::Value data_table_value(const engine::Engine& engine, std::string_view a1) {
  const core::CellRef c = *core::parse_cell_ref(a1);
  return model::cell_value(*engine.documents[0].workbook->sheets[0], c.row, c.col);
}

TEST(DataTableCommand, ColumnRowAndTwoVariableTables) {
  engine::Engine engine = engine_with(data_table_book());
  // Column table: inputs in D2:D4 feed A1; formulas in E1 and F1.
  run_ok(engine, "cell.set", {{"cell", "D2"}, {"value", 1}});
  run_ok(engine, "cell.set", {{"cell", "D3"}, {"value", 3}});
  run_ok(engine, "cell.set", {{"cell", "D4"}, {"value", "x"}});
  run_ok(engine, "cell.set", {{"cell", "E1"}, {"value", "=B1"}});
  run_ok(engine, "cell.set", {{"cell", "F1"}, {"value", "=A1+1"}});
  // Placed inside the table body to show that the command overwrites what is already there,
  // formulas included.
  run_ok(engine, "cell.set", {{"cell", "E3"}, {"value", "=1/0"}});
  // Three inputs times two formulas make the six cells. The empty `rowInput` counts as not given,
  // which leaves a column table.
  EXPECT_EQ(run_ok(engine, "data.dataTable", {{"range", "D1:F4"}, {"columnInput", "A1"}, {"rowInput", ""}}),
            (json{{"range", "E2:F4"}, {"cells", 6}, {"mode", "column"}, {"static", true}}));
  // With A1 = 1, E2 is 1 * 10 and F2 is 1 + 1; with A1 = 3, E3 is 3 * 10.
  EXPECT_EQ(data_table_value(engine, "E2").as_number(), 10);
  EXPECT_EQ(data_table_value(engine, "F2").as_number(), 2);
  EXPECT_EQ(data_table_value(engine, "E3").as_number(), 30);
  EXPECT_EQ(input_text_at(engine, 0, "E3"), "30");           // the formula is gone
  EXPECT_TRUE(data_table_value(engine, "E4").is_error());    // text input: the formula's own error
  EXPECT_EQ(data_table_value(engine, "A1").as_number(), 2);  // the inputs are untouched

  // Two-variable table at H1: corner =B1, rates across, years down.
  run_ok(engine, "cell.set", {{"cell", "H1"}, {"value", "=B1"}});
  run_ok(engine, "cell.set", {{"cell", "I1"}, {"value", 3}});
  run_ok(engine, "cell.set", {{"cell", "J1"}, {"value", 4}});
  run_ok(engine, "cell.set", {{"cell", "H2"}, {"value", 5}});
  // The top row replaces A1 and the left column replaces A2, so I2 is 3 * 5 = 15 and J2 is 4 * 5 =
  // 20.
  EXPECT_EQ(run_ok(engine, "data.dataTable",
                   {{"range", "H1:J2"}, {"rowInput", "A1"}, {"columnInput", "A2"}})["mode"],
            "twoVariable");
  EXPECT_EQ(data_table_value(engine, "I2").as_number(), 15);
  EXPECT_EQ(data_table_value(engine, "J2").as_number(), 20);

  // Row table at L1: inputs across feed A2, formulas down the left column.
  run_ok(engine, "cell.set", {{"cell", "M1"}, {"value", 1}});
  run_ok(engine, "cell.set", {{"cell", "N1"}, {"value", 2}});
  run_ok(engine, "cell.set", {{"cell", "L2"}, {"value", "=B1"}});
  // Only A2 varies here and A1 keeps its 2, so M2 is 2 * 1 and N2 is 2 * 2.
  EXPECT_EQ(run_ok(engine, "data.dataTable", {{"range", "L1:N2"}, {"rowInput", "A2"}})["cells"], 2);
  EXPECT_EQ(data_table_value(engine, "M2").as_number(), 2);
  EXPECT_EQ(data_table_value(engine, "N2").as_number(), 4);

  // The size is taken after the table was made, so the checks below show that one undo step
  // removes the whole table.
  const size_t undo = engine.documents[0].undo.size();
  run_ok(engine, "edit.undo", json::object());
  EXPECT_EQ(engine.documents[0].undo.size(), undo - 1);
  EXPECT_TRUE(data_table_value(engine, "M2").is_empty());
}

TEST(DataTableCommand, AnInputHoldingAFormulaKeepsEveryTrialHonest) {
  // A1 is itself a formula over C1; B1 reads A1 and C1. Every trial replaces
  // A1, and later trials must still see C1's part of B1.
  model::Workbook wb = model::new_workbook_model();
  put(wb, 0, "C1", number(100));
  put(wb, 0, "A1", formula_cell("C1/10"));
  put(wb, 0, "B1", formula_cell("A1+C1"));
  put(wb, 0, "E1", formula_cell("B1"));
  // D2:D5 hold the trial inputs 0 to 3, all different from the 10 that A1's formula yields.
  for (int i = 0; i < 4; ++i) put(wb, 0, "D" + std::to_string(i + 2), number(i));
  engine::Engine engine = engine_with(std::move(wb));
  run_ok(engine, "data.dataTable", {{"range", "D1:E5"}, {"columnInput", "A1"}});
  // Trial i replaces A1's result but not C1, so B1 gives i + 100: 100, 101, 102 and 103. A trial
  // that lost C1's share would come out 100 too low.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(data_table_value(engine, "E" + std::to_string(i + 2)).as_number(), 100 + i);
  EXPECT_EQ(input_text_at(engine, 0, "A1"), "=C1/10");
}

TEST(DataTableCommand, RefusalsChangeNothing) {
  struct Case {
    json params;
    const char* error;
  };
  // Each case breaks one rule. D1:E100002 has a body of one column by 100001 rows, one cell over
  // the limit. An empty `rowInput` on its own counts as no input at all, and E1 is refused because
  // it lies inside the table D1:E3.
  const Case cases[] = {
      {{{"columnInput", "A1"}}, "invalid parameters for `data.dataTable`: missing `range`"},
      {{{"range", "Nope!D1:E3"}, {"columnInput", "A1"}},
       "invalid parameters for `data.dataTable`: no sheet named `Nope`"},
      {{{"range", "D1:"}, {"columnInput", "A1"}},
       "invalid parameters for `data.dataTable`: not a range: `D1:`"},
      {{{"range", "D1:E3"}, {"columnInput", "A1:A2"}},
       "invalid parameters for `data.dataTable`: `columnInput` is not a cell: `A1:A2`"},
      {{{"range", "D1:E3"}, {"rowInput", ""}},
       "invalid parameters for `data.dataTable`: give `rowInput`, `columnInput` or both"},
      {{{"range", "D1:D3"}, {"columnInput", "A1"}},
       "invalid parameters for `data.dataTable`: the table needs at least two rows and two columns"},
      {{{"range", "D1:E100002"}, {"columnInput", "A1"}},
       "invalid parameters for `data.dataTable`: the table body is too large (100000 cells max)"},
      {{{"range", "D1:E3"}, {"columnInput", "E1"}}, "Input cell reference is not valid."},
  };
  for (const Case& c : cases) {
    engine::Engine engine = engine_with(data_table_book());
    // Keeps hold of the workbook from before the command, so the comparison below fails if a
    // refusal has put a changed one in its place.
    const auto before = engine.documents[0].workbook;
    EXPECT_EQ(result_or_error(engine, "data.dataTable", c.params), (json{{"error", c.error}})) << c.params;
    EXPECT_EQ(engine.documents[0].workbook, before);
  }
  // The largest body is accepted, and an input on another sheet may sit at
  // an address inside the table.
  engine::Engine engine = engine_with(data_table_book());
  // The header row is not part of the body, so rows 2 to 100001 of column E make exactly 100000
  // cells. They count even though the input cells beside them are empty.
  EXPECT_EQ(run_ok(engine, "data.dataTable", {{"range", "D1:E100001"}, {"columnInput", "Other!E2"}})["cells"],
            100000);
}

TEST(DataTableCommand, WholeColumnsAreCutToTheUsedArea) {
  engine::Engine engine = engine_with(data_table_book());
  run_ok(engine, "cell.set", {{"cell", "D2"}, {"value", 1}});
  run_ok(engine, "cell.set", {{"cell", "E1"}, {"value", "=B1"}});
  // The cells in use end at row 2, so D:E is treated as D1:E2 and leaves a body of one cell. Taken
  // at full height, the columns would exceed the body limit. D2 feeds 1 into A1, which gives 1 *
  // 10.
  EXPECT_EQ(run_ok(engine, "data.dataTable", {{"range", "D:E"}, {"columnInput", "A1"}})["range"], "E2");
  EXPECT_EQ(data_table_value(engine, "E2").as_number(), 10);
}

}  // namespace
