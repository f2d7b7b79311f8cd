/*
 * Applies a picked colour to a chart series, or to the fill or outline of a shape on the active
 * sheet. Each command reads its colour and target number first, then writes the colour inside the
 * run_edit callback, on the transaction's workbook. The two kinds of target treat an unusable
 * colour differently: a shape is set to the automatic colour, while a series is left with no
 * colour of its own.
 */
#include <nlohmann/json.hpp>

#include "engine/cmd/chart/chart_edit_commands.h"
#include "engine/cmd/chart/chart_target.h"
#include "engine/cmd/color_param.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/workbook.h"

namespace engine {

namespace {

// A hex text or a theme colour {theme, tint}, which follows the workbook's
// theme; none for anything else and for the automatic colour.
std::optional<model::Color> picked_color_param(const nlohmann::json& params) {
  std::optional<model::Color> color = parse_color_param(json_get(params, "color"));
  if (!color || color->is_auto()) return std::nullopt;
  return color;
}

enum class ShapePart : uint8_t { Fill, Outline };

// Colours the fill or the outline of the shape whose id is `id`, else of the
// active sheet's last shape; a malformed colour is automatic.
CommandResult color_shape(Engine& engine, const nlohmann::json& params, ShapePart part) {
  const model::Color color = picked_color_param(params).value_or(model::Color::automatic());
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook || doc->workbook->active_sheet >= doc->workbook->sheets.size())
    return no_workbook_error();
  const size_t si = doc->workbook->active_sheet;
  const std::optional<uint32_t> id = params_u32(params, "id");

  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    const std::vector<model::Shape>& shapes = ctx.workbook.sheets[si]->shapes;
    std::optional<size_t> index;
    // An id that matches no shape is an error; it does not fall back to the last shape.
    if (id) {
      for (size_t i = 0; i < shapes.size() && !index; ++i) {
        if (shapes[i].id == *id) index = i;
      }
    } else if (!shapes.empty()) {
      index = shapes.size() - 1;
    }
    if (!index) return invalid_params_error("shape", "no such shape");
    // The search above needs only read access, so a request that matches no shape ends before the
    // sheet is made writable. The shape is then fetched again by index through the writable sheet,
    // not through `shapes`.
    Outcome<model::Sheet*> sheet = sheet_mut_or_error(ctx.workbook, si);
    if (!sheet) return std::move(sheet).error();
    model::Shape& shape = sheet.value()->shapes[*index];
    (part == ShapePart::Fill ? shape.fill : shape.line) = color;
    return nlohmann::json();
  });
}

}  // namespace

// Sets or clears the colour of one series, the first one when `series` is missing.
CommandResult cmd_chart_format_selection(Engine& engine, const nlohmann::json& params) {
  const uint32_t position = params_u32(params, "series").value_or(0);
  const std::optional<model::Color> color = picked_color_param(params);
  Outcome<ChartTarget> found = resolve_chart_param(engine, params);
  if (!found) return std::move(found).error();
  const ChartTarget target = found.value();

  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    Outcome<model::Chart*> chart = chart_mut_at(ctx.workbook, target);
    if (!chart) return std::move(chart).error();
    std::vector<model::Series>& series = chart.value()->series;
    // A position past the end changes nothing, yet the chart id is still returned: with 3 series,
    // positions 0 to 2 take effect and 3 does not.
    if (position < series.size()) series[position].color = color;
    return chart_result(*chart.value());
  });
}

CommandResult cmd_chart_shape_fill(Engine& engine, const nlohmann::json& params) {
  if (params_str(params, "kind") == "shape") return color_shape(engine, params, ShapePart::Fill);
  return cmd_chart_format_selection(engine, params);
}

CommandResult cmd_chart_shape_outline(Engine& engine, const nlohmann::json& params) {
  return color_shape(engine, params, ShapePart::Outline);
}

}  // namespace engine
