/*
 * Builds one point per stop of a colour scale, in stop order, asking the caller's resolver for
 * each threshold and the theme for each colour.
 */
#include "cf/color_scale_points.h"

namespace cf {

std::vector<ColorScalePoint> color_scale_points(const model::CfRule::ColorScale& scale, core::CellRef cell,
                                                const model::Theme& theme,
                                                const ThresholdResolver& threshold_value) {
  std::vector<ColorScalePoint> out;
  out.reserve(scale.stops.size());
  for (const auto& [threshold, color] : scale.stops) {
    ColorScalePoint point;
    point.threshold = threshold_value(threshold, cell);
    point.color = model::resolve_color(color, theme).value_or(model::Rgb{255, 255, 255});
    out.push_back(point);
  }
  return out;
}

}  // namespace cf
