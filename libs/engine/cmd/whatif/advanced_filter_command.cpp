/*
 * Filters a list by a criteria range, either hiding the rows that fail or copying those that pass
 * to another place. cmd_advanced_filter resolves the ranges, builds the criteria and gets one
 * verdict per data row before any edit begins. It then hands the verdicts to filter_in_place or
 * extract, each of which makes its changes in a single run_edit. The list's first row is its
 * header: it has no verdict, is not hidden by the filter, and is copied ahead of the matches.
 */
#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/cmd/whatif/whatif_commands.h"
#include "engine/cmd/whatif/whatif_errors.h"
#include "engine/edit_checks.h"
#include "engine/engine.h"
#include "engine/transaction.h"
#include "model/sheet_cells.h"
#include "model/sheet_regions.h"
#include "whatif/advanced_filter.h"
#include "whatif/input_range.h"

namespace engine {
namespace {

constexpr std::string_view kAdvancedFilter = "data.advancedFilter";

// The result points into `params`, so it must not outlive it. Missing keys and values that are not
// strings both give null, which callers treat as not given.
const std::string* text_param_or_null(const nlohmann::json& params, const char* key) {
  if (!params.is_object()) return nullptr;
  auto it = params.find(key);
  return it != params.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

Outcome<whatif::InputRange> filter_range(const model::Workbook& wb, std::string_view text) {
  whatif::WhatIfResult<whatif::InputRange> range = whatif::resolve_input_range(wb, text);
  if (auto* error = std::get_if<whatif::WhatIfError>(&range))
    return whatif_engine_error(*error, kAdvancedFilter);
  return std::get<whatif::InputRange>(range);
}

// Both ends are inclusive, so sharing one edge is enough: rows 1 to 5 and rows 5 to 9 meet in row
// 5, provided the columns meet too.
bool intersects(const core::RangeRef& a, const core::RangeRef& b) {
  return a.start.row <= b.end.row && b.start.row <= a.end.row && a.start.col <= b.end.col &&
         b.start.col <= a.end.col;
}

// True when the entry holds nothing but defaults and can be dropped. A new field in LineInfo must
// be tested here too, or rows that set only that field would lose it.
bool line_is_default(const model::LineInfo& info) {
  return !info.size && !info.hidden && info.outline == 0 && !info.collapsed && !info.style && !info.custom;
}

Outcome<nlohmann::json> filter_in_place(Engine& engine, const whatif::AdvancedFilterRanges& ranges,
                                        const std::vector<uint8_t>& selected) {
  size_t hidden = 0;
  for (uint8_t s : selected) hidden += s ? 0 : 1;
  Outcome<nlohmann::json> edit = run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    if (ranges.list_sheet >= ctx.workbook.sheets.size()) return failed_error("no such sheet");
    // The check comes before the first row is touched, so a refusal leaves nothing half filtered.
    if (auto refusal = check_line_format_allowed(ctx.workbook, ranges.list_sheet, true))
      return std::move(*refusal);
    model::Sheet& sheet = model::make_sheet_mut(ctx.workbook.sheets[ranges.list_sheet]);
    model::LineMap& rows = sheet.rows.mut();
    // Verdict i belongs to the row i + 1 below the header: for a list starting at row 4,
    // selected[0] speaks for row 5.
    const uint32_t first = ranges.list.start.row + 1;
    for (size_t i = 0; i < selected.size(); ++i) {
      const uint32_t row = first + uint32_t(i);
      if (selected[i]) {
        // A row without an entry is already visible, and entry() is avoided so that none is made
        // for it.
        if (!rows.find(row)) continue;
        model::LineInfo& info = rows.entry(row);
        info.hidden = false;
        // Showing a row may leave an empty entry behind; erasing it keeps the map small. `info`
        // must not be used after this.
        if (line_is_default(info)) rows.erase(row);
      } else {
        rows.entry(row).hidden = true;
      }
    }
    ctx.structure_changed = true;
    return nlohmann::json(nullptr);
  });
  if (!edit) return std::move(edit).error();
  // The two counts add up to the data rows: 10 rows with 3 matches give matched 3 and hiddenRows
  // 7.
  return nlohmann::json{{"matched", selected.size() - hidden}, {"hiddenRows", hidden}};
}

Outcome<nlohmann::json> extract(Engine& engine, const whatif::AdvancedFilterRanges& ranges,
                                const std::vector<uint8_t>& selected, const whatif::InputRange& copy_to) {
  const core::RangeRef& list = ranges.list;
  const core::CellRef at = copy_to.range.start;
  // Only the top left cell of the destination counts. The area cleared is as large as the whole
  // list, cut off at the sheet's edge, so results of an earlier, longer extract from this list do
  // not linger below the new ones.
  const core::RangeRef clear{at,
                             {uint32_t(std::min<uint64_t>(at.row + list.rows() - 1, core::kLastRow)),
                              uint32_t(std::min<uint64_t>(at.col + list.cols() - 1, core::kLastCol))}};
  if (copy_to.sheet == ranges.list_sheet && intersects(clear, list))
    return failed_error("The extract range can't overlap the list range.");
  // Clearing over the criteria would erase the conditions this very command
  // was given.
  if (copy_to.sheet == ranges.criteria_sheet && intersects(clear, ranges.criteria))
    return failed_error("The extract range can't overlap the criteria range.");

  // The header row goes in first, so the vector is never empty and the `- 1` below and in the
  // match count cannot wrap.
  std::vector<uint32_t> source_rows{list.start.row};
  for (size_t i = 0; i < selected.size(); ++i)
    if (selected[i]) source_rows.push_back(list.start.row + 1 + uint32_t(i));
  // A list of 5 rows and 3 columns with 2 matches, sent to F1, clears F1:H5 but writes F1:H3.
  const core::RangeRef written{
      at, {uint32_t(std::min<uint64_t>(at.row + source_rows.size() - 1, core::kLastRow)), clear.end.col}};

  Outcome<nlohmann::json> edit = run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    model::Workbook& wb = ctx.workbook;
    if (copy_to.sheet >= wb.sheets.size() || ranges.list_sheet >= wb.sheets.size())
      return failed_error("no such sheet");
    // The source is read from the sheet as it was, even when it is also the destination.
    const model::SheetSlot source = wb.sheets[ranges.list_sheet];
    // The writable sheet must be taken after the slot copy above, because the clearing that
    // follows could otherwise empty the source.
    model::Sheet& dest = model::make_sheet_mut(wb.sheets[copy_to.sheet]);
    for (const model::TakenCell& taken : model::clear_range(dest, clear))
      ctx.record_changed(copy_to.sheet, taken.row, taken.col);
    for (size_t k = 0; k < source_rows.size(); ++k) {
      // The sum is made in 64 bits so it cannot wrap before the edge test. Rows and columns beyond
      // the sheet are left out without an error.
      const uint64_t row = uint64_t(at.row) + k;
      if (row > core::kLastRow) break;
      for (uint32_t j = 0; j < list.cols(); ++j) {
        const uint64_t col = uint64_t(at.col) + j;
        if (col > core::kLastCol) break;
        const uint32_t src_col = list.start.col + j;
        // Carries over the value and the style index and leaves the member between them null.
        model::Cell cell{model::cell_value(*source, source_rows[k], src_col), nullptr,
                         model::cell_style_index(*source, source_rows[k], src_col)};
        if (!model::cell_is_empty(cell))
          model::sheet_set_cell(dest, uint32_t(row), uint32_t(col), std::move(cell));
      }
    }
    // Records the whole written block, including cells that stayed empty; the loop after
    // clear_range covered what was removed.
    for (uint32_t row = written.start.row; row <= written.end.row; ++row)
      for (uint32_t col = written.start.col; col <= written.end.col; ++col)
        ctx.record_changed(copy_to.sheet, row, col);
    return nlohmann::json(nullptr);
  });
  if (!edit) return std::move(edit).error();
  size_t matched = source_rows.size() - 1;
  return nlohmann::json{{"matched", matched}, {"range", core::range_ref_text(written)}};
}

}  // namespace

CommandResult cmd_advanced_filter(Engine& engine, const nlohmann::json& params) {
  Outcome<Document*> doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  const model::Workbook& wb = *doc.value()->workbook;
  if (wb.active_sheet >= wb.sheets.size()) return no_workbook_error();

  whatif::AdvancedFilterRanges ranges;
  if (const std::string* text = text_param_or_null(params, "range")) {
    Outcome<whatif::InputRange> list = filter_range(wb, *text);
    if (!list) return std::move(list).error();
    ranges.list_sheet = list.value().sheet;
    ranges.list = list.value().range;
  } else {
    const core::CellRef active = doc.value()->selection.active;
    ranges.list_sheet = wb.active_sheet;
    // Without `range`, the list is the region around the active cell on the active sheet.
    ranges.list = model::current_region(*wb.sheets[wb.active_sheet], active.row, active.col);
  }
  const std::string* criteria_text = text_param_or_null(params, "criteria");
  if (!criteria_text) return invalid_params_error(kAdvancedFilter, "missing `criteria`");
  Outcome<whatif::InputRange> criteria_range = filter_range(wb, *criteria_text);
  if (!criteria_range) return std::move(criteria_range).error();
  ranges.criteria_sheet = criteria_range.value().sheet;
  ranges.criteria = criteria_range.value().range;

  whatif::WhatIfResult<whatif::AdvancedCriteriaRows> criteria = whatif::build_advanced_criteria(wb, ranges);
  if (auto* error = std::get_if<whatif::WhatIfError>(&criteria))
    return whatif_engine_error(*error, kAdvancedFilter);

  std::optional<whatif::InputRange> copy_to;
  if (const std::string* text = text_param_or_null(params, "copyTo")) {
    Outcome<whatif::InputRange> dest = filter_range(wb, *text);
    if (!dest) return std::move(dest).error();
    copy_to = dest.value();
  }
  // Only a boolean true asks for unique rows; any other value counts as false.
  const auto unique_it = params.is_object() ? params.find("unique") : params.end();
  const bool unique =
      params.is_object() && unique_it != params.end() && unique_it->is_boolean() && unique_it->get<bool>();

  // The verdicts are worked out in full from the workbook before the edit, so neither hiding nor
  // clearing can influence them.
  const std::vector<uint8_t> selected =
      whatif::advanced_filter_verdicts(wb, ranges, std::get<whatif::AdvancedCriteriaRows>(criteria), unique);
  Outcome<nlohmann::json> out =
      copy_to ? extract(engine, ranges, selected, *copy_to) : filter_in_place(engine, ranges, selected);
  if (!out) return std::move(out).error();
  return std::move(out).value();
}

}  // namespace engine
