/*
 * Works out which cells a fill reads and which it writes, then passes that plan to the fill
 * routines inside an edit. The commands resolve the sheet and the ranges first, and those that go
 * through fill_range or fill_series also hold the cell count to kMaxFillCells before the edit
 * starts. Fill Down, Right, Up and Left share one routine and differ only in the edge line taken
 * as source. AutoFill alone takes both ranges as text from its caller, and also moves the
 * selection once the fill has succeeded.
 */
#include "engine/cmd/edit/fill_commands.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/cmd/cells/fill.h"
#include "engine/cmd/edit/fill_range.h"
#include "engine/cmd/edit/fill_series.h"
#include "engine/cmd/edit/flash_fill_command.h"
#include "engine/cmd/format/format_commands.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/sheet_cells.h"

namespace engine {
namespace {

// Both corners belong to a range, so one shared cell is an overlap. A1:C5 and B3:D9 give B3:C5;
// A1:A2 and C1:C2 give a start column of 2 past an end column of 0, hence nothing.
std::optional<core::RangeRef> intersect(const core::RangeRef& a, const core::RangeRef& b) {
  core::RangeRef r{{std::max(a.start.row, b.start.row), std::max(a.start.col, b.start.col)},
                   {std::min(a.end.row, b.end.row), std::min(a.end.col, b.end.col)}};
  if (r.start.row > r.end.row || r.start.col > r.end.col) return std::nullopt;
  return r;
}

// Never empty, unlike intersect. For ranges that lie diagonally the box also takes in cells that
// belong to neither.
core::RangeRef bounding_box(const core::RangeRef& a, const core::RangeRef& b) {
  return {{std::min(a.start.row, b.start.row), std::min(a.start.col, b.start.col)},
          {std::max(a.end.row, b.end.row), std::max(a.end.col, b.end.col)}};
}

// A full sheet has 1,048,576 x 16,384 = 17,179,869,184 cells, more than 32 bits can hold, so the
// count is returned in 64.
uint64_t cell_count(const core::RangeRef& r) { return r.rows() * r.cols(); }

// Unknown text falls back to a series fill just like a missing mode; it is not an error. The
// comparison is exact, so "Copy" with a capital is unknown too.
FillMode fill_mode(std::optional<std::string_view> text) {
  if (!text) return FillMode::SeriesFill;
  if (*text == "alternate") return FillMode::AlternateFill;
  if (*text == "copy") return FillMode::CopyFill;
  if (*text == "formats") return FillMode::FormatsFill;
  if (*text == "values") return FillMode::ValuesFill;
  return FillMode::SeriesFill;
}

}  // namespace

// Only the signs of the steps count, and the row step is looked at first. Left has no test of its
// own: it is what remains when the other three don't apply.
CommandResult fill_direction_command(Engine& engine, const nlohmann::json& params, int row_step,
                                     int col_step) {
  auto sheet_index = resolve_sheet_param(engine, params);
  if (!sheet_index) return std::move(sheet_index).error();
  auto first = first_target_range(engine, params);
  if (!first) return std::move(first).error();
  core::RangeRef range = first.value();

  // Whole columns or rows are cut down to the part that overlaps the used range, so that filling
  // column A doesn't run through every row of the sheet.
  if (range.is_whole_columns() || range.is_whole_rows()) {
    const Document* doc = active_document_or_null(engine);
    const model::Sheet* sheet =
        doc && doc->workbook ? model::sheet_at(*doc->workbook, sheet_index.value()) : nullptr;
    std::optional<core::RangeRef> used = sheet ? model::used_range(*sheet) : std::nullopt;
    std::optional<core::RangeRef> clipped = used ? intersect(range, *used) : std::nullopt;
    // An empty sheet, or a selection clear of the used cells, leaves nothing to fill. That counts
    // as success with a null result, and no edit is started.
    if (!clipped) return nlohmann::json();
    range = *clipped;
  }
  // Comes after the clipping on purpose: a whole column A in a sheet used down to row 20 counts as
  // at most 20 cells.
  if (cell_count(range) > kMaxFillCells) return invalid_params_error("edit.fill", "range too large");

  core::RangeRef source = range;
  if (row_step > 0) {
    // Filling down B5 alone would copy the cell onto itself, so the range becomes B4:B5 and B5
    // receives a copy of B4. Row 0 has no row above, and stepping back from it would wrap the
    // unsigned index.
    if (range.rows() == 1 && range.start.row > 0) --range.start.row;
    // Taken after the range may have grown, so the source is the row above in that case. For B2:D6
    // it is B2:D2.
    source = {range.start, {range.start.row, range.end.col}};
  } else if (col_step > 0) {
    // The same growth toward the left: C2 alone becomes B2:C2 with B2 as the source.
    if (range.cols() == 1 && range.start.col > 0) --range.start.col;
    source = {range.start, {range.end.row, range.start.col}};
  } else if (row_step < 0) {
    // Upward and leftward fills don't grow. B2:B5 filled up reads B5, and B2:D2 filled left reads
    // D2; a single line is its own source.
    source = {{range.end.row, range.start.col}, range.end};
  } else {
    source = {{range.start.row, range.end.col}, range.end};
  }
  const size_t sheet = sheet_index.value();
  // The range passed as target still contains the source line. Copy mode is fixed, so numbers
  // repeat here and don't count up.
  return run_edit(
      engine, [&](EditContext& ctx) { return fill_range(ctx, sheet, source, range, FillMode::CopyFill); });
}

// The four wrappers give one step of 1 or -1 and leave the other 0: positive fills toward higher
// rows or columns, negative toward lower ones.
CommandResult cmd_edit_fill_down(Engine& engine, const nlohmann::json& params) {
  return fill_direction_command(engine, params, 1, 0);
}
CommandResult cmd_edit_fill_right(Engine& engine, const nlohmann::json& params) {
  return fill_direction_command(engine, params, 0, 1);
}
CommandResult cmd_edit_fill_up(Engine& engine, const nlohmann::json& params) {
  return fill_direction_command(engine, params, -1, 0);
}
CommandResult cmd_edit_fill_left(Engine& engine, const nlohmann::json& params) {
  return fill_direction_command(engine, params, 0, -1);
}

// Both ranges must be given as text and neither falls back to the selection. The size of each is
// tested before fill_written_cells is asked for the product, so that call only sees ranges within
// the limit.
CommandResult cmd_auto_fill(Engine& engine, const nlohmann::json& params) {
  constexpr std::string_view kId = "edit.autoFill";
  auto sheet_index = resolve_sheet_param(engine, params);
  if (!sheet_index) return std::move(sheet_index).error();
  // A source that is no range is refused: filling from the selection instead
  // would write what the caller never named.
  const std::optional<core::RangeRef> source = core::parse_range_ref(params_str(params, "source").value_or(""));
  if (!source) return invalid_params_error(kId, "`source` is not a range");
  std::optional<core::RangeRef> target;
  // A target that can't be parsed stays empty and is refused in the same way as one that was not
  // given.
  if (auto text = params_str(params, "target")) target = core::parse_range_ref(*text);
  if (!target) return invalid_params_error(kId, "missing `target`");
  const FillMode mode = fill_mode(params_str(params, "mode"));
  // The source's lines times the filled length is what gets written: a wide
  // source over a tall target could otherwise write billions of cells.
  if (cell_count(*target) > kMaxFillCells || cell_count(*source) > kMaxFillCells ||
      fill_written_cells(*source, *target) > kMaxFillCells)
    return invalid_params_error(kId, "range too large");

  const size_t sheet = sheet_index.value();
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    auto filled = fill_range(ctx, sheet, *source, *target, mode);
    // Returns before the selection is touched, so a failed fill doesn't move it.
    if (!filled) return filled;
    // Dragging A5:A6 up over A1:A4 selects A1:A6 with A5 active: the active cell is the start of
    // the source, not the corner of the selection.
    ctx.selection.ranges = {bounding_box(*source, *target)};
    ctx.selection.active = source->start;
    ctx.selection.anchor = source->start;
    return filled;
  });
}

// Fills in defaults for whatever the caller left out and hands one request to fill_series. Whole
// columns are not clipped to the used range here, so their full length counts toward the limit.
CommandResult cmd_edit_fill_series(Engine& engine, const nlohmann::json& params) {
  auto sheet_index = resolve_sheet_param(engine, params);
  if (!sheet_index) return std::move(sheet_index).error();
  auto first = first_target_range(engine, params);
  if (!first) return std::move(first).error();
  const core::RangeRef range = first.value();
  // Like the other fills, a series writes a bounded number of cells.
  if (cell_count(range) > kMaxFillCells) return invalid_params_error("edit.fillSeries", "range too large");

  FillSeriesRequest request;
  request.sheet = sheet_index.value();
  request.range = range;
  if (auto direction = params_str(params, "direction")) {
    // Any text other than "rows" means columns.
    request.by_rows = *direction == "rows";
  } else {
    // Without a direction the longer side decides: A1:E2, with 2 rows and 5 columns, runs along
    // rows. A square range runs down columns, since the test is strict.
    request.by_rows = range.rows() < range.cols();
  }
  // Type and date unit travel on as plain text; no spelling is checked at this point.
  request.type = params_str(params, "type").value_or("linear");
  request.step = params_f64(params, "step").value_or(1.0);
  // Stays empty when absent, so having no limit can be told apart from a stop of 0.
  request.stop = params_f64(params, "stop");
  request.date_unit = params_str(params, "dateUnit").value_or("day");
  return run_edit(engine, [&](EditContext& ctx) { return fill_series(ctx, request); });
}

// Takes all resolved ranges, where the directional fills and the series use only the first.
CommandResult cmd_range_fill(Engine& engine, const nlohmann::json& params) {
  auto sheet_index = resolve_sheet_param(engine, params);
  if (!sheet_index) return std::move(sheet_index).error();
  auto ranges = resolve_ranges(engine, params);
  if (!ranges) return std::move(ranges).error();
  const Document* doc = active_document_or_null(engine);
  if (!doc) return no_workbook_error();
  Outcome<std::optional<std::string>> format = optional_number_format_param(params, "range.fill", "format");
  if (!format) return std::move(format).error();
  RangeFillRequest request;
  request.input = params_str(params, "input").value_or("");
  request.sheet = sheet_index.value();
  // The active cell goes along separately because the list of ranges alone doesn't tell which cell
  // it is.
  request.active = doc->selection.active;
  request.format = format.value();
  request.ranges = ranges.value();
  return run_edit_range_fill(engine, request);
}

namespace commands {

// Shared by the four directional fills and Flash Fill; a parameter added here appears in all five.
constexpr ParamDef kTargetOnlyParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},
};
const CommandDef kEditFillDown = {
    .id = "edit.fillDown",
    .label = "Fill Down",
    .shortcut = "Cmd+D",
    .ribbon = {"Home", "Editing", "Fill"},
    .doc = R"~({range?})~",
    .params = kTargetOnlyParams,
    .journal = true,
    .undo = true,
    .handler = cmd_edit_fill_down,
};

const CommandDef kEditFillRight = {
    .id = "edit.fillRight",
    .label = "Fill Right",
    .shortcut = "Cmd+R",
    .ribbon = {"Home", "Editing", "Fill"},
    .doc = R"~({range?})~",
    .params = kTargetOnlyParams,
    .journal = true,
    .undo = true,
    .handler = cmd_edit_fill_right,
};

const CommandDef kEditFillUp = {
    .id = "edit.fillUp",
    .label = "Fill Up",
    .ribbon = {"Home", "Editing", "Fill"},
    .doc = R"~({range?})~",
    .params = kTargetOnlyParams,
    .journal = true,
    .undo = true,
    .handler = cmd_edit_fill_up,
};

const CommandDef kEditFillLeft = {
    .id = "edit.fillLeft",
    .label = "Fill Left",
    .ribbon = {"Home", "Editing", "Fill"},
    .doc = R"~({range?})~",
    .params = kTargetOnlyParams,
    .journal = true,
    .undo = true,
    .handler = cmd_edit_fill_left,
};

// Source and target are declared as text, not as references, because the handler parses them
// itself.
constexpr ParamDef kEditAutoFillParams[] = {
    {.name = "source", .type = ParamType::TextOnly, .required = true},
    {.name = "target", .type = ParamType::TextOnly, .required = true},
    {.name = "mode", .type = ParamType::TextOnly},
    {.name = "sheet", .type = ParamType::Sheet},
};
const CommandDef kEditAutoFill = {
    .id = "edit.autoFill",
    .label = "AutoFill",
    .doc =
        R"~({source: "A1:A2", target: "A1:A10", mode?: series|alternate|copy|formats|values}: the fill-handle drag (alternate = Ctrl+drag: a lone number counts up, any other series copies))~",
    .params = kEditAutoFillParams,
    .journal = true,
    .undo = true,
    .handler = cmd_auto_fill,
};

// The default step is written twice, as "1" here and as 1.0 in the handler; the two have to change
// together.
constexpr ParamDef kEditFillSeriesParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},
    {.name = "direction", .type = ParamType::TextOnly},
    {.name = "type", .type = ParamType::TextOnly},
    {.name = "step", .type = ParamType::Finite, .default_value = "1"},
    {.name = "stop", .type = ParamType::Finite},
    {.name = "dateUnit", .type = ParamType::TextOnly},
};
const CommandDef kEditFillSeries = {
    .id = "edit.fillSeries",
    .label = "Series…",
    .ribbon = {"Home", "Editing", "Fill"},
    .doc =
        R"~({range?, direction?: columns|rows, type?: linear|growth|date|autofill, step?: 1, stop?, dateUnit?: day|weekday|month|year})~",
    .params = kEditFillSeriesParams,
    .journal = true,
    .undo = true,
    .handler = cmd_edit_fill_series,
};

constexpr ParamDef kRangeFillParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
    {.name = "input", .type = ParamType::TextOnly, .required = true},
    {.name = "format", .type = ParamType::TextOnly},
    {.name = "sheet", .type = ParamType::Sheet},
};
const CommandDef kRangeFill = {
    .id = "range.fill",
    .label = "Fill Range With Input",
    .shortcut = "Ctrl+Enter",
    .doc =
        R"~({range?, input, format?}: enters the same input in every selected cell (relative formulas adjust); `format` as for cell.set)~",
    .params = kRangeFillParams,
    .journal = true,
    .undo = true,
    .handler = cmd_range_fill,
};

// Only the definition sits here with the other fills; its handler is not among the functions
// above.
const CommandDef kEditFlashFill = {
    .id = "edit.flashFill",
    .label = "Flash Fill",
    .shortcut = "Ctrl+E",
    .ribbon = {"Home", "Editing", "Fill"},
    .doc = R"~({range?})~",
    .params = kTargetOnlyParams,
    .journal = true,
    .undo = true,
    .handler = cmd_edit_flash_fill,
};

}  // namespace commands

}  // namespace engine
