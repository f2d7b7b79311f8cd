/*
 * Computes a what-if data table once and writes the results as values into the table's body, the
 * range without its first row and column. cmd_data_table checks the range and the input cells,
 * lets compute_data_table work out the results on a scratch, and stores them in one edit. The
 * workbook is only read until run_edit starts, so a rejected request changes nothing.
 */
#include <string>

#include <nlohmann/json.hpp>

#include "engine/cmd/whatif/whatif_commands.h"
#include "engine/cmd/whatif/whatif_errors.h"
#include "engine/engine.h"
#include "engine/transaction.h"
#include "model/sheet_cells.h"
#include "whatif/data_table.h"
#include "whatif/input_range.h"
#include "whatif/whatif_params.h"

namespace engine {
namespace {

constexpr std::string_view kDataTable = "data.dataTable";

// An empty string counts as missing, so a blank input field means no input cell. The pointer
// refers into params and is valid only as long as that is.
const std::string* non_empty_text(const nlohmann::json& params, const char* key) {
  auto it = params.find(key);
  if (it == params.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return nullptr;
  return &it->get_ref<const std::string&>();
}

}  // namespace

CommandResult cmd_data_table(Engine& engine, const nlohmann::json& params) {
  Outcome<Document*> doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  const model::Workbook& workbook = *doc.value()->workbook;
  auto range_it = params.is_object() ? params.find("range") : params.end();
  if (!params.is_object() || range_it == params.end() || !range_it->is_string())
    return invalid_params_error(kDataTable, "missing `range`");
  whatif::WhatIfResult<whatif::InputRange> resolved =
      whatif::resolve_input_range(workbook, range_it->get_ref<const std::string&>());
  if (auto* error = std::get_if<whatif::WhatIfError>(&resolved))
    return whatif_engine_error(*error, kDataTable);
  const whatif::InputRange table = std::get<whatif::InputRange>(resolved);

  std::optional<model::CellKey> row_input, column_input;
  // The key does three jobs: it finds the parameter, is handed to the cell parser and picks which
  // of the two inputs is filled.
  for (const char* key : {"rowInput", "columnInput"}) {
    const std::string* text = non_empty_text(params, key);
    if (!text) continue;
    whatif::WhatIfResult<model::CellKey> cell = whatif::whatif_cell_text(workbook, *text, key);
    if (auto* error = std::get_if<whatif::WhatIfError>(&cell)) return whatif_engine_error(*error, kDataTable);
    (std::string_view(key) == "rowInput" ? row_input : column_input) = std::get<model::CellKey>(cell);
  }
  if (!row_input && !column_input)
    return invalid_params_error(kDataTable, "give `rowInput`, `columnInput` or both");
  const core::RangeRef r = table.range;
  // The smallest table, two by two, has a single body cell.
  if (r.rows() < 2 || r.cols() < 2)
    return invalid_params_error(kDataTable, "the table needs at least two rows and two columns");
  // The first row and column do not count: 11 rows by 6 columns make a body of 10 * 5 = 50 cells.
  if ((r.rows() - 1) * (r.cols() - 1) > whatif::kMaxDataTableBody)
    return invalid_params_error(kDataTable, "the table body is too large (" +
                                                std::to_string(whatif::kMaxDataTableBody) + " cells max)");
  // The whole range is off limits for an input cell, first row and column included. The same
  // address on another sheet is accepted.
  for (const std::optional<model::CellKey>& input : {row_input, column_input})
    if (input && input->sheet == table.sheet && r.contains({input->row, input->col}))
      return failed_error("Input cell reference is not valid.");

  // All results exist before the edit begins, so no computed cell sees a value written for another
  // one.
  whatif::WhatIfScratch scratch = whatif::whatif_scratch(doc.value()->calc, workbook);
  std::vector<whatif::DataTableResult> results =
      whatif::compute_data_table(scratch, table.sheet, r, row_input, column_input);

  Outcome<nlohmann::json> edit = run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    model::Sheet* sheet = model::sheet_mut(ctx.workbook, table.sheet);
    if (!sheet) return failed_error("no such sheet");
    for (whatif::DataTableResult& result : results) {
      // Only the values are moved out; results keeps its size, which the reply reports.
      whatif::write_value_keeping_style(*sheet, result.row, result.col, std::move(result.value));
      ctx.record_changed(table.sheet, result.row, result.col);
    }
    return nlohmann::json(nullptr);
  });
  if (!edit) return std::move(edit).error();
  // For B2:D5 the body is C3:D5.
  const core::RangeRef body{{r.start.row + 1, r.start.col + 1}, r.end};
  // At least one input is set by now, so the last case means the column input alone.
  const char* mode = row_input && column_input ? "twoVariable" : row_input ? "row" : "column";
  return nlohmann::json{
      {"range", core::range_ref_text(body)}, {"cells", results.size()}, {"mode", mode}, {"static", true}};
}

}  // namespace engine
