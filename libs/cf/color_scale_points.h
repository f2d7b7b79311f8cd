#pragma once

// The points of a colour scale at one cell.

#include <functional>
#include <vector>

#include "core/cell_ref.h"
#include "model/rules.h"
#include "model/theme.h"

namespace cf {

struct ColorScalePoint {
  double threshold = 0;
  model::Rgb color;
};
// Resolves one threshold of a colour scale to a number for the cell.
using ThresholdResolver = std::function<double(const model::CfValueKind& threshold, core::CellRef cell)>;
// The points of a colour scale at one cell: each threshold as the resolver
// gives it, each colour resolved through the theme (automatic is white).
std::vector<ColorScalePoint> color_scale_points(const model::CfRule::ColorScale& scale, core::CellRef cell,
                                                const model::Theme& theme,
                                                const ThresholdResolver& threshold_value);

}  // namespace cf
