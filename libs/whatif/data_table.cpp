/*
 * Fills the body of a data table by running trials on the scratch and collecting their results row
 * by row. With one input, a single trial yields a whole row or column of the body, since all the
 * formulas along the other edge are read together; with two inputs each body cell needs its own
 * trial of the corner formula. Input formulas are detached before the first trial.
 */
#include "whatif/data_table.h"

#include "model/sheet_cells.h"

namespace whatif {

std::vector<DataTableResult> compute_data_table(WhatIfScratch& scratch, size_t sheet, core::RangeRef range,
                                                std::optional<model::CellKey> row_input,
                                                std::optional<model::CellKey> column_input) {
  const uint32_t r0 = range.start.row, c0 = range.start.col, r1 = range.end.row, c1 = range.end.col;
  std::vector<DataTableResult> results;
  // Widened before multiplying, so the product is not formed in 32 bits.
  results.reserve(size_t(r1 - r0) * (c1 - c0));
  const model::Sheet* table = model::sheet_at(scratch.workbook, sheet);
  auto value_at = [&](uint32_t r, uint32_t c) {
    return table ? model::cell_value(*table, r, c) : core::Value();
  };
  // Each trial overwrites the input cells; a formula there goes once, so no
  // trial has to carry a whole calculation state to keep its precedents.
  std::vector<model::CellKey> inputs;
  if (row_input) inputs.push_back(*row_input);
  if (column_input) inputs.push_back(*column_input);
  detach_input_formulas(scratch, inputs);

  if (column_input && !row_input) {
    std::vector<model::CellKey> outputs;
    // The formulas sit in the top row, right of the corner, and the input values in the left
    // column. A table with r0 = 0 and r1 = 3 takes three trials.
    for (uint32_t c = c0 + 1; c <= c1; ++c) outputs.push_back({sheet, r0, c});
    for (uint32_t r = r0 + 1; r <= r1; ++r) {
      const TrialInput input{*column_input, value_at(r, c0)};
      std::vector<core::Value> values = evaluate_with_inputs(scratch, {&input, 1}, outputs);
      for (uint32_t k = 0; k < values.size(); ++k) results.push_back({r, c0 + 1 + k, std::move(values[k])});
    }
    return results;
  }
  if (row_input && !column_input) {
    std::vector<model::CellKey> outputs;
    for (uint32_t r = r0 + 1; r <= r1; ++r) outputs.push_back({sheet, r, c0});
    // Trials run column by column here but results are due row by row, so whole columns are kept
    // until the last trial is done.
    std::vector<std::vector<core::Value>> columns;
    columns.reserve(c1 - c0);
    for (uint32_t c = c0 + 1; c <= c1; ++c) {
      const TrialInput input{*row_input, value_at(r0, c)};
      columns.push_back(evaluate_with_inputs(scratch, {&input, 1}, outputs));
    }
    // Row by row, as the body is laid out.
    for (uint32_t k = 0; k < r1 - r0; ++k)
      for (uint32_t c = c0 + 1; c <= c1; ++c)
        results.push_back({r0 + 1 + k, c, std::move(columns[c - c0 - 1][k])});
    return results;
  }
  const model::CellKey corner{sheet, r0, c0};
  for (uint32_t r = r0 + 1; r <= r1; ++r) {
    for (uint32_t c = c0 + 1; c <= c1; ++c) {
      // The top row's value goes to the row input and the left column's value to the column input,
      // both in the same trial.
      const TrialInput pair[] = {{*row_input, value_at(r0, c)}, {*column_input, value_at(r, c0)}};
      std::vector<core::Value> values = evaluate_with_inputs(scratch, pair, {&corner, 1});
      results.push_back({r, c, std::move(values[0])});
    }
  }
  return results;
}

}  // namespace whatif
