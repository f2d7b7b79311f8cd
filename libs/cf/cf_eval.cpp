/*
 * Works out the conditional formatting of one cell by applying the records that cover it in order
 * of priority. Style rules are tested in detail::style_rule_matches and merged into one style,
 * while colour scales, data bars and icon sets act on numbers and take one result of each kind.
 * Statistics, the current date and thresholds that do not vary by cell are kept in the caller's
 * CfEvalCache, so later cells of the same pass reuse them. The cache is written during evaluation,
 * so two threads must not share one.
 */
#include "cf/cf_eval.h"

#include <algorithm>
#include <cmath>

#include "calc/eval_formula.h"
#include "cf/color_scale_points.h"
#include "cf/cf_internal.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace cf {
namespace {

using R = model::CfRule;
using ScalePoints = std::vector<std::pair<double, model::Rgb>>;

// The result for a colour scale with neither two nor three points.
constexpr model::Rgb kWhite{255, 255, 255};
constexpr model::Rgb kDefaultBarColor = model::Rgb::from_packed(0x638EC6);

// Later matching rules only fill in what earlier (higher-priority) ones left
// unset, so for any attribute two rules both set, the first one wins.
void merge_style(std::optional<model::Style>& into, const model::Style& rule) {
  if (!into) {
    // The first matching rule is taken whole; from then on only gaps are filled.
    into = rule;
    return;
  }
  model::Style& s = *into;
  // The fill moves as a unit, so the pattern of one rule is not mixed with the colours of another.
  if (s.fill.pattern == model::PatternType::None) s.fill = rule.fill;
  if (s.font.color.is_auto()) s.font.color = rule.font.color;
  // False cannot be told from unset here, so a lower-priority rule can add bold, italic or strike
  // but no rule can switch them off.
  s.font.bold = s.font.bold || rule.font.bold;
  s.font.italic = s.font.italic || rule.font.italic;
  s.font.strike = s.font.strike || rule.font.strike;
  if (s.font.underline == model::Underline::None) s.font.underline = rule.font.underline;
  // Both arrays are paired by index below, so they must list the edges in the same order.
  model::BorderLine* edges[] = {&s.borders.left,   &s.borders.right,     &s.borders.top,
                                &s.borders.bottom, &s.borders.diag_down, &s.borders.diag_up};
  const model::BorderLine* rule_edges[] = {&rule.borders.left,      &rule.borders.right,
                                           &rule.borders.top,       &rule.borders.bottom,
                                           &rule.borders.diag_down, &rule.borders.diag_up};
  for (size_t i = 0; i < 6; ++i) {
    if (edges[i]->style == model::BorderStyle::None) *edges[i] = *rule_edges[i];
  }
  // "General" counts as no format set, so a later rule may still replace it.
  if (s.num_fmt.view() == "General") s.num_fmt = rule.num_fmt;
}

// A formula threshold is evaluated at each cell and may differ between cells. Rules that have one
// are resolved anew for each cell instead of being kept in the statistics.
bool has_formula_threshold(const model::CfValueKind& threshold) {
  return std::holds_alternative<model::CfValueKind::Formula>(threshold.form);
}

ScalePoints scale_points_at(const model::Workbook& workbook, size_t sheet, core::CellRef cell,
                            const R::ColorScale& scale, const CfRuleStats& stats) {
  const auto resolve = [&](const model::CfValueKind& threshold, core::CellRef at) {
    return cf_threshold_value(workbook, sheet, at.row, at.col, stats.numbers, threshold);
  };
  ScalePoints out;
  for (const ColorScalePoint& point : color_scale_points(scale, cell, *workbook.theme, resolve)) {
    out.emplace_back(point.threshold, point.color);
  }
  return out;
}

model::Rgb blend(model::Rgb lo, model::Rgb hi, double t) {
  // Values outside the scale take the colour of the nearer end. Within it, a channel going from 0
  // to 255 at t 0.5 gives 127.5, rounded to 128.
  t = std::clamp(t, 0.0, 1.0);
  const auto channel = [t](uint8_t a, uint8_t b) {
    const double x = std::round(double(a) + (double(b) - double(a)) * t);  // halves away from zero
    return uint8_t(std::clamp(x, 0.0, 255.0));
  };
  return model::Rgb{channel(lo.red, hi.red), channel(lo.green, hi.green), channel(lo.blue, hi.blue)};
}

model::Rgb scale_color(const ScalePoints& points, double x) {
  if (points.size() == 2) {
    const auto& [x0, c0] = points[0];
    const auto& [x1, c1] = points[1];
    // When the points coincide or are reversed there is nothing to divide by, and the lower colour
    // is used.
    return blend(c0, c1, x1 > x0 ? (x - x0) / (x1 - x0) : 0);
  }
  if (points.size() == 3) {
    const auto& [x0, c0] = points[0];
    const auto& [x1, c1] = points[1];
    const auto& [x2, c2] = points[2];
    // The middle point belongs to the lower half. With points 0, 50 and 100, a value of 75 lies at
    // 0.5 between the second and third colours.
    if (x <= x1) return blend(c0, c1, x1 > x0 ? (x - x0) / (x1 - x0) : 0);
    // This is reached only for values above the middle point, so an upper half without width gives
    // the top colour, not the middle one.
    return blend(c1, c2, x2 > x1 ? (x - x1) / (x2 - x1) : 1);
  }
  return kWhite;
}

CfDataBar data_bar(const model::Workbook& workbook, size_t sheet, core::CellRef cell, const R::DataBar& rule,
                   const CfRuleStats& stats, double x) {
  // Bars of positive data start at zero.
  const double lo =
      std::min(0.0, cf_threshold_value(workbook, sheet, cell.row, cell.col, stats.numbers, rule.min));
  const double hi = cf_threshold_value(workbook, sheet, cell.row, cell.col, stats.numbers, rule.max);
  // If the maximum does not exceed the start of the bar, the bar is drawn full instead of dividing
  // by zero or a negative span.
  const double f = hi > lo ? std::clamp((x - lo) / (hi - lo), 0.0, 1.0) : 1.0;
  CfDataBar bar;
  // Any positive share gets at least a tenth of the width, so small values stay visible. With a
  // minimum of 20 and a maximum of 200 the bar starts at 0, so 50 has a share of 0.25 and a length
  // of 0.325.
  bar.length = f > 0 ? float(f) * 0.9f + 0.1f : 0.0f;
  bar.color = model::resolve_color(rule.color, *workbook.theme).value_or(kDefaultBarColor);
  bar.gradient = rule.gradient;
  return bar;
}

// The icon thresholds in use, less the lowest one (every value is above it).
std::span<const model::CfValueKind> icon_thresholds(const R::IconSet& rule, uint32_t n,
                                                    std::vector<model::CfValueKind>& defaults) {
  const std::span<const model::CfValueKind> given(rule.thresholds);
  // For a set of three icons, three thresholds lose their first, two are used as they are, and any
  // other number falls back to the defaults of the set.
  if (given.size() == n) return given.subspan(1);
  if (given.size() + 1 == n) return given;
  // The returned span may point into the caller's vector, which therefore has to outlive it.
  defaults = model::icon_set_default_thresholds(rule.set);
  return std::span<const model::CfValueKind>(defaults).subspan(1);
}

std::vector<double> icon_threshold_values(const model::Workbook& workbook, size_t sheet, core::CellRef cell,
                                          const R::IconSet& rule, const CfRuleStats& stats) {
  std::vector<model::CfValueKind> defaults;
  std::vector<double> out;
  for (const model::CfValueKind& t : icon_thresholds(rule, model::icon_set_size(rule.set), defaults)) {
    out.push_back(cf_threshold_value(workbook, sheet, cell.row, cell.col, stats.numbers, t));
  }
  return out;
}

uint32_t icon_index(std::span<const double> thresholds, uint32_t n, bool reverse, double x) {
  // A value equal to a threshold has reached it. With thresholds 33 and 67 in a set of three, 67
  // counts two and gets index 2, or 0 when reversed. Counting does not need the thresholds to be
  // sorted.
  const uint64_t count =
      uint64_t(std::count_if(thresholds.begin(), thresholds.end(), [x](double t) { return t <= x; }));
  const uint64_t last = n - 1;
  if (!reverse) return uint32_t(std::min(count, last));
  // The subtraction is unsigned, so a count beyond the last icon has to be caught first or it
  // would wrap round.
  return count > last ? 0 : uint32_t(last - count);
}

// Sorts the covering records by priority, keeping list order among equals.
// Insertion sort: the list is short and this allocates nothing.
void sort_by_priority(std::vector<std::pair<uint32_t, size_t>>& records) {
  for (size_t i = 1; i < records.size(); ++i) {
    const auto item = records[i];
    size_t j = i;
    // The strict comparison is what keeps list order among equal priorities; with >= they would
    // swap.
    for (; j > 0 && records[j - 1].first > item.first; --j) records[j] = records[j - 1];
    records[j] = item;
  }
}

}  // namespace

std::optional<CellConditionalFormat> eval_conditional_formats(CfEvalCache& cache,
                                                              const model::Workbook& workbook,
                                                              size_t sheet_index, uint32_t row,
                                                              uint32_t col) {
  if (sheet_index >= workbook.sheets.size()) return std::nullopt;
  const model::Sheet& sheet = *workbook.sheets[sheet_index];
  const std::vector<model::CondFormat>& records = sheet.cond_formats;
  if (records.empty()) return std::nullopt;

  const core::CellRef cell{row, col};
  auto& covering = cache.covering;
  // Clearing keeps the capacity, so after the first few cells this list rarely allocates.
  covering.clear();
  for (size_t i = 0; i < records.size(); ++i) {
    const auto& ranges = records[i].ranges;
    if (std::any_of(ranges.begin(), ranges.end(),
                    [cell](const core::RangeRef& r) { return r.contains(cell); })) {
      // A record is added once even if several of its ranges contain the cell.
      covering.emplace_back(records[i].priority, i);
    }
  }
  if (covering.empty()) return std::nullopt;
  sort_by_priority(covering);

  static const core::Value kEmpty;
  const core::Value* stored = model::value_ref_at(sheet, row, col);
  const core::Value& value = stored ? *stored : kEmpty;

  CellConditionalFormat out;
  // Tells a cell that is covered but matched by nothing from one that is formatted, so the former
  // returns none.
  bool applied = false;
  // Index loop: `covering` belongs to the cache, which nothing below touches.
  for (size_t k = 0; k < covering.size(); ++k) {
    const size_t position = covering[k].second;
    const model::CondFormat& record = records[position];
    auto found = cache.stats.find(position);
    // Statistics are gathered when a record first covers a drawn cell, then found again by the
    // record's position in the sheet's list.
    if (found == cache.stats.end()) {
      found = cache.stats.emplace(position, compute_cf_rule_stats(workbook, sheet_index, position)).first;
    }
    CfRuleStats& stats = found->second;
    const core::CellRef anchor = record.ranges.front().start;  // a covering record has a range

    if (const model::Style* style = detail::rule_style(record.rule)) {
      double now = 0;
      if (std::holds_alternative<R::TimePeriod>(record.rule.form)) {
        // The clock is read only when a date-period rule comes up, and the reading is kept so that
        // all cells of the pass use the same moment.
        if (!cache.now) cache.now = calc::current_date_serial();
        now = *cache.now;
      }
      const detail::CellProbe probe{workbook, sheet_index, cell, anchor, value};
      if (!detail::style_rule_matches(probe, record.rule, stats, now)) continue;
      merge_style(out.style, *style);
      applied = true;
      // Only a style rule that matched gets here. Stopping also shuts out colour scales, data bars
      // and icon sets of lower priority.
      if (record.stop_if_true) break;
      continue;
    }
    if (!value.is_number()) continue;
    const double x = value.as_number();
    if (const auto* scale = std::get_if<R::ColorScale>(&record.rule.form)) {
      // Records come in priority order, so the first colour scale wins. The same test guards data
      // bars and icon sets below.
      if (out.scale_color) continue;
      if (stats.fixed_scale) {
        out.scale_color = scale_color(*stats.fixed_scale, x);
      } else if (std::any_of(scale->stops.begin(), scale->stops.end(),
                             [](const auto& stop) { return has_formula_threshold(stop.first); })) {
        out.scale_color = scale_color(scale_points_at(workbook, sheet_index, cell, *scale, stats), x);
      } else {
        // With no formula among the stops the points are the same for the whole rule, so they are
        // stored for the next cells.
        stats.fixed_scale = scale_points_at(workbook, sheet_index, cell, *scale, stats);
        out.scale_color = scale_color(*stats.fixed_scale, x);
      }
      applied = true;
    } else if (const auto* bar = std::get_if<R::DataBar>(&record.rule.form)) {
      if (out.data_bar) continue;
      out.data_bar = data_bar(workbook, sheet_index, cell, *bar, stats, x);
      // The flag is only ever set, so a bar that shows its value does not undo an icon set that
      // hides it.
      if (!bar->show_value) out.hide_value = true;
      applied = true;
    } else if (const auto* icons = std::get_if<R::IconSet>(&record.rule.form)) {
      if (out.icon) continue;
      const uint32_t n = model::icon_set_size(icons->set);
      uint32_t index = 0;
      if (stats.fixed_icon_thresholds) {
        index = icon_index(*stats.fixed_icon_thresholds, n, icons->reverse, x);
      } else {
        std::vector<double> thresholds = icon_threshold_values(workbook, sheet_index, cell, *icons, stats);
        // The index must be taken before the thresholds are moved into the cache below, which
        // leaves this vector without its values.
        index = icon_index(thresholds, n, icons->reverse, x);
        std::vector<model::CfValueKind> defaults;
        const auto used = icon_thresholds(*icons, n, defaults);
        if (std::none_of(used.begin(), used.end(), has_formula_threshold)) {
          stats.fixed_icon_thresholds = std::move(thresholds);
        }
      }
      out.icon = CfIcon{icons->set, index};
      if (!icons->show_value) out.hide_value = true;
      applied = true;
    }
  }
  if (!applied) return std::nullopt;
  return out;
}

}  // namespace cf
