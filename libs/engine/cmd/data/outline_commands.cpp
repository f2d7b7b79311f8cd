/*
 * Turns the outline commands' JSON parameters into edits of the active sheet's row or column
 * records. The group and detail commands first settle one axis and a span of lines in
 * parse_outline_target, then run_outline_edit checks permission and hands the matching LineMap to
 * datatools inside one run_edit. The show-levels command skips the span, since it works on whole
 * axes and may change both in one edit. Success answers with a null JSON value.
 */
#include "engine/cmd/data/outline_commands.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "datatools/outline.h"
#include "engine/edit_checks.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"

namespace engine {
namespace {

// Line counts, one more than the last zero-based index, because the datatools calls take a count.
constexpr uint32_t kSheetRows = core::kLastRow + 1;
constexpr uint32_t kSheetCols = core::kLastCol + 1;

// Zero-based lines, both ends included; `columns` says which axis they count along.
struct OutlineTarget {
  uint32_t first = 0;
  uint32_t last = 0;
  bool columns = false;
};

// A missing key and a text that does not parse both give nullopt, so the caller moves on to its
// next source.
std::optional<core::RangeRef> range_param(const nlohmann::json& params, std::string_view key) {
  auto text = params_str(params, key);
  return text ? core::parse_range_ref(*text) : std::nullopt;
}

OutlineTarget lines_of(const core::RangeRef& r, bool columns) {
  return columns ? OutlineTarget{r.start.col, r.end.col, true} : OutlineTarget{r.start.row, r.end.row, false};
}

// `rows` wins over `cols`, and both win over the selection. Only the lines of the chosen axis are
// kept: `rows` of "B3:D5" gives 2 to 4, `cols` of the same text gives 1 to 3.
Outcome<OutlineTarget> parse_outline_target(const Engine& engine, const nlohmann::json& params) {
  const Document* doc = active_document_or_null(engine);
  if (!doc) return no_workbook_error();
  if (auto rows = range_param(params, "rows")) return lines_of(*rows, false);
  if (auto cols = range_param(params, "cols")) return lines_of(*cols, true);
  const core::RangeRef area = doc->selection.ranges.empty()
                                  ? core::RangeRef{doc->selection.active, doc->selection.active}
                                  : doc->selection.ranges.back();
  const std::optional<std::string_view> by = params_str(params, "by");
  if (by == "rows") return lines_of(area, false);
  if (by == "cols" || by == "columns") return lines_of(area, true);
  // Whole columns selected mean columns; a selection that is also whole rows, the entire sheet,
  // counts as rows.
  return lines_of(area, area.is_whole_columns() && !area.is_whole_rows());
}

// Runs the change on the active sheet's row or column records.
template <typename Change>
CommandResult run_outline_edit(Engine& engine, bool columns, Change change) {
  auto result = run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    // Asked before any mut() call, so a refused edit has touched nothing. The last argument is
    // true for rows, hence the negation.
    if (auto refusal = check_line_format_allowed(ctx.workbook, ctx.workbook.active_sheet, !columns))
      return std::move(*refusal);
    auto sheet = sheet_mut_or_error(ctx.workbook, ctx.workbook.active_sheet);
    if (!sheet) return std::move(sheet).error();
    model::LineMap& lines = columns ? sheet.value()->cols.mut() : sheet.value()->rows.mut();
    change(lines, columns ? kSheetCols : kSheetRows);
    ctx.structure_changed = true;
    return nlohmann::json();
  });
  if (!result) return std::move(result).error();
  return nlohmann::json();
}

CommandResult group_command(Engine& engine, const nlohmann::json& params, bool group) {
  auto target = parse_outline_target(engine, params);
  if (!target) return std::move(target).error();
  const OutlineTarget t = target.value();
  return run_outline_edit(engine, t.columns, [&](model::LineMap& lines, uint32_t count) {
    datatools::group_lines(lines, t.first, t.last, group, count);
  });
}

CommandResult outline_detail_command(Engine& engine, const nlohmann::json& params, bool hide) {
  auto target = parse_outline_target(engine, params);
  if (!target) return std::move(target).error();
  const OutlineTarget t = target.value();
  std::optional<uint8_t> level;
  // The cap comes before the narrowing: 300 cast straight to uint8_t would become 44.
  if (auto v = params_u32(params, "level"))
    level = uint8_t(std::min<uint32_t>(*v, datatools::kMaxOutlineLevel));
  return run_outline_edit(engine, t.columns, [&](model::LineMap& lines, uint32_t count) {
    datatools::outline_detail(lines, t.first, t.last, level, hide, count);
  });
}

// Levels run from 1 to 8 here, so 0 becomes 1 and 12 becomes 8; a missing level stays empty and
// leaves that axis alone.
std::optional<uint8_t> shown_level(const nlohmann::json& params, std::string_view key) {
  auto v = params_u32(params, key);
  if (!v) return std::nullopt;
  return uint8_t(std::clamp<uint32_t>(*v, 1, 8));
}

}  // namespace

CommandResult cmd_data_group(Engine& engine, const nlohmann::json& params) {
  return group_command(engine, params, true);
}

CommandResult cmd_data_ungroup(Engine& engine, const nlohmann::json& params) {
  return group_command(engine, params, false);
}

CommandResult cmd_data_hide_detail(Engine& engine, const nlohmann::json& params) {
  return outline_detail_command(engine, params, true);
}

CommandResult cmd_data_show_detail(Engine& engine, const nlohmann::json& params) {
  return outline_detail_command(engine, params, false);
}

// Here `rows` and `cols` are level numbers, not ranges as in the other outline commands.
CommandResult cmd_data_show_levels(Engine& engine, const nlohmann::json& params) {
  if (!engine.has_active_document()) return no_workbook_error();
  const std::optional<uint8_t> rows = shown_level(params, "rows");
  const std::optional<uint8_t> cols = shown_level(params, "cols");
  if (!rows && !cols)
    return invalid_params_error(
        "data.showLevels", "give `rows` or `cols`: the outline level to show (1 = top-level summaries only)");
  auto result = run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    // Both axes are checked before either is changed, so a refusal for columns cannot leave the
    // rows already altered.
    for (const bool lines_are_rows : {true, false}) {
      if (!(lines_are_rows ? rows : cols)) continue;
      if (auto refusal = check_line_format_allowed(ctx.workbook, ctx.workbook.active_sheet, lines_are_rows))
        return std::move(*refusal);
    }
    auto sheet = sheet_mut_or_error(ctx.workbook, ctx.workbook.active_sheet);
    if (!sheet) return std::move(sheet).error();
    if (rows) datatools::show_outline_levels(sheet.value()->rows.mut(), *rows, kSheetRows);
    if (cols) datatools::show_outline_levels(sheet.value()->cols.mut(), *cols, kSheetCols);
    ctx.structure_changed = true;
    return nlohmann::json();
  });
  if (!result) return std::move(result).error();
  return nlohmann::json();
}

}  // namespace engine
