// The charts and sparklines of the sample workbooks lay out with the bars,
// slices, legend entries and lines their data implies.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "chart/layout.h"
#include "chart/legend.h"
#include "chart/series_data.h"
#include "chart/sparkline.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "model/workbook.h"

using nlohmann::json;

namespace {

// Gives each byte of text half the font size as its width, so layouts don't depend on installed
// fonts: "North" at size 10 measures 5 * 10 * 0.5 = 25.
const auto kMeasure = [](std::string_view text, float size, bool) {
  return float(text.size()) * size * 0.5f;
};

template <typename T>
size_t count_of(const chart::PrimitiveList& list) {
  size_t n = 0;
  for (const chart::ChartPrimitive& p : list) n += std::holds_alternative<T>(p);
  return n;
}

// The engine is local and ends with this call; the returned shared pointer keeps the workbook
// alive. Without an active document the result is null, so callers must check it before use.
std::shared_ptr<const model::Workbook> sample(const char* name) {
  engine::Engine engine = engine::engine_new();
  engine::CommandResult r = engine::engine_execute(engine, "file.new", json{{"sample", name}});
  if (!engine.has_active_document()) return nullptr;
  return engine.documents[engine.active].workbook;
}

// Lays the chart out at the size of its own anchor, reading references from the first sheet. data
// is overwritten on each call, and it has to be the data of the same layout when bar colours are
// compared with it.
chart::PrimitiveList lay_out(const model::Workbook& wb, const model::Chart& c, chart::ChartSeriesData& data) {
  data = chart::collect_series_data(wb, 0, c);
  return chart::layout_chart(c, data, c.anchor.width, c.anchor.height, kMeasure);
}

TEST(SampleCharts, SalesColumnsPieAndSparklines) {
  auto wb = sample("sales");
  ASSERT_TRUE(wb);
  const model::Sheet& s = *wb->sheets[0];
  if (s.charts.size() < 2) GTEST_SKIP() << "the sales sample has no charts in this build";

  const model::Chart& columns = s.charts[0];
  chart::ChartSeriesData data;
  chart::PrimitiveList list = lay_out(*wb, columns, data);
  ASSERT_EQ(data.series.size(), 4u);  // Q1..Q4
  EXPECT_EQ(data.series[0].name, "Q1");
  ASSERT_EQ(data.categories.size(), 6u);
  EXPECT_EQ(data.categories[0], "North");
  // Missing values are NaN, so this counts real figures: 4 quarters times 6 categories make 24.
  size_t present = 0;
  for (const chart::SeriesData& sd : data.series)
    for (double v : sd.values) present += !std::isnan(v);
  EXPECT_EQ(present, 24u);
  // Bars are recognised by their series' fill colour. Legend keys share that colour, so a height
  // limit keeps them out. The count relies on the series having different colours, as a shared one
  // would count a rectangle twice.
  size_t bars = 0;
  for (const chart::ChartPrimitive& p : list)
    if (auto* r = std::get_if<chart::RectPrim>(&p))
      for (const chart::SeriesData& sd : data.series) bars += r->fill == sd.color && r->h > 7.5f;
  EXPECT_EQ(bars, 24u);  // every legend key is 7.2 high; every bar is taller
  EXPECT_EQ(chart::legend_entries(columns, data).size(), columns.legend == model::LegendPos::None ? 0u : 4u);

  const model::Chart& pie = s.charts[1];
  // From here on data describes the pie and no longer the columns.
  list = lay_out(*wb, pie, data);
  EXPECT_EQ(count_of<chart::WedgePrim>(list), 6u);
  if (pie.legend != model::LegendPos::None) {
    // A pie's legend names its categories rather than its series, hence six entries starting with
    // "North" for a single series.
    auto entries = chart::legend_entries(pie, data);
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[0].text, "North");
  }

  ASSERT_EQ(s.sparklines.size(), 6u);
  for (const model::Sparkline& sp : s.sparklines) {
    std::vector<double> v = chart::sparkline_values(*wb, 0, sp.source, 10'000);
    ASSERT_EQ(v.size(), 4u) << sp.source;
    chart::PrimitiveList geometry =
        chart::sparkline_geometry(sp.kind, v, chart::Rgba::hex(0x156082), sp.markers, 76, 20);
    // One line joins the four quarters and each value gets its own marker, so the count of circles
    // also shows that markers are on.
    EXPECT_EQ(count_of<chart::PolylinePrim>(geometry), 1u);
    EXPECT_EQ(count_of<chart::CirclePrim>(geometry), 4u);
  }
}

TEST(SampleCharts, BudgetBars) {
  auto wb = sample("budget");
  ASSERT_TRUE(wb);
  const model::Sheet& s = *wb->sheets[0];
  if (s.charts.empty()) GTEST_SKIP() << "the budget sample has no chart in this build";
  chart::ChartSeriesData data;
  chart::PrimitiveList list = lay_out(*wb, s.charts[0], data);
  ASSERT_EQ(data.series.size(), 2u);
  EXPECT_EQ(data.categories.size(), 10u);
  // These bars run sideways, so the limit that leaves out legend keys applies to the width instead
  // of the height.
  size_t bars = 0;
  for (const chart::ChartPrimitive& p : list)
    if (auto* r = std::get_if<chart::RectPrim>(&p))
      for (const chart::SeriesData& sd : data.series) bars += r->fill == sd.color && r->w > 7.5f;
  // Zeros are left out along with missing values, because a bar of no length can't pass the width
  // limit above.
  size_t present = 0;
  for (const chart::SeriesData& sd : data.series)
    for (double v : sd.values) present += !std::isnan(v) && v != 0;
  EXPECT_EQ(bars, present);
  // One series has at most ten bars over ten categories, so more than ten shows that both series
  // were drawn.
  EXPECT_GT(bars, 10u);
}

}  // namespace
