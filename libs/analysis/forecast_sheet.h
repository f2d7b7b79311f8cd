#pragma once

// The forecast sheet built from a plan: the history, forecast and bound
// formulas of the FORECAST.ETS family, the optional statistics block, the
// table over the history and forecasts, and the chart.

#include <cstdint>
#include <string>

#include "analysis/forecast_plan.h"
#include "model/sheet.h"

namespace analysis {

struct ForecastStyles {
  uint32_t bold = 0;
  uint32_t timeline = 0;
  uint32_t values = 0;
};

// The finished sheet, named plan.sheet_name, not yet in any workbook.
model::Sheet build_forecast_sheet(const ForecastPlan& plan, const ForecastStyles& styles);

// The shortest decimal that reads back as the same number, never with an
// exponent (0.95).
std::string plain_decimal_text(double x);

}  // namespace analysis
