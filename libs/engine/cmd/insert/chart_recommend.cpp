/*
 * Ranks chart types for a rectangle of cells by laying out its series as a chart would and
 * measuring the result. The series come back as reference texts, so each is parsed into a
 * rectangle again before its cells are read for numbers and signs. The number of series, the
 * points in each and the presence of categories then pick one of a few fixed lists. The command at
 * the end turns that list into JSON and changes nothing in the workbook.
 */
#include "engine/cmd/insert/chart_recommend.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/cmd/insert/chart_source.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "formula/parser.h"
#include "formula/rewrite.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace engine {

namespace {

// An empty subtype reaches the default branch of parse_chart_kind for its type. A misspelt word
// here would not fail: it would quietly yield a plain or clustered column chart under the wrong
// label.
constexpr ChartRecommendation kClusteredColumn{"column", "", "Clustered Column"};
constexpr ChartRecommendation kStackedColumn{"column", "stacked", "Stacked Column"};
constexpr ChartRecommendation kClusteredBar{"bar", "", "Clustered Bar"};
constexpr ChartRecommendation kStackedBar{"bar", "stacked", "Stacked Bar"};
constexpr ChartRecommendation kLine{"line", "", "Line"};
constexpr ChartRecommendation kLineMarkers{"line", "markers", "Line with Markers"};
constexpr ChartRecommendation kArea{"area", "", "Area"};
constexpr ChartRecommendation kPie{"pie", "", "Pie"};
constexpr ChartRecommendation kDoughnut{"doughnut", "", "Doughnut"};
constexpr ChartRecommendation kScatter{"scatter", "", "Scatter"};

}  // namespace

std::optional<core::RangeRef> reference_text_rect(std::string_view text) {
  formula::ParseResult<formula::Expr> parsed = formula::parse_formula_default(text);
  if (!parsed) return std::nullopt;
  // Only the root of the expression counts, so A1:A3 gives a rectangle while A1+1 or SUM(A1:A3)
  // gives none.
  const formula::RefNode* ref = parsed.value().get_if<formula::RefNode>();
  if (!ref) return std::nullopt;
  return formula::reference_rect(ref->ref);
}

Outcome<std::vector<ChartRecommendation>> recommend_chart_types(const Engine& engine,
                                                                const nlohmann::json& params) {
  Outcome<core::RangeRef> source = chart_source_range(engine, params);
  if (!source) return std::move(source).error();
  const core::RangeRef range = source.value();
  // Checked before the layout and the scan below, which visit cells one by one. Exactly 1,000,000
  // cells still pass.
  if (range.rows() * range.cols() > kMaxChartCells)
    return invalid_params_error("insert.chart", kRangeTooLargeForChart);

  Outcome<size_t> sheet_index = resolve_sheet_param(engine, params);
  if (!sheet_index) return std::move(sheet_index).error();
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook || sheet_index.value() >= doc->workbook->sheets.size())
    return no_workbook_error();
  const model::Sheet& sheet = *doc->workbook->sheets[sheet_index.value()];

  // Rows become series only when the range is wider than it is tall by at least two. 2 rows by 4
  // columns goes by rows (4 > 3), while 3 by 4 stays by columns (4 > 4 is false).
  const bool by_rows = range.cols() > range.rows() + 1;
  const std::vector<model::Series> series = chart_series_from_range(sheet, range, by_rows);

  std::vector<core::RangeRef> rects;
  for (const model::Series& s : series) {
    if (auto rect = reference_text_rect(s.values)) rects.push_back(*rect);
  }
  // One layout gives every series the same length, so the first stands for them all: values in
  // B2:B13 make 12 points.
  const uint64_t points = rects.empty() ? 0 : rects.front().rows() * rects.front().cols();

  bool any_number = false, non_negative = true;
  for (const core::RangeRef& rect : rects) {
    for (uint32_t r = rect.start.row; r <= rect.end.row; ++r) {
      for (uint32_t c = rect.start.col; c <= rect.end.col; ++c) {
        const core::Value* v = model::value_ref_at(sheet, r, c);
        // Texts and gaps among the values are skipped, and zero counts as non-negative.
        if (!v || !v->is_number()) continue;
        any_number = true;
        if (v->as_number() < 0) non_negative = false;
      }
    }
  }
  if (series.empty() || !any_number) return failed_error(std::string(kSelectDataFirst));

  // Two columns without a category column read as x and y pairs, the case
  // scatter_first_series_as_x handles, so scatter leads.
  if (!by_rows && series.size() == 2 && !series.front().categories)
    return std::vector<ChartRecommendation>{kScatter, kLineMarkers, kClusteredColumn};
  if (series.size() == 1) {
    // Twelve points, such as the months of a year, still get columns first; from the thirteenth on
    // a line leads.
    if (points > 12) return std::vector<ChartRecommendation>{kLine, kClusteredColumn, kArea};
    std::vector<ChartRecommendation> out{kClusteredColumn, kClusteredBar};
    // A pie needs at least two slices, and a negative number has no slice to show.
    if (points >= 2 && non_negative) {
      out.push_back(kPie);
      out.push_back(kDoughnut);
    }
    out.push_back(kLineMarkers);
    return out;
  }
  if (points > 12) return std::vector<ChartRecommendation>{kLine, kClusteredColumn, kArea, kStackedColumn};
  return std::vector<ChartRecommendation>{kClusteredColumn, kClusteredBar, kStackedColumn, kLineMarkers,
                                          kStackedBar};
}

CommandResult cmd_insert_chart_recommendations(Engine& engine, const nlohmann::json& params) {
  Outcome<std::vector<ChartRecommendation>> found = recommend_chart_types(engine, params);
  if (!found) return std::move(found).error();
  nlohmann::json out = nlohmann::json::array();
  for (const ChartRecommendation& r : found.value())
    out.push_back({{"type", std::string(r.type)},
                   {"subtype", std::string(r.subtype)},
                   {"label", std::string(r.label)}});
  return out;
}

}  // namespace engine
