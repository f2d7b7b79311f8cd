/*
 * Pins how the chart editing helpers treat odd input: palette names with trailing junk, indexes
 * far past the end, positions that match no series, names in the wrong case. Each test calls its
 * helper directly and shares no state with the others. Unknown palette or element names give an
 * empty optional, while a palette slot falls back to 4.
 */
#include <gtest/gtest.h>

#include <string>

#include "chart/chart_edits.h"

namespace chart {
namespace {

// The slot is 3 plus the number, held to 4..9, so accent2 gives 5 and accent99 gives 9. A number
// that fails to parse gives 4: 255 is still read and clamps to 9, but 256 is not.
TEST(ChartEdits, AccentPaletteSlot) {
  struct Case {
    const char* palette;
    int slot;
  } cases[] = {
      {"accent", 4},    {"accent0", 4},       {"accent1", 4},  {"accent2", 5},   {"accent6", 9},
      {"accent7", 9},   {"accent99", 9},      {"accent+2", 5}, {"accent-2", 4},  {"accent256", 4},
      {"accent255", 9}, {"accentaccent3", 6}, {"accent3x", 4}, {"accent++2", 4}, {"accent99999999999", 4},
      {"accent007", 9}, {"accent 2", 4},
  };
  for (const Case& c : cases) EXPECT_EQ(accent_palette_slot(c.palette), c.slot) << c.palette;
}

TEST(ChartEdits, PaletteColours) {
  using model::Color;
  EXPECT_EQ(palette_series_color("monochrome", 0), Color::from_theme(4, -400));
  EXPECT_EQ(palette_series_color("monochrome", 6), Color::from_theme(4, 800));
  // The index must not be narrowed to 32 bits: 1 << 40 would become 0 and give the tint -400
  // instead of the cap, 800.
  EXPECT_EQ(palette_series_color("monochrome", size_t(1) << 40), Color::from_theme(4, 800));
  EXPECT_EQ(palette_series_color("accent4", 5), Color::from_theme(7, 750));
  EXPECT_EQ(palette_series_color("accent4", 6), Color::from_theme(7, 800));
  EXPECT_FALSE(palette_series_color("colorful", 0));
  EXPECT_FALSE(palette_series_color("Monochrome", 0));
  EXPECT_FALSE(palette_series_color("", 0));
}

TEST(ChartEdits, RemoveSeriesKeepsTheLast) {
  model::Chart c;
  for (int i = 0; i < 4; ++i) {
    model::Series s;
    s.values = std::to_string(i);
    c.series.push_back(s);
  }
  // Positions refer to the list as it was before the call. Dropping 0 and then 2 from the shifted
  // list would wrongly take "3" and keep "2". Position 9 matches nothing and is ignored.
  const uint32_t positions[] = {0, 2, 9};
  remove_series_at(c, positions);
  ASSERT_EQ(c.series.size(), 2u);
  EXPECT_EQ(c.series[0].values, "1");
  EXPECT_EQ(c.series[1].values, "3");
  // Naming both remaining series would empty the chart, so the first one stays.
  const uint32_t all[] = {0, 1};
  remove_series_at(c, all);
  ASSERT_EQ(c.series.size(), 1u);
  EXPECT_EQ(c.series[0].values, "1");
}

TEST(ChartEdits, ElementNamesAreExact) {
  EXPECT_EQ(chart_element_from_name("dataLabels"), ChartElement::DataLabels);
  EXPECT_EQ(chart_element_from_name("trendline"), ChartElement::Trendline);
  EXPECT_FALSE(chart_element_from_name("datalabels"));
  EXPECT_FALSE(chart_element_from_name("Title"));
  EXPECT_FALSE(chart_element_from_name(""));
}

}  // namespace
}  // namespace chart
