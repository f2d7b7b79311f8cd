// Row heights, column widths and the sheet's default column width.

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/cmd/format/line_format_commands.h"
#include "engine/edit_checks.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/workbook.h"

namespace engine {
namespace {

constexpr std::string_view kRowHeight = "home.rowHeight";
constexpr std::string_view kColumnWidth = "home.columnWidth";
constexpr std::string_view kDefaultWidth = "home.defaultWidth";

// Missing or out-of-range input is refused before the row list is parsed, and no edit transaction
// is opened until all three checks have passed.
CommandResult cmd_row_height(Engine& engine, const nlohmann::json& params) {
  const std::optional<double> height = params_f64(params, "height");
  if (!height) return invalid_params_error(kRowHeight, "missing `height`");
  // Written as a negated conjunction so that NaN, which fails both comparisons, is refused as
  // well. Both ends are allowed, and 0 later hides the rows.
  if (!(*height >= 0 && *height <= kMaxRowHeight))
    return failed_error("Row height must be between 0 and 409 points.");
  auto spans = parse_lines_param(engine, params, true);
  if (!spans) return std::move(spans).error();
  const float size = float(*height);
  return run_edit_row_height(engine, spans.value(), size);
}

// A given `width` wins and `chars` is then ignored. Characters are turned into pixels before the
// limit is tested, so both forms meet the same bound: 255 characters give 255 * 7 + 5 = 1790,
// which is within 1800.
CommandResult cmd_column_width(Engine& engine, const nlohmann::json& params) {
  std::optional<double> width = params_f64(params, "width");
  if (!width) {
    const std::optional<double> chars = params_f64(params, "chars");
    if (!chars) return invalid_params_error(kColumnWidth, "missing `width`");
    width = chars_to_width(*chars);
  }
  if (!(*width >= 0 && *width <= kMaxColumnWidth))
    return failed_error("Column width must be between 0 and 255 characters.");
  auto spans = parse_lines_param(engine, params, false);
  if (!spans) return std::move(spans).error();
  const float size = float(*width);
  return run_edit_column_width(engine, spans.value(), size);
}

// Unlike the two commands above, this one has no range check: the transaction body clamps, so a
// width of 5000 succeeds and sets 1800.
CommandResult cmd_default_width(Engine& engine, const nlohmann::json& params) {
  const std::optional<double> width = params_f64(params, "width");
  if (!width) return invalid_params_error(kDefaultWidth, "missing `width`");
  return run_edit_default_width(engine, *width);
}

Outcome<model::Sheet*> active_sheet_mut(EditContext& ctx) {
  return sheet_mut_or_error(ctx.workbook, ctx.workbook.active_sheet);
}

// The active sheet for a change of its row (or column) records.
Outcome<model::Sheet*> active_sheet_lines_mut(EditContext& ctx, bool rows) {
  // The refusal is asked for before the sheet is fetched for writing, so a refused edit never gets
  // a mutable sheet.
  if (auto refusal = check_line_format_allowed(ctx.workbook, ctx.workbook.active_sheet, rows))
    return std::move(*refusal);
  return active_sheet_mut(ctx);
}

}  // namespace

// The same key picks the parameter to read and is passed on for the error text. A text parameter
// takes precedence, and the document is looked up only for the selection.
Outcome<std::vector<LineSpan>> parse_lines_param(const Engine& engine, const nlohmann::json& params,
                                                 bool rows) {
  const std::string_view key = rows ? "rows" : "cols";
  if (std::optional<std::string_view> text = params_str(params, key))
    return parse_range_list(*text, rows ? RangeAxis::Rows : RangeAxis::Cols, key);
  const Document* doc = active_document_or_null(engine);
  if (!doc) return no_workbook_error();
  std::vector<LineSpan> spans;
  spans.reserve(doc->selection.ranges.size());
  // Spans keep the order of the selection and are neither sorted nor joined, so two of them may
  // overlap. Callers must cope with a line that is listed twice.
  for (const core::RangeRef& r : doc->selection.ranges)
    spans.push_back(rows ? LineSpan{r.start.row, r.end.row} : LineSpan{r.start.col, r.end.col});
  return spans;
}

double chars_to_width(double chars) {
  if (chars <= 0) return 0;
  if (chars < 1) return std::round(chars * 12);
  return std::round(chars * 7 + 5);
}

void edit_lines(model::LineMap& lines, LineSpan span, LineEdit edit) {
  const auto [first, last] = span;
  std::vector<model::LineMap::Entry> merged;
  // An upper bound, since lines already in the span are counted twice. The sum is done in 64 bits
  // so that a span ending at the largest index doesn't wrap.
  merged.reserve(lines.size() + (uint64_t(last) - first + 1));
  auto it = lines.begin();
  for (; it != lines.end() && it->first < first; ++it) merged.push_back(*it);
  // The counter is wider than the index: a 32-bit one could never pass a `last` of the largest
  // 32-bit value, and the loop would not end.
  for (uint64_t line = first; line <= last; ++line) {
    if (it != lines.end() && it->first == line) {
      merged.push_back(*it++);
    } else {
      merged.emplace_back(uint32_t(line), model::LineInfo{});
    }
    edit(merged.back().second);
  }
  merged.insert(merged.end(), it, lines.end());
  // Rebuilt in index order, every entry is an append.
  lines.clear();
  for (model::LineMap::Entry& e : merged) lines.entry(e.first) = std::move(e.second);
}

namespace {

// `hidden` is assigned both ways, so a positive height also shows rows that were hidden before.
// Since the edit only stores fixed values, a row in two overlapping spans ends up the same as a
// row in one.
Outcome<nlohmann::json> row_height_body(EditContext& ctx, std::span<const LineSpan> spans, float height) {
  auto sheet = active_sheet_lines_mut(ctx, true);
  if (!sheet) return std::move(sheet).error();
  model::LineMap& rows = sheet.value()->rows.mut();
  for (const LineSpan& span : spans) {
    edit_lines(rows, span, [&](model::LineInfo& info) {
      info.size = height;
      info.hidden = height == 0;
      info.custom = true;
    });
  }
  // Set after the loop, so it is raised on every successful run, even when the heights were the
  // same as before.
  ctx.structure_changed = true;
  return nlohmann::json();
}

// Works like the row version, but leaves `custom` as it was and doesn't raise `structure_changed`.
Outcome<nlohmann::json> column_width_body(EditContext& ctx, std::span<const LineSpan> spans, float width) {
  auto sheet = active_sheet_lines_mut(ctx, false);
  if (!sheet) return std::move(sheet).error();
  model::LineMap& cols = sheet.value()->cols.mut();
  for (const LineSpan& span : spans) {
    edit_lines(cols, span, [&](model::LineInfo& info) {
      info.size = width;
      info.hidden = width == 0;
    });
  }
  return nlohmann::json();
}

// Goes through the same permission check as a change of single columns, though it writes only the
// sheet's default and no column record.
Outcome<nlohmann::json> default_width_body(EditContext& ctx, double width) {
  auto sheet = active_sheet_lines_mut(ctx, false);
  if (!sheet) return std::move(sheet).error();
  // NaN has to be caught first: its comparisons are all false, so the clamp would hand it back
  // unchanged.
  sheet.value()->default_col_width =
      std::isnan(width) ? 0.0f : float(std::clamp(width, 0.0, kMaxColumnWidth));
  return nlohmann::json();
}

}  // namespace

Outcome<nlohmann::json> run_edit_row_height(Engine& engine, std::span<const LineSpan> spans, float height) {
  return run_edit(engine, [&](EditContext& ctx) { return row_height_body(ctx, spans, height); });
}

Outcome<nlohmann::json> run_edit_column_width(Engine& engine, std::span<const LineSpan> spans, float width) {
  return run_edit(engine, [&](EditContext& ctx) { return column_width_body(ctx, spans, width); });
}

Outcome<nlohmann::json> run_edit_default_width(Engine& engine, double width) {
  return run_edit(engine, [&](EditContext& ctx) { return default_width_body(ctx, width); });
}

namespace commands {

// `rows` is optional because the handler falls back to the selection.
constexpr ParamDef kHomeRowHeightParams[] = {
    {.name = "rows", .type = ParamType::TextOnly},
    {.name = "height", .type = ParamType::Finite, .required = true},
};
const CommandDef kHomeRowHeight = {
    .id = kRowHeight,
    .label = "Row Height…",
    .ribbon = {"Home", "Cells", "Format"},
    .doc = R"~({rows?: "2:5" | "2:2,4:5", height: 20 (points on screen)})~",
    .params = kHomeRowHeightParams,
    .journal = true,
    .undo = true,
    .handler = cmd_row_height,
};

// The default of 8.43 characters comes to 64 pixels by `chars_to_width`.
constexpr ParamDef kHomeColumnWidthParams[] = {
    {.name = "cols", .type = ParamType::TextOnly},
    {.name = "width", .type = ParamType::Finite, .required = true},
    {.name = "chars", .type = ParamType::Finite, .default_value = "8.43"},
};
const CommandDef kHomeColumnWidth = {
    .id = kColumnWidth,
    .label = "Column Width…",
    .ribbon = {"Home", "Cells", "Format"},
    .doc = R"~({cols?: "B:D" | "B:B,D:F", width: 64 (points) | chars: 8.43})~",
    .params = kHomeColumnWidthParams,
    .journal = true,
    .undo = true,
    .handler = cmd_column_width,
};

// There is no `cols` here, as the value belongs to the whole sheet.
constexpr ParamDef kHomeDefaultWidthParams[] = {
    {.name = "width", .type = ParamType::Finite, .required = true},
};
const CommandDef kHomeDefaultWidth = {
    .id = kDefaultWidth,
    .label = "Default Width…",
    .ribbon = {"Home", "Cells", "Format"},
    .doc = R"~({width: 64})~",
    .params = kHomeDefaultWidthParams,
    .journal = true,
    .undo = true,
    .handler = cmd_default_width,
};

}  // namespace commands

}  // namespace engine
