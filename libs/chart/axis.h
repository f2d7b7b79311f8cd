#pragma once

// Value-axis arithmetic shared by every chart with a value axis: the
// automatic range and unit, the tick list, the mapping of a value onto the
// axis and the texts of ticks and data labels.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "numfmt/format_code.h"

namespace chart {

struct AxisScale {
  double min = 0;
  double max = 1;
  double major = 0.2;
};

struct AxisFormat {
  numfmt::SharedFormat format;
  bool is_general = true;
  bool date1904 = false;  // the workbook's date system, for date codes
};

struct ValueAxis {
  AxisFormat format;
  AxisScale scale;
};

// A finite x clamped to ±1e300; NaN and the infinities give 0.
double clamp_axis_value(double x);

// The range and major unit for data from a to b (either order);
// include_zero forces 0 into the range.
AxisScale auto_axis_scale(double a, double b, bool include_zero);

// Whole multiples of the unit from min to max: 2 to 51 values, or only min
// for a degenerate scale.
std::vector<double> axis_tick_values(const AxisScale& scale);

// 0 at min, 1 at max, clamped to [-0.5, 1.5]; 0 for a degenerate scale or x.
float axis_fraction(const AxisScale& scale, double x);

AxisFormat normalize_format_code(std::string_view code, bool date1904 = false);

// Tick texts pass the axis' major unit; data labels pass none.
std::string format_tick_label(const AxisFormat& format, double value, std::optional<double> major);

}  // namespace chart
