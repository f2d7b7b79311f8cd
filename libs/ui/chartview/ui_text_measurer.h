#pragma once

// Measures chart texts with the interface fonts, so a chart laid out for the
// interface matches what the painter then draws.

#include <string_view>

#include "painter/layout_cache.h"

namespace ui {

struct UiTextMeasurer {
  painter::Fonts& fonts;
  float scale;  // interface points per chart unit
  float pixels_per_point = 1;

  // The width of `text` in chart units.
  float measure_chart_text(std::string_view text, float size, bool bold) const;
  float operator()(std::string_view text, float size, bool bold) const {
    return measure_chart_text(text, size, bold);
  }
};

}  // namespace ui
