/*
 * Supplies default title texts, for a chart of one series by evaluating that series' name as a
 * formula.
 */
#include "chart/chart_title.h"

#include "calc/eval_formula.h"
#include "core/cell_error.h"
#include "core/value.h"

namespace chart {

std::optional<std::string> chart_default_title(std::optional<std::string> given,
                                               const ChartTitleContext& ctx) {
  if (given) return given;
  if (ctx.series.size() != 1) return std::string("Chart Title");
  const std::optional<std::string>& name = ctx.series.front().name;
  // No title is not the same as an empty one: as chart.title, nullopt lets title_text in
  // layout.cpp fall back to the name of a lone series.
  if (!name) return std::nullopt;

  core::Value v = calc::eval_formula_text(ctx.workbook, ctx.sheet, ctx.anchor.row, ctx.anchor.col, *name);
  if (v.is_error()) return std::string(core::error_display_text(v.as_error()));
  core::CellResult<std::string> text = core::coerce_to_text(v);
  return text ? text.value() : std::string();
}

std::string axis_title_default_text() { return "Axis Title"; }

}  // namespace chart
