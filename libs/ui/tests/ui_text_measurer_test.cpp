#include <gtest/gtest.h>

#include <cmath>

#include "interface_fonts.h"
#include "toolkit/context.h"
#include "ui/chartview/ui_text_measurer.h"

namespace ui {
namespace {

TEST(UiTextMeasurer, WidthsInChartUnits) {
  // The bold family gets a face of other widths, so measuring in it shows.
  painter::FontSetup setup = testing::interface_test_fonts();
  setup.families[painter::FontFamily::named("ui-bold")] = setup.families[painter::FontFamily::monospace()];
  tk::Context ctx{setup};
  ctx.begin_frame({});
  painter::Fonts& fonts = ctx.fonts();
  UiTextMeasurer one{fonts, 1.0f};
  UiTextMeasurer two{fonts, 2.0f};
  float plain = one.measure_chart_text("Quarterly sales", 12, false);
  EXPECT_GT(plain, 20.f);
  // Twice the scale draws twice as large; in chart units the width holds.
  EXPECT_NEAR(two.measure_chart_text("Quarterly sales", 12, false), plain, plain * 0.05f);
  EXPECT_EQ(one.measure_chart_text("", 12, false), 0.f);
  EXPECT_NE(one.measure_chart_text("Quarterly sales", 12, true), plain)
      << "bold is measured in the bold family";
  UiTextMeasurer none{fonts, 0.0f};
  float zero = none.measure_chart_text("Quarterly sales", 12, false);
  EXPECT_TRUE(std::isfinite(zero));
  EXPECT_GE(zero, 0.f);
  ctx.end_frame();
}

}  // namespace
}  // namespace ui
