/*
 * Finds a place for an analysis report and then writes it there, in two separate steps.
 * place_report only reads the workbook: it picks the sheet and rectangle, refuses what can't be
 * done and lists the cells that already hold data. write_report takes that answer and carries it
 * out as one edit. The placement holds a sheet index and a list of cells taken from the workbook
 * as it was checked, so no other edit may come between the two calls.
 */
#include "engine/cmd/analysis/report_placement.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "analysis/input_readers.h"
#include "analysis/tool_params.h"
#include "core/text_space.h"
#include "engine/cmd/sheet/sheet_transactions.h"
#include "engine/engine.h"
#include "engine/transaction.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"
#include "model/style_number_format.h"

namespace engine {

namespace {

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// Stored values and formulas count; formatting alone does not. A spill
// into the rectangle counts too, named by the top-left cell.
std::vector<core::CellRef> occupied_cells(const model::Sheet& sheet, const core::RangeRef& rect) {
  std::vector<core::CellRef> out;
  for (model::CellCursor cur(sheet.cells, rect); !cur.done(); cur.advance())
    if (!cur.value().is_empty() || cur.has_formula()) out.push_back({cur.row(), cur.col()});
  if (!out.empty()) return out;
  // Spilled values are kept apart from the stored cells, so the cursor above doesn't see them. For
  // the rectangle B2:D5 and a spill reaching C3 the answer is B2 alone.
  for (const auto& [cell, value] : *sheet.spilled_values)
    if (rect.contains(cell)) return {rect.start};
  return out;
}

}  // namespace

EngineError tool_engine_error(std::string_view command, const analysis::ToolError& error) {
  switch (error.kind) {
    case analysis::ToolError::Kind::InvalidParams:
      return invalid_params_error(command, error.message);
    case analysis::ToolError::Kind::NoWorkbook:
      return no_workbook_error();
    case analysis::ToolError::Kind::Failed:
      break;
  }
  return failed_error(error.message);
}

Outcome<ReportPlacement> place_report(const model::Workbook& wb, const nlohmann::json& params,
                                      std::string_view command, uint64_t rows, uint64_t cols) {
  std::optional<std::string_view> output = analysis::output_range_text(params);
  // Without `outputTo` the presence of `output` decides. A known `outputTo` overrides that:
  // "newSheet" with `output` B2 still makes a new sheet. An unknown text changes nothing.
  bool to_new_sheet = !output;
  if (const std::optional<std::string_view> to = analysis::tool_param_str(params, "outputTo")) {
    const std::string mode = ascii_lower(*to);
    if (mode == "range") {
      if (!output) return invalid_params_error(command, "missing `output` (the output range)");
      to_new_sheet = false;
    } else if (mode == "newsheet") {
      to_new_sheet = true;
    }
  }

  ReportPlacement placement;
  core::CellRef top_left{0, 0};
  if (to_new_sheet) {
    if (wb.protected_structure) return failed_error("The workbook is protected and cannot be changed.");
    std::string name;
    if (const std::optional<std::string_view> given = analysis::tool_param_str(params, "newSheet"))
      name = std::string(core::trim_white_space(*given));
    // A name that is missing or only white space gets a generated one, which then passes the same
    // check as a given name.
    if (name.empty()) name = model::unique_sheet_name(wb);
    if (std::optional<std::string> refused = model::validate_sheet_name(wb, name, std::nullopt))
      return failed_error(std::move(*refused));
    // One past the last sheet, which is where write_report inserts the new one: with three sheets
    // the index is 3.
    placement.sheet = wb.sheets.size();
    placement.new_sheet = std::move(name);
  } else {
    analysis::ToolOutcome<whatif::InputRange> target = analysis::resolve_tool_text(&wb, *output);
    if (!target) return tool_engine_error(command, target.error());
    if (target->sheet >= wb.sheets.size()) return no_workbook_error();
    placement.sheet = target->sheet;
    // Only the top-left corner of the given range counts; the size comes from the report.
    top_left = target->range.start;
  }

  // Rows and columns are zero-based and the end is inclusive, so 10 rows from row 4 end at row 13.
  // The sum is made in 64 bits so that a huge report is refused instead of wrapping to a small
  // row.
  const uint64_t bottom = uint64_t(top_left.row) + rows - 1;
  const uint64_t right = uint64_t(top_left.col) + cols - 1;
  if (bottom > core::kLastRow || right > core::kLastCol)
    return failed_error("The report doesn't fit on the sheet below and right of the output cell.");
  placement.rect = core::RangeRef{top_left, {uint32_t(bottom), uint32_t(right)}};

  // A new sheet isn't in the workbook yet, so its index must not be used to look up cells here.
  if (!placement.new_sheet) {
    placement.occupied = occupied_cells(*wb.sheets[placement.sheet], placement.rect);
    if (!placement.occupied.empty() && !analysis::tool_param_flag(params, "overwrite"))
      return output_occupied_error("The output range " + core::range_ref_text(placement.rect) +
                                   " already holds data; pass overwrite: true to replace it.");
  }
  return placement;
}

Outcome<nlohmann::json> write_report(Engine& engine, const analysis::ToolReport& report,
                                     const ReportPlacement& placement) {
  Outcome<nlohmann::json> written = run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    model::Workbook& wb = ctx.workbook;
    if (placement.new_sheet) {
      insert_blank_sheet(wb, wb.sheets.size(), *placement.new_sheet);
      ctx.structure_changed = true;
    }
    // Fetched after the insert, because the index of a new sheet becomes valid only then.
    model::Sheet* sheet = model::sheet_mut(wb, placement.sheet);
    if (!sheet) return no_workbook_error();
    const uint32_t top = placement.rect.start.row, left = placement.rect.start.col;

    // Percent cells keep their own format apart from the number format.
    std::vector<std::pair<core::CellRef, uint32_t>> percent_styles;
    percent_styles.reserve(report.percent_cells().size());
    static const core::SharedText kPercent("0.00%");
    for (const auto& [row, col] : report.percent_cells()) {
      const core::CellRef at{top + row, left + col};
      const uint32_t base = model::cell_style_index(*sheet, at.row, at.col);
      percent_styles.push_back({at, model::style_with_number_format(wb.styles.mut(), base, kPercent)});
    }
    // Sorted by cell for the binary search below.
    std::sort(percent_styles.begin(), percent_styles.end());

    const uint64_t sheet_index = placement.sheet;
    // Old data is cleared before the report is written, so that cells the report leaves blank
    // don't keep it. The style of each cell stays.
    for (const core::CellRef& at : placement.occupied) {
      model::sheet_set_cell(
          *sheet, at.row, at.col,
          model::Cell{core::Value(), nullptr, model::cell_style_index(*sheet, at.row, at.col)});
      ctx.record_changed(sheet_index, at.row, at.col);
    }
    for (const analysis::ReportCell& cell : report.cells()) {
      const core::CellRef at{top + cell.row, left + cell.col};
      uint32_t style = model::cell_style_index(*sheet, at.row, at.col);
      auto percent = std::lower_bound(percent_styles.begin(), percent_styles.end(), at,
                                      [](const auto& entry, core::CellRef key) { return entry.first < key; });
      if (percent != percent_styles.end() && percent->first == at) style = percent->second;
      model::sheet_set_cell(*sheet, at.row, at.col, model::Cell{cell.value, nullptr, style});
      ctx.record_changed(sheet_index, at.row, at.col);
    }
    return nlohmann::json(sheet->name);
  });
  if (!written) return written;
  if (placement.new_sheet) {
    // Done after the edit has succeeded, so a failed write leaves the active sheet alone.
    if (Outcome<Document*> doc = active_document(engine)) activate_sheet(*doc.value(), placement.sheet);
  }
  return written;
}

}  // namespace engine
