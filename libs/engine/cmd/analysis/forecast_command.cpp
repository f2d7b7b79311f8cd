/*
 * Adds a sheet that extends a timeline and its values into the future. The request is turned into
 * options, then into two equally long lists of cells, then into a plan, and only a complete plan
 * reaches the edit that inserts the sheet. The cells come from explicit ranges, a block, the
 * selection or the region around the active cell, in that order of preference. Errors from the
 * analysis library are rewrapped under the command's id at each step. The sheet being left is
 * recorded before the edit, because the edit changes the active sheet.
 */
#include "engine/cmd/analysis/forecast_command.h"

#include <nlohmann/json.hpp>

#include "analysis/forecast_plan.h"
#include "analysis/forecast_sheet.h"
#include "analysis/input_readers.h"
#include "analysis/tool_params.h"
#include "core/text_space.h"
#include "engine/cmd/analysis/report_placement.h"
#include "engine/cmd/format/style_edits.h"
#include "engine/cmd/sheet/sheet_transactions.h"
#include "engine/engine.h"
#include "engine/transaction.h"
#include "model/sheet_regions.h"

namespace engine {

namespace {

constexpr std::string_view kForecastId = "data.forecastSheet";

// Treats blank text as not given, so an empty dialog box falls back to the next source of cells.
// The text is returned untrimmed, as a view that owns nothing.
std::optional<std::string_view> history_text(const nlohmann::json& params, std::string_view key) {
  const std::optional<std::string_view> text = analysis::tool_param_str(params, key);
  if (!text || core::trim_white_space(*text).empty()) return std::nullopt;
  return text;
}

// With no document open the resolver is handed a null workbook and its answer decides the error,
// so this helper makes no check of its own.
Outcome<whatif::InputRange> resolve_forecast_range(const Engine& engine, std::string_view text) {
  const Document* doc = active_document_or_null(engine);
  analysis::ToolOutcome<whatif::InputRange> range =
      analysis::resolve_tool_text(doc ? doc->workbook.get() : nullptr, text);
  if (!range) return tool_engine_error(kForecastId, range.error());
  return *range;
}

Outcome<std::vector<core::CellRef>> cells_of(const core::RangeRef& range) {
  analysis::ToolOutcome<std::vector<core::CellRef>> cells = analysis::series_cells(range);
  if (!cells) return tool_engine_error(kForecastId, cells.error());
  // The list is a part of the wrapper rather than a local variable, so without std::move it would
  // be copied on return.
  return std::move(*cells);
}

// The timeline and values cells the parameters, the selection or the
// current region name.
Outcome<analysis::ForecastSource> forecast_source(const Engine& engine, const nlohmann::json& params) {
  const std::optional<std::string_view> timeline = history_text(params, "timeline");
  const std::optional<std::string_view> values = history_text(params, "values");
  // One range alone is refused instead of being paired with a guess. Since blanks count as absent,
  // a filled timeline with a blank values box also ends here.
  if (timeline.has_value() != values.has_value())
    return invalid_params_error(kForecastId, "give both `timeline` and `values`, or neither");

  analysis::ForecastSource source;
  if (timeline) {
    Outcome<whatif::InputRange> t = resolve_forecast_range(engine, *timeline);
    if (!t) return std::move(t).error();
    Outcome<whatif::InputRange> v = resolve_forecast_range(engine, *values);
    if (!v) return std::move(v).error();
    // The source holds a single sheet for both lists, so ranges on two sheets could not be
    // represented.
    if (t.value().sheet != v.value().sheet)
      return invalid_params_error(kForecastId, "the timeline and the values must be on one sheet");
    Outcome<std::vector<core::CellRef>> t_cells = cells_of(t.value().range);
    if (!t_cells) return std::move(t_cells).error();
    Outcome<std::vector<core::CellRef>> v_cells = cells_of(v.value().range);
    if (!v_cells) return std::move(v_cells).error();
    source = {t.value().sheet, std::move(t_cells).value(), std::move(v_cells).value()};
  } else {
    const Document* doc = active_document_or_null(engine);
    if (!doc) return no_workbook_error();
    const model::Workbook& wb = *doc->workbook;
    whatif::InputRange block;
    // An explicit block takes its sheet from its own text, while the selection and the region
    // below are taken on the active sheet.
    if (const std::optional<std::string_view> range = history_text(params, "range")) {
      Outcome<whatif::InputRange> r = resolve_forecast_range(engine, *range);
      if (!r) return std::move(r).error();
      block = r.value();
    } else {
      block.sheet = wb.active_sheet;
      const Selection& sel = doc->selection;
      // Only the most recently added range of a multiple selection counts. A single cell is read
      // as a pointer into the data and grows to its current region, but a selection of several
      // cells is taken literally, so A2:A25 is not widened and fails the two-column test below.
      if (!sel.ranges.empty() && sel.ranges.back().rows() * sel.ranges.back().cols() > 1) {
        block.range = sel.ranges.back();
      } else if (const model::Sheet* sheet = model::sheet_at(wb, wb.active_sheet)) {
        block.range = model::current_region(*sheet, sel.active.row, sel.active.col);
      } else {
        return no_workbook_error();
      }
    }
    if (block.range.cols() < 2)
      return failed_error("Select a timeline column and a values column for the forecast.");
    // The first column becomes the timeline and the second the values; further columns are
    // ignored. A block A2:D25 gives A2:A25 and B2:B25.
    const core::RangeRef& r = block.range;
    Outcome<std::vector<core::CellRef>> t_cells = cells_of({r.start, {r.end.row, r.start.col}});
    if (!t_cells) return std::move(t_cells).error();
    Outcome<std::vector<core::CellRef>> v_cells =
        cells_of({{r.start.row, r.start.col + 1}, {r.end.row, r.start.col + 1}});
    if (!v_cells) return std::move(v_cells).error();
    source = {block.sheet, std::move(t_cells).value(), std::move(v_cells).value()};
  }
  // Cells are paired by position, so the counts must agree. A2:A25 with B2:B24 is 24 against 23
  // and is refused.
  if (source.timeline.size() != source.values.size())
    return invalid_params_error(kForecastId, "the timeline and the values need the same number of cells");
  return source;
}

// Carries out the plan as one edit and returns the index the sheet really received, which the
// caller needs for its bookkeeping. Only the index travels back as json; the names in the final
// reply come from the plan.
Outcome<nlohmann::json> run_edit_forecast_sheet(Engine& engine, const analysis::ForecastPlan& plan) {
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    model::Workbook& wb = ctx.workbook;
    // The index is capped at the sheet count, which means appending: a planned index of 5 in a
    // workbook of 3 sheets becomes 3.
    const size_t pos = std::min(plan.insert_index, wb.sheets.size());
    // The styles are added to this workbook's table before the sheet is built, because the builder
    // is given their ids and puts them on cells. All three start from style 0.
    model::StyleTable& styles = wb.styles.mut();
    analysis::ForecastStyles forecast_styles;
    forecast_styles.bold = style_with_bold(styles, 0);
    forecast_styles.timeline = model::style_with_number_format(styles, 0, plan.timeline_format);
    forecast_styles.values = model::style_with_number_format(styles, 0, plan.values_format);
    // The blank insertion renumbers the sheet-scoped names; the built sheet
    // then takes its place.
    insert_blank_sheet(wb, pos, plan.sheet_name);
    // Replaces the blank sheet's slot at the same index, so the count and order of sheets stay as
    // the insertion left them.
    wb.sheets[pos] = model::SheetSlot(analysis::build_forecast_sheet(plan, forecast_styles));
    // The new sheet becomes active and the selection is reset to its first cell, since the old
    // selection belonged to another sheet.
    wb.active_sheet = pos;
    ctx.selection = selection_at({0, 0});
    ctx.structure_changed = true;
    return nlohmann::json(pos);
  });
}

}  // namespace

// Options, source, protection and plan are all checked before the edit starts, so a request
// refused by one of them adds no sheet. Options come first because they need no document.
CommandResult cmd_forecast_sheet(Engine& engine, const nlohmann::json& params) {
  analysis::ToolOutcome<analysis::ForecastOptions> options = analysis::read_forecast_options(params);
  if (!options) return tool_engine_error(kForecastId, options.error());
  Outcome<analysis::ForecastSource> source = forecast_source(engine, params);
  if (!source) return std::move(source).error();
  // The source step does not hand back the document, and with explicit ranges it does not test for
  // one itself, so it is looked up and checked again before being dereferenced.
  const Document* doc = active_document_or_null(engine);
  if (!doc) return no_workbook_error();
  if (doc->workbook->protected_structure)
    return failed_error("The workbook is protected and cannot be changed.");

  // The plan also receives the raw params beside the parsed options. It is made against the
  // workbook as it stands before the insertion, and its sheet index refers to that state.
  analysis::ToolOutcome<analysis::ForecastPlan> plan =
      analysis::plan_forecast(*doc->workbook, source.value(), *options, params);
  if (!plan) return tool_engine_error(kForecastId, plan.error());
  // Must be taken before the edit, which moves the active sheet to the new one.
  const LeftSheet left = sheet_being_left(*doc);
  Outcome<nlohmann::json> inserted = run_edit_forecast_sheet(engine, *plan);
  if (!inserted) return inserted;

  const size_t pos = inserted.value().get<size_t>();
  // The document is fetched again because the pointer above is const and this call updates it. If
  // the lookup fails the note is skipped and the command still succeeds, as the sheet is already
  // in place.
  if (Outcome<Document*> active = active_document(engine)) note_inserted_sheets(*active.value(), left, pos);
  // The fitted count can be lower than the history count: with a forecastStart inside the history,
  // the model is fitted only to the points before it.
  return nlohmann::json{{"chart", plan->chart_id},        {"fitted", plan->fit_count},
                        {"history", plan->points.size()}, {"periods", plan->forecast_dates.size()},
                        {"sheet", plan->sheet_name},      {"table", plan->table_name}};
}

}  // namespace engine
