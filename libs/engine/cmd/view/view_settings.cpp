/*
 * Changes how the active sheet is shown, by three different routes. The four display flags go
 * through toggle_sheet_flag and run_edit like ordinary edits. The zoom commands all end in
 * cmd_view_zoom, which swaps in a changed copy of the workbook itself and keeps the document's
 * clean state. The formula bar lives in the engine's preferences and touches no document.
 */
#include "engine/cmd/view/view_settings.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/sheet_geometry.h"

namespace engine {
namespace {

// One body serves every flag: the caller passes a pointer to a bool member of the sheet, and the
// edit reads and writes the flag through it.
template <typename Flag>
CommandResult toggle_sheet_flag(Engine& engine, const nlohmann::json& params, Flag flag) {
  const std::optional<bool> on = params_bool(params, "on");
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    Outcome<model::Sheet*> sheet = sheet_mut_or_error(ctx.workbook, ctx.workbook.active_sheet);
    if (!sheet) return std::move(sheet).error();
    bool& field = sheet.value()->*flag;
    // Without `on` the flag flips from its value inside the edit. Passing the current value leaves
    // the flag as it was, and the answer still reports it.
    field = on.value_or(!field);
    return nlohmann::json{{"on", field}};
  });
}

}  // namespace

CommandResult cmd_view_gridlines(Engine& engine, const nlohmann::json& params) {
  return toggle_sheet_flag(engine, params, &model::Sheet::show_gridlines);
}
CommandResult cmd_view_headings(Engine& engine, const nlohmann::json& params) {
  return toggle_sheet_flag(engine, params, &model::Sheet::show_headings);
}
CommandResult cmd_view_show_zeros(Engine& engine, const nlohmann::json& params) {
  return toggle_sheet_flag(engine, params, &model::Sheet::show_zeros);
}
CommandResult cmd_view_right_to_left(Engine& engine, const nlohmann::json& params) {
  return toggle_sheet_flag(engine, params, &model::Sheet::right_to_left);
}

CommandResult cmd_view_zoom(Engine& engine, const nlohmann::json& params) {
  const std::optional<double> percent = params_f64(params, "percent");
  // NaN has to be refused before the clamp: it fails every comparison, so it would pass through
  // and make the cast to an integer undefined. Infinities need no such test, as they clamp to 10
  // or 400.
  if (!percent || std::isnan(*percent)) return invalid_params_error("view.zoom", "missing `percent`");
  // Out-of-range values are clamped, not refused, and fractions are dropped: 5 becomes 10, 99.9
  // becomes 99 and 1000 becomes 400.
  const uint16_t zoom = uint16_t(std::trunc(std::clamp(*percent, 10.0, 400.0)));
  Outcome<Document*> active = active_document(engine);
  if (!active) return std::move(active).error();
  Document& doc = *active.value();
  // The change is made on a full copy and published only once the sheet is found, so a failure
  // leaves the document as it was.
  auto next = std::make_shared<model::Workbook>(*doc.workbook);
  model::Sheet* sheet = model::sheet_mut(*next, next->active_sheet);
  if (!sheet) return failed_error("no such sheet");
  sheet->zoom = zoom;
  // This must be asked before the new workbook goes in, since the swap itself could make the
  // document count as changed.
  const bool was_clean = !doc.dirty();
  doc.workbook = std::move(next);
  // The zoom is a view of the document, not a change to it.
  if (was_clean) doc.saved = doc.workbook;
  return nlohmann::json{{"zoom", zoom}};
}

CommandResult cmd_view_zoom100(Engine& engine, const nlohmann::json&) {
  return cmd_view_zoom(engine, nlohmann::json{{"percent", 100}});
}

CommandResult cmd_view_zoom_to_selection(Engine& engine, const nlohmann::json& params) {
  Outcome<Document*> active = active_document(engine);
  if (!active) return std::move(active).error();
  const Document& doc = *active.value();
  const model::Sheet* sheet = model::sheet_at(*doc.workbook, doc.workbook->active_sheet);
  if (!sheet) return failed_error("no such sheet");
  // With several ranges selected, the last one is fitted; with none, the active cell alone.
  const core::RangeRef area = doc.selection.ranges.empty()
                                  ? core::RangeRef{doc.selection.active, doc.selection.active}
                                  : doc.selection.ranges.back();
  // The right edge of the last column is the left edge of the next one, hence the + 1. The floor
  // of 1.0 keeps a zero extent from becoming a divisor below.
  const double width = std::max(
      model::column_left(*sheet, area.end.col + 1) - model::column_left(*sheet, area.start.col), 1.0);
  const double height =
      std::max(model::row_top(*sheet, area.end.row + 1) - model::row_top(*sheet, area.start.row), 1.0);
  const double view_w = params_f64(params, "viewWidth").value_or(1200);
  const double view_h = params_f64(params, "viewHeight").value_or(700);
  // The tighter direction wins, so the whole area fits. With the default 1200 by 700 view, an area
  // of 400 by 100 gives ratios 3 and 7, so the zoom is 300.
  const double zoom = std::floor(std::clamp(std::min(view_w / width, view_h / height) * 100, 10.0, 400.0));
  // cmd_view_zoom would refuse NaN, so an undefined result becomes 100 percent.
  return cmd_view_zoom(engine, nlohmann::json{{"percent", std::isnan(zoom) ? 100.0 : zoom}});
}

CommandResult cmd_view_formula_bar(Engine& engine, const nlohmann::json& params) {
  const std::optional<bool> on = params_bool(params, "on");
  engine.prefs.formula_bar = on.value_or(!engine.prefs.formula_bar);
  return nlohmann::json{{"on", engine.prefs.formula_bar}};
}

namespace commands {

// Shared by every command here that takes an optional `on`, so a change to it reaches the formula
// bar as well as the sheet flags.
constexpr ParamDef kViewGridlinesParams[] = {
    {.name = "on", .type = ParamType::Flag},
};
const CommandDef kViewGridlines = {
    .id = "view.gridlines",
    .label = "Gridlines",
    .ribbon = {"View", "Show"},
    .doc = R"~({on?})~",
    .params = kViewGridlinesParams,
    .journal = true,
    .undo = true,
    .handler = cmd_view_gridlines,
};

const CommandDef kViewHeadings = {
    .id = "view.headings",
    .label = "Headings",
    .ribbon = {"View", "Show"},
    .doc = R"~({on?})~",
    .params = kViewGridlinesParams,
    .journal = true,
    .undo = true,
    .handler = cmd_view_headings,
};

const CommandDef kViewShowZeros = {
    .id = "view.showZeros",
    .label = "Show Zeros",
    .doc = R"~({on?})~",
    .params = kViewGridlinesParams,
    .journal = true,
    .undo = true,
    .handler = cmd_view_show_zeros,
};

const CommandDef kViewRightToLeft = {
    .id = "view.rightToLeft",
    .label = "Sheet Right-to-Left",
    .ribbon = {"Page Layout", "Sheet Options"},
    .doc = R"~({on?})~",
    .params = kViewGridlinesParams,
    .journal = true,
    .undo = true,
    .handler = cmd_view_right_to_left,
};

constexpr ParamDef kViewZoomParams[] = {
    {.name = "percent", .type = ParamType::Finite, .required = true},
};
const CommandDef kViewZoom = {
    .id = "view.zoom",
    .label = "Zoom",
    .ribbon = {"View", "Zoom"},
    .doc = R"~({percent: 10..400})~",
    .params = kViewZoomParams,
    .journal = true,
    .undo = true,
    .handler = cmd_view_zoom,
};

const CommandDef kViewZoom100 = {
    .id = "view.zoom100",
    .label = "100%",
    .ribbon = {"View", "Zoom"},
    .doc = R"~({})~",
    .journal = true,
    .undo = true,
    .handler = cmd_view_zoom100,
};

constexpr ParamDef kViewZoomToSelectionParams[] = {
    {.name = "viewWidth", .type = ParamType::Finite},
    {.name = "viewHeight", .type = ParamType::Finite},
};
const CommandDef kViewZoomToSelection = {
    .id = "view.zoomToSelection",
    .label = "Zoom to Selection",
    .ribbon = {"View", "Zoom"},
    .doc = R"~({viewWidth?, viewHeight?})~",
    .params = kViewZoomToSelectionParams,
    .journal = true,
    .undo = true,
    .handler = cmd_view_zoom_to_selection,
};

// The handler needs no open document, which is why the precondition is Always.
const CommandDef kViewFormulaBar = {
    .id = "view.formulaBar",
    .label = "Formula Bar",
    .ribbon = {"View", "Show"},
    .doc = R"~({on?: bool})~",
    .params = kViewGridlinesParams,
    .precondition = PreconditionKind::Always,
    .handler = cmd_view_formula_bar,
};

}  // namespace commands

}  // namespace engine
