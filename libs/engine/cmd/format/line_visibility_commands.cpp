// Hiding and unhiding rows and columns. A hidden line keeps its size; only
// its hidden flag changes.

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/cmd/format/line_format_commands.h"
#include "engine/edit_checks.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/workbook.h"

namespace engine {
namespace {

using core::kLastRow;

// `rows` selects the parameter key here and the line map in the transaction body, so one flag
// keeps the two in step.
CommandResult hide_lines_command(Engine& engine, const nlohmann::json& params, bool rows, bool hide) {
  auto spans = parse_lines_param(engine, params, rows);
  if (!spans) return std::move(spans).error();
  return run_edit_hide_lines(engine, spans.value(), rows, hide);
}

// The flags are template arguments so that each instance has the plain (engine, params) signature
// the command definitions below use as their handler.
template <bool Rows, bool Hide>
CommandResult hide_lines(Engine& engine, const nlohmann::json& params) {
  return hide_lines_command(engine, params, Rows, Hide);
}

// Only lines that have settings change: a line without any is visible at
// the default size already.
void unhide_span(model::LineMap& lines, LineSpan span) {
  // The indices are gathered first and the entries changed afterwards, so no iterator into the map
  // is held while `entry` is called on it.
  std::vector<uint32_t> present;
  for (auto it = lines.lower_bound(span.first); it != lines.end() && it->first <= span.second; ++it)
    present.push_back(it->first);
  for (uint32_t line : present) {
    model::LineInfo& info = lines.entry(line);
    // Any size other than 0 is kept, so a column hidden at 90 pixels comes back at 90.
    info.hidden = false;
    // A line hidden by a size of 0 comes back at the default size.
    if (info.size && *info.size == 0) info.size.reset();
  }
}

}  // namespace

namespace {

// The permission check covers hiding and unhiding alike and runs before the sheet is opened for
// writing.
Outcome<nlohmann::json> hide_lines_body(EditContext& ctx, std::span<const LineSpan> spans, bool rows,
                                        bool hide) {
  if (auto refusal = check_line_format_allowed(ctx.workbook, ctx.workbook.active_sheet, rows))
    return std::move(*refusal);
  auto sheet = sheet_mut_or_error(ctx.workbook, ctx.workbook.active_sheet);
  if (!sheet) return std::move(sheet).error();
  model::LineMap& lines = (rows ? sheet.value()->rows : sheet.value()->cols).mut();
  // Indices count from 0, so 16,383 is the last of 16,384 columns.
  const uint32_t last_line = rows ? kLastRow : 16'383;
  for (LineSpan span : spans) {
    if (hide) {
      // Hiding needs a record to hold the flag, so lines without settings get one. Their size
      // stays unset, and they return at the default size.
      edit_lines(lines, span, [](model::LineInfo& info) { info.hidden = true; });
      continue;
    }
    // One selected line unhides its hidden neighbours on either side.
    if (span.first == span.second) {
      span.first = span.first == 0 ? 0 : span.first - 1;
      span.second = std::min(span.second + 1, last_line);
    }
    unhide_span(lines, span);
  }
  // Raised for unhiding too, even if no line in the spans had settings to change.
  ctx.structure_changed = true;
  return nlohmann::json();
}

}  // namespace

Outcome<nlohmann::json> run_edit_hide_lines(Engine& engine, std::span<const LineSpan> spans, bool rows,
                                            bool hide) {
  return run_edit(engine, [&](EditContext& ctx) { return hide_lines_body(ctx, spans, rows, hide); });
}

namespace commands {

// Shared by the hide and unhide commands for rows; without `rows` they act on the selection.
constexpr ParamDef kRowsOnlyParams[] = {
    {.name = "rows", .type = ParamType::TextOnly},
};
const CommandDef kHomeHideRows = {
    .id = "home.hideRows",
    .label = "Hide Rows",
    .shortcut = "Cmd+9",
    .ribbon = {"Home", "Cells", "Format", "Hide & Unhide"},
    .doc = R"~({rows?})~",
    .params = kRowsOnlyParams,
    .journal = true,
    .undo = true,
    .handler = hide_lines<true, true>,
};

// The column counterpart, likewise shared by both column commands.
constexpr ParamDef kColsOnlyParams[] = {
    {.name = "cols", .type = ParamType::TextOnly},
};
const CommandDef kHomeHideColumns = {
    .id = "home.hideColumns",
    .label = "Hide Columns",
    .shortcut = "Cmd+0",
    .ribbon = {"Home", "Cells", "Format", "Hide & Unhide"},
    .doc = R"~({cols?})~",
    .params = kColsOnlyParams,
    .journal = true,
    .undo = true,
    .handler = hide_lines<false, true>,
};

// The first template argument selects rows and the second hides, so this is the unhiding instance.
const CommandDef kHomeUnhideRows = {
    .id = "home.unhideRows",
    .label = "Unhide Rows",
    .shortcut = "Cmd+Shift+9",
    .ribbon = {"Home", "Cells", "Format", "Hide & Unhide"},
    .doc = R"~({rows?})~",
    .params = kRowsOnlyParams,
    .journal = true,
    .undo = true,
    .handler = hide_lines<true, false>,
};

const CommandDef kHomeUnhideColumns = {
    .id = "home.unhideColumns",
    .label = "Unhide Columns",
    .shortcut = "Cmd+Shift+0",
    .ribbon = {"Home", "Cells", "Format", "Hide & Unhide"},
    .doc = R"~({cols?})~",
    .params = kColsOnlyParams,
    .journal = true,
    .undo = true,
    .handler = hide_lines<false, false>,
};

}  // namespace commands

}  // namespace engine
