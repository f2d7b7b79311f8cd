/*
 * Changes a chart's elements, trendlines, layout and series colours. The commands share one shape:
 * read the parameters, resolve the chart, then look it up again inside run_edit and hand it to a
 * helper that changes it. Trendlines are the exception among the elements, being edited here
 * series by series, because they need more parameters than an on/off switch and a position.
 * Results carry the id of the chart that was changed.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "chart/chart_edits.h"
#include "engine/cmd/chart/chart_edit_commands.h"
#include "engine/cmd/chart/chart_target.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"

namespace engine {

namespace {

constexpr std::string_view kNoTrendlineSeries =
    "trendlines need a 2-D column, bar, line, area, scatter or bubble series";

// Forecast periods: a finite count above zero, else none.
double forecast_periods(const nlohmann::json& params, std::string_view key) {
  const std::optional<double> v = params_f64(params, key);
  return v && std::isfinite(*v) && *v > 0 ? *v : 0.0;
}

// A missing value gives `lo` and any other is pulled into the range: with limits 2 and 6, an order
// of 9 becomes 6 and 1 becomes 2.
uint32_t clamped_u32(const nlohmann::json& params, std::string_view key, uint32_t lo, uint32_t hi) {
  return std::clamp(params_u32(params, key).value_or(lo), lo, hi);
}

// Adds or removes trendlines on the chosen series of `chart`.
Outcome<nlohmann::json> edit_trendlines(model::Chart& chart, const nlohmann::json& params, bool on) {
  // The half-open span of series to edit: all of them by default, or just one, so `series` 1 gives
  // first 1 and last 2.
  size_t first = 0, last = chart.series.size();
  if (std::optional<uint32_t> pick = params_u32(params, "series")) {
    if (*pick >= chart.series.size()) return invalid_params_error("chart.addElement", "no such series");
    first = *pick;
    last = first + 1;
  }
  if (!on) {
    // Removal takes every trendline off the chosen series, and `type` is not even read.
    for (size_t i = first; i < last; ++i) chart.series[i].trendlines.clear();
    return chart_result(chart);
  }
  Outcome<model::Trendline> made = trendline_from_params(params);
  if (!made) return std::move(made).error();
  // Unsuitable series are passed over as long as one fits, so a mixed chart still gets its
  // trendlines. Collecting them first means the error below is returned before any series has
  // changed.
  std::vector<size_t> kept;
  for (size_t i = first; i < last; ++i) {
    if (chart::series_carries_trendline(chart, chart.series[i])) kept.push_back(i);
  }
  if (kept.empty()) return invalid_params_error("chart.addElement", kNoTrendlineSeries);
  // Appended, not replaced: adding twice leaves two trendlines on the series.
  for (size_t i : kept) chart.series[i].trendlines.push_back(made.value());
  return chart_result(chart);
}

}  // namespace

Outcome<model::Trendline> trendline_from_params(const nlohmann::json& params) {
  const std::string_view type = params_str(params, "type").value_or("linear");
  model::Trendline line;
  // Marks the one type that needs a forward forecast even when none is given.
  bool forecast = false;
  if (type == "linear") {
    line.kind.form = model::TrendKind::Linear{};
  } else if (type == "linearForecast") {
    line.kind.form = model::TrendKind::Linear{};
    forecast = true;
  } else if (type == "exponential") {
    line.kind.form = model::TrendKind::Exponential{};
  } else if (type == "logarithmic") {
    line.kind.form = model::TrendKind::Logarithmic{};
  } else if (type == "power") {
    line.kind.form = model::TrendKind::Power{};
  } else if (type == "polynomial") {
    // The clamp to 2 through 6 also makes the narrowing to 8 bits lossless.
    line.kind.form = model::TrendKind::Polynomial{uint8_t(clamped_u32(params, "order", 2, 6))};
  } else if (type == "movingAverage") {
    line.kind.form = model::TrendKind::MovingAverage{clamped_u32(params, "period", 2, 255)};
  } else {
    return invalid_params_error_owned("chart.addElement",
                                      "unknown trendline type `" + std::string(type) + "`");
  }
  double forward = forecast_periods(params, "forward");
  // Zero here stands for a missing, negative or non-finite `forward`, so `linearForecast` with -1
  // runs 2 periods ahead and with 5 keeps 5. The other types take a forecast as well, but have no
  // default.
  if (forecast && forward == 0) forward = 2;
  line.forward = forward;
  line.backward = forecast_periods(params, "backward");
  line.display_equation = params_bool(params, "displayEquation").value_or(false);
  line.display_r_squared = params_bool(params, "displayRSquared").value_or(false);
  return line;
}

std::vector<model::Color> parse_color_list(const nlohmann::json& colors) {
  std::vector<model::Color> out;
  if (!colors.is_array()) return out;
  for (const nlohmann::json& entry : colors) {
    // Must come before get_ref, which throws when the entry is not a string.
    if (!entry.is_string()) continue;
    if (std::optional<uint32_t> rgb = model::parse_hex_color(entry.get_ref<const std::string&>()))
      out.push_back(model::Color::from_rgb(*rgb));
  }
  return out;
}

// Switches one element on or off; without parameters it turns on the title of the last chart.
CommandResult cmd_chart_add_element(Engine& engine, const nlohmann::json& params) {
  const std::string element(params_str(params, "element").value_or("title"));
  const bool on = params_bool(params, "on").value_or(true);
  const model::LegendPos legend =
      chart::legend_from_position_word(params_str(params, "position").value_or(""));
  Outcome<ChartTarget> found = resolve_chart_param(engine, params);
  if (!found) return std::move(found).error();
  const ChartTarget target = found.value();

  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    Outcome<model::Chart*> chart = chart_mut_at(ctx.workbook, target);
    if (!chart) return std::move(chart).error();
    // The name is checked only after the chart is found, so with no chart at hand that error is
    // the one reported.
    const std::optional<chart::ChartElement> which = chart::chart_element_from_name(element);
    if (!which) return invalid_params_error_owned("chart.addElement", "unknown element `" + element + "`");
    // Branches off before set_chart_element because edit_trendlines can fail and reads further
    // keys from `params`.
    if (*which == chart::ChartElement::Trendline) return edit_trendlines(*chart.value(), params, on);
    chart::set_chart_element(*chart.value(), *which, on, legend);
    return chart_result(*chart.value());
  });
}

CommandResult cmd_chart_quick_layout(Engine& engine, const nlohmann::json& params) {
  // The number is passed on as given; apply_quick_layout decides what each one means.
  const uint32_t layout = params_u32(params, "layout").value_or(1);
  Outcome<ChartTarget> found = resolve_chart_param(engine, params);
  if (!found) return std::move(found).error();
  const ChartTarget target = found.value();

  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    Outcome<model::Chart*> chart = chart_mut_at(ctx.workbook, target);
    if (!chart) return std::move(chart).error();
    chart::apply_quick_layout(*chart.value(), layout);
    return chart_result(*chart.value());
  });
}

CommandResult cmd_chart_change_colors(Engine& engine, const nlohmann::json& params) {
  // Stays empty when `colors` is missing, is not an array or holds no readable colour. The list
  // and the palette name both go to recolor_series.
  std::vector<model::Color> colors;
  if (params.is_object()) {
    if (auto it = params.find("colors"); it != params.end()) colors = parse_color_list(*it);
  }
  const std::string palette(params_str(params, "palette").value_or("colorful"));
  Outcome<ChartTarget> found = resolve_chart_param(engine, params);
  if (!found) return std::move(found).error();
  const ChartTarget target = found.value();

  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    Outcome<model::Chart*> chart = chart_mut_at(ctx.workbook, target);
    if (!chart) return std::move(chart).error();
    chart::recolor_series(*chart.value(), colors, palette);
    return chart_result(*chart.value());
  });
}

}  // namespace engine
