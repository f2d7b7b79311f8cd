/*
 * Turns the options and the chosen history of a forecast into a plan: sorted points, future dates,
 * titles, names and ids, without changing the workbook. Readers for the JSON parameters come
 * first, and they treat absent, null and blank values as not given. The planner then reads the
 * cells, has the timeline checked for a constant step, settles where the fit ends and how far the
 * forecast runs, and fills the plan last. Each refusal returns at once, so a plan that comes back
 * is complete.
 */
#include "analysis/forecast_plan.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/ascii.h"
#include "core/cell_error.h"
#include "core/date_serial.h"
#include "core/text_space.h"
#include "core/typed_input.h"
#include "functions/forecast/ets_core.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"

namespace analysis {

namespace {

// Gives a null pointer for an absent key or params that are no object. A JSON null that is present
// comes back as a real pointer, so callers test is_null themselves.
const nlohmann::json* forecast_member(const nlohmann::json& params, std::string_view key) {
  if (!params.is_object()) return nullptr;
  auto it = params.find(key);
  return it == params.end() ? nullptr : &*it;
}

// Only A to Z change; the bytes of other UTF-8 characters pass through as they are.
std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// The trimmed, lower-cased text of a string option; none for other kinds.
std::optional<std::string> option_word(const nlohmann::json& params, std::string_view key) {
  const nlohmann::json* m = forecast_member(params, key);
  if (!m || !m->is_string()) return std::nullopt;
  return lower_ascii(core::trim_white_space(m->get_ref<const std::string&>()));
}

std::string backticked(std::string_view text) { return "`" + std::string(text) + "`"; }

// The tolerance is relative, with a floor of 1e-9 near zero: at serial 45000 it is 0.000045 days,
// about 4 seconds, which absorbs rounding in times of day.
bool same_time(double a, double b) {
  return std::fabs(a - b) <= std::max({std::fabs(a), std::fabs(b), 1.0}) * 1e-9;
}

// Without a header row, or with an empty header cell, the fallback is the title. An error in the
// cell gives its display text, so a title is found without failing the plan.
std::string header_text(const model::Sheet& sheet, bool header, const core::CellRef* first,
                        std::string_view fallback) {
  if (!header || !first) return std::string(fallback);
  const core::Value v = model::cell_value(sheet, first->row, first->col);
  if (v.is_empty()) return std::string(fallback);
  if (v.is_error()) return std::string(core::error_display_text(v.as_error()));
  core::CellResult<std::string> text = core::coerce_to_text(v);
  return text ? std::move(*text) : std::string();
}

core::SharedText number_format_at(const model::Workbook& wb, const model::Sheet& sheet,
                                  const core::CellRef* cell) {
  const uint32_t style = cell ? model::cell_style_index(sheet, cell->row, cell->col) : 0;
  return model::style_at(*wb.styles, style).num_fmt;
}

bool is_text_at(const model::Sheet& sheet, const core::CellRef& cell) {
  return model::cell_value(sheet, cell.row, cell.col).is_text();
}

}  // namespace

// A percent sign is dropped without dividing, so "95%" reads as 95 and the caller decides on the
// scale. An empty optional means not given, while text that is no number is an error.
ToolOutcome<std::optional<double>> read_number_param(const nlohmann::json& params, std::string_view key) {
  const nlohmann::json* m = forecast_member(params, key);
  if (!m || m->is_null()) return std::optional<double>();
  if (m->is_number()) return std::optional<double>(m->get<double>());
  const ToolError refusal = invalid_tool_params(backticked(key) + " is not a number");
  if (!m->is_string()) return refusal;
  std::string_view text = core::trim_white_space(m->get_ref<const std::string&>());
  if (text.empty()) return std::optional<double>();
  while (!text.empty() && text.back() == '%') text.remove_suffix(1);
  text = core::trim_white_space(text);
  // std::from_chars does not accept a leading plus, so it is removed here.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double x = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), x);
  // Parsing must use up the whole text: "12abc" stops after 12, leaves end short and is refused.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return refusal;
  return std::optional<double>(x);
}

// Text is read as if typed into a cell, so a date becomes its serial number. That serial depends
// on date1904, which must match the workbook the timeline comes from.
ToolOutcome<std::optional<double>> read_number_or_date_param(const nlohmann::json& params,
                                                             std::string_view key, bool date1904) {
  const nlohmann::json* m = forecast_member(params, key);
  if (!m || m->is_null()) return std::optional<double>();
  if (m->is_number()) return std::optional<double>(m->get<double>());
  if (!m->is_string()) return invalid_tool_params(backticked(key) + " is not a number or a date");
  const std::string& given = m->get_ref<const std::string&>();
  const std::string_view text = core::trim_white_space(given);
  if (text.empty()) return std::optional<double>();
  const core::ParsedInput typed = core::parse_input_default(text, date1904);
  if (!typed.value.is_number())
    return invalid_tool_params(backticked(key) + " is not a number or a date: " + backticked(given));
  return std::optional<double>(typed.value.as_number());
}

// Starts from the defaults of ForecastOptions and overwrites only what is given, so absent keys
// are no error. The first bad option ends the reading.
ToolOutcome<ForecastOptions> read_forecast_options(const nlohmann::json& params) {
  ForecastOptions o;
  if (!params.is_object() || params.empty()) return o;

  const nlohmann::json* season = forecast_member(params, "seasonality");
  const std::optional<std::string> season_word = option_word(params, "seasonality");
  // A JSON number has no word and goes on to the number reader, as does text such as "12". Null,
  // blank text and "auto" keep the default.
  if (season && !season->is_null() && !(season_word && (season_word->empty() || *season_word == "auto"))) {
    const ToolError refusal =
        invalid_tool_params("`seasonality` is \"auto\", 0 (none) or a season length from 2 to 8,760");
    ToolOutcome<std::optional<double>> x = read_number_param(params, "seasonality");
    if (!x) return x.error();
    if (!*x) return refusal;
    const double s = **x;
    // Whole numbers only, and the range is tested before the cast so that the conversion to
    // uint32_t cannot overflow; NaN fails the first comparison.
    if (!(s == std::trunc(s) && s >= 0 && s <= 8760)) return refusal;
    o.seasonality = uint32_t(s);
  }

  if (const std::optional<std::string> word = option_word(params, "fillMissing")) {
    if (*word == "interpolate" || *word == "interpolation")
      o.fill_missing = 1;
    else if (*word == "zero" || *word == "zeros")
      o.fill_missing = 0;
    else
      return invalid_tool_params("`fillMissing` is interpolate or zeros, not " + backticked(*word));
  }

  if (const std::optional<std::string> word = option_word(params, "aggregate")) {
    static constexpr std::pair<std::string_view, uint8_t> kCodes[] = {
        {"count", 2}, {"counta", 3}, {"max", 4}, {"median", 5}, {"min", 6}, {"sum", 7}};
    // "average" leaves aggregate unset, and plan_forecast then writes no third number into
    // options_text.
    if (*word != "average") {
      auto it =
          std::find_if(std::begin(kCodes), std::end(kCodes), [&](const auto& c) { return c.first == *word; });
      if (it == std::end(kCodes)) return invalid_tool_params("unknown `aggregate`: " + backticked(*word));
      o.aggregate = it->second;
    }
  }

  const nlohmann::json* interval = forecast_member(params, "confidenceInterval");
  // On unless the member is the boolean false; text or a number does not turn it off. The
  // statistics option below is the reverse, on only for the boolean true.
  o.confidence_interval = !(interval && interval->is_boolean() && !interval->get<bool>());
  if (o.confidence_interval) {
    ToolOutcome<std::optional<double>> level = read_number_param(params, "confidence");
    if (!level) return level.error();
    if (*level) {
      double c = **level;
      // Values from 1 up count as percentages: 95 becomes 0.95, and 0.95 stays. 100 becomes 1 and
      // is refused by the next test.
      if (c >= 1) c /= 100;
      if (!(c > 0 && c < 1)) return invalid_tool_params("`confidence` is between 0 and 1 (or 0 and 100%)");
      o.confidence = c;
    }
  }

  if (const std::optional<std::string> word = option_word(params, "chart")) {
    if (*word == "line")
      o.chart = ForecastChartKind::Line;
    else if (*word == "column")
      o.chart = ForecastChartKind::Column;
    else
      return invalid_tool_params("`chart` is line or column, not " + backticked(*word));
  }

  const nlohmann::json* stats = forecast_member(params, "statistics");
  o.statistics = stats && stats->is_boolean() && stats->get<bool>();
  return o;
}

// Lists the cells of a single row or column in sheet order. The size is tested before the list is
// built, and a single cell counts as a column.
ToolOutcome<std::vector<core::CellRef>> series_cells(const core::RangeRef& range) {
  if (range.rows() * range.cols() > kMaxHistoryCells)
    return invalid_tool_params("at most " + std::to_string(kMaxHistoryCells - 1) + " rows of history");
  std::vector<core::CellRef> out;
  if (range.cols() == 1) {
    for (uint32_t r = range.start.row; r <= range.end.row; ++r) out.push_back({r, range.start.col});
  } else if (range.rows() == 1) {
    for (uint32_t c = range.start.col; c <= range.end.col; ++c) out.push_back({range.start.row, c});
  } else {
    return invalid_tool_params("the timeline and the values are each one row or one column");
  }
  return out;
}

std::string unique_table_name(const model::Workbook& wb) {
  // A defined name of the same text would make references to either
  // ambiguous, so names hold a table name as much as tables do.
  for (uint64_t n = 1;; ++n) {
    // Numbers are tried from 1 upwards, so the lowest free one wins. The loop ends because a
    // workbook holds finitely many tables and names.
    const std::string candidate = "Table" + std::to_string(n);
    bool taken = model::find_table_by_name(wb, candidate).has_value();
    for (const model::DefinedName& name : *wb.names)
      taken = taken || core::ascii_iequals(name.name, candidate);
    if (!taken) return candidate;
  }
}

// The first title keeps its text and later ones get a number from 2 up, ignoring ASCII case.
// "Sales", "sales", "Sales2" become "Sales", "sales2", "Sales22", as each title is compared with
// the earlier ones after their renaming.
void make_titles_unique(std::vector<std::string>& titles) {
  // Looks only at titles in front of the given position, so a title is not found equal to itself.
  auto taken = [&](std::string_view text, size_t before) {
    for (size_t j = 0; j < before; ++j)
      if (core::ascii_iequals(titles[j], text)) return true;
    return false;
  };
  for (size_t i = 1; i < titles.size(); ++i) {
    if (!taken(titles[i], i)) continue;
    for (uint64_t k = 2;; ++k) {
      std::string candidate = titles[i] + std::to_string(k);
      if (!taken(candidate, i)) {
        titles[i] = std::move(candidate);
        break;
      }
    }
  }
}

// The timeline and the values are paired by index, so source.values must be at least as long as
// source.timeline. Nothing is written to the workbook; the names and ids are free only as long as
// it stays unchanged.
ToolOutcome<ForecastPlan> plan_forecast(const model::Workbook& wb, const ForecastSource& source,
                                        const ForecastOptions& options, const nlohmann::json& params) {
  if (source.sheet >= wb.sheets.size()) return no_tool_workbook();
  const model::Sheet& sheet = *wb.sheets[source.sheet];
  const bool date1904 = core::is_1904(wb.date_system);

  // A text at the top of either column makes the first row the header.
  const bool header =
      !source.timeline.empty() && (is_text_at(sheet, source.timeline[0]) ||
                                   (!source.values.empty() && is_text_at(sheet, source.values[0])));
  const size_t first_data = header ? 1 : 0;
  const core::CellRef* first_time = source.timeline.empty() ? nullptr : &source.timeline[0];
  const core::CellRef* first_value = source.values.empty() ? nullptr : &source.values[0];
  std::string timeline_title = header_text(sheet, header, first_time, "Timeline");
  std::string values_title = header_text(sheet, header, first_value, "Values");

  std::vector<ForecastPoint> points;
  points.reserve(source.timeline.size());
  for (size_t i = first_data; i < source.timeline.size(); ++i) {
    const core::CellRef t = source.timeline[i], v = source.values[i];
    const core::Value time = model::cell_value(sheet, t.row, t.col);
    const core::Value value = model::cell_value(sheet, v.row, v.col);
    // Only a row with both cells empty is skipped. A value without a time fails just below, while
    // a time without a numeric value stays as a point with a gap.
    if (time.is_empty() && value.is_empty()) continue;
    if (!time.is_number())
      return failed_tool("The timeline must hold numbers or dates (" + core::cell_ref_text(t) +
                         " isn't one).");
    ForecastPoint point{time.as_number(), std::nullopt};
    if (value.is_number()) point.value = value.as_number();
    points.push_back(point);
  }
  // std::strong_order is a total order even for NaN, as a sort comparison must be. Stability keeps
  // points with equal times in the order of the sheet.
  std::stable_sort(points.begin(), points.end(), [](const ForecastPoint& a, const ForecastPoint& b) {
    return std::strong_order(a.time, b.time) < 0;
  });
  const size_t n = points.size();

  // Points without a value take part too, so a gap in the values does not break the step of the
  // timeline.
  std::vector<double> times(n);
  for (size_t i = 0; i < n; ++i) times[i] = points[i].time;
  const std::optional<functions::EtsTimeline> timeline = functions::prepare_ets_series(times, date1904);
  if (!timeline) return failed_tool("The timeline needs at least two points a constant step apart.");
  if (std::none_of(points.begin(), points.end(), [](const ForecastPoint& p) { return p.value.has_value(); }))
    return failed_tool("There are no values to forecast.");

  ToolOutcome<std::optional<double>> end = read_number_or_date_param(params, "end", date1904);
  if (!end) return end.error();
  ToolOutcome<std::optional<double>> start = read_number_or_date_param(params, "forecastStart", date1904);
  if (!start) return start.error();

  // The fit uses all points unless an earlier start is asked for; the points from that start on
  // are then kept in the plan but left out of the fit.
  size_t fit_count = n;
  if (*start) {
    const double s = **start;
    // A start at the last point or one step past it asks for nothing special, so it leaves the
    // whole history in the fit.
    const std::optional<double> next = functions::timeline_point(*timeline, 1);
    const bool at_end = same_time(s, points.back().time) || (next && same_time(s, *next));
    if (!at_end) {
      auto hit = std::find_if(points.begin(), points.end(),
                              [&](const ForecastPoint& p) { return same_time(p.time, s); });
      if (hit == points.end())
        return invalid_tool_params(
            "`forecastStart` is not on the timeline (it is a point of the history, before its last point)");
      // The point hit is itself left out: a start at the fifth point gives 4. Among equal times
      // the first one is found.
      fit_count = size_t(hit - points.begin());
      const auto valued =
          std::count_if(points.begin(), hit, [](const ForecastPoint& p) { return p.value.has_value(); });
      if (fit_count == 0 || valued < 2)
        return failed_tool("The forecast start needs at least two values before it to fit the forecast.");
    }
  }

  // The second bound shrinks as the history grows, since it divides a fixed number of cells by the
  // number of points.
  const uint64_t max_periods =
      std::min<uint64_t>(kMaxForecastPeriods, kMaxForecastCells / std::max<size_t>(n, 1));
  const double last_position = double(timeline->last_index);
  uint64_t periods = 0;
  if (*end) {
    const std::optional<double> p = functions::timeline_position(*timeline, **end);
    if (!p || !std::isfinite(*p - last_position)) return invalid_tool_params("`end` is not on the timeline");
    const double d = *p - last_position;
    // Positions count in steps, so this tolerance refuses an end that differs from the last point
    // only by rounding.
    if (d < 1e-9) return failed_tool("The forecast end must be after the last point of the timeline.");
    // An end between two steps is rounded up so that the forecast covers it: 2.3 steps past the
    // last point become 3.
    const double steps = std::ceil(d);
    if (steps > double(max_periods))
      return invalid_tool_params("at most " + std::to_string(max_periods) +
                                 " forecast steps for this much history");
    periods = uint64_t(steps);
  } else {
    ToolOutcome<std::optional<double>> given = read_number_param(params, "periods");
    const ToolError refusal = invalid_tool_params("`periods` is from 1 to " + std::to_string(max_periods) +
                                                  " for " + std::to_string(n) + " rows of history");
    if (!given) return given.error();
    if (*given) {
      const double x = **given;
      // The test is made on the rounded-up number before the cast, and its negated form refuses
      // NaN. 2.5 gives 3 periods, while 0.5 is refused.
      if (!(x >= 1 && std::ceil(x) <= double(max_periods))) return refusal;
      periods = uint64_t(std::ceil(x));
    } else {
      // The default is a third of the history, rounded up: 10 points give 4 periods. The upper
      // bound is raised to at least 1 because std::clamp needs its bounds in order.
      periods = std::clamp<uint64_t>((n + 2) / 3, 1, std::max<uint64_t>(max_periods, 1));
    }
  }

  ForecastPlan plan;
  plan.forecast_dates.reserve(periods);
  // Dates count from the end of the timeline even when the fit ends earlier, so forecastStart does
  // not change them.
  for (uint64_t k = 1; k <= periods; ++k) {
    const std::optional<double> date = functions::timeline_point(*timeline, uint32_t(k));
    if (!date || !std::isfinite(*date)) return invalid_tool_params("the forecast runs past the last date");
    plan.forecast_dates.push_back(*date);
  }

  // Formats come from the first data row, not the header, whose own format says nothing about the
  // dates or numbers below it.
  const core::CellRef* data_time =
      source.timeline.size() > first_data ? &source.timeline[first_data] : nullptr;
  const core::CellRef* data_value = source.values.size() > first_data ? &source.values[first_data] : nullptr;
  plan.timeline_format = data_time ? number_format_at(wb, sheet, data_time) : core::SharedText("General");
  plan.values_format = data_value ? number_format_at(wb, sheet, data_value) : core::SharedText("General");

  plan.insert_index = wb.active_sheet;
  plan.sheet_name = model::unique_sheet_name(wb);
  plan.table_name = unique_table_name(wb);
  plan.chart_id = model::next_object_id(wb);
  // Takes the id after the chart's, since neither object is in the workbook yet; at the maximum it
  // stays there and does not wrap to 0.
  plan.table_id = plan.chart_id == UINT32_MAX ? UINT32_MAX : plan.chart_id + 1;
  // Seasonality, then fill_missing, then the aggregate code if set: a season of 12, interpolation
  // and sum give "12,1,7".
  plan.options_text = std::to_string(options.seasonality) + "," + std::to_string(options.fill_missing);
  if (options.aggregate) plan.options_text += "," + std::to_string(*options.aggregate);

  plan.titles = {timeline_title, values_title, "Forecast(" + values_title + ")"};
  if (options.confidence_interval) {
    plan.titles.push_back("Lower Confidence Bound(" + values_title + ")");
    plan.titles.push_back("Upper Confidence Bound(" + values_title + ")");
  }
  // Runs once all titles are in the list, because a header in the sheet may already read like one
  // of the generated titles.
  make_titles_unique(plan.titles);
  // The points are moved out only here, after the checks and counts that read them; fit_count is
  // an index into this sorted list, not into the source cells.
  plan.points = std::move(points);
  plan.fit_count = fit_count;
  plan.options = options;
  return plan;
}

}  // namespace analysis
