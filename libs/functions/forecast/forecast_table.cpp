// The exponential-smoothing forecast rows.

#include <cstdint>
#include <iterator>
#include <vector>

#include "functions/forecast/ets_functions.h"
#include "functions/function_entry.h"
#include "functions/module_tables.h"
#include "functions/table_arg_kinds.h"

namespace functions {
namespace forecast_rows {

using enum FunctionCategory;

// name, kinds, signature, description, min, max, implementation, category, flags
constexpr FunctionSpec kRows[] = {
    {"FORECAST.ETS", kKinds1001111,
     "FORECAST.ETS(target_date, values, timeline, [seasonality], [data_completion], [aggregation])",
     "Forecasts a value by additive (AAA) exponential smoothing.", 3, 6, function_forecast_ets, Statistical, 0},
    {"FORECAST.ETS.CONFINT", kKinds1001111,
     "FORECAST.ETS.CONFINT(target_date, values, timeline, [confidence_level], [seasonality], "
     "[data_completion], [aggregation])",
     "Half-width of the confidence interval around a FORECAST.ETS value.", 3, 7, function_forecast_ets_confint, Statistical,
     0},
    {"FORECAST.ETS.SEASONALITY", kKinds0011,
     "FORECAST.ETS.SEASONALITY(values, timeline, [data_completion], [aggregation])",
     "Length of the repeating pattern detected in a time series.", 2, 4, function_forecast_ets_seasonality, Statistical, 0},
    {"FORECAST.ETS.STAT", kKinds001111,
     "FORECAST.ETS.STAT(values, timeline, statistic_type, [seasonality], [data_completion], [aggregation])",
     "A statistic of the FORECAST.ETS model: 1 alpha, 2 beta, 3 gamma, 4 MASE, 5 SMAPE, 6 MAE, 7 RMSE, 8 "
     "step size.",
     3, 6, function_forecast_ets_stat, Statistical, 0},
};

}  // namespace forecast_rows

std::vector<FunctionSpec> forecast_function_specs() {
  return {std::begin(forecast_rows::kRows), std::end(forecast_rows::kRows)};
}

}  // namespace functions
