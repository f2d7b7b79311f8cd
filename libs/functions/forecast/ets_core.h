#pragma once

// Exponential smoothing with additive error, trend and season: turning a
// value list and a timeline into a regular series, finding the season
// length, and fitting the model. Pure computations; nothing is cached.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/cell_error.h"
#include "functions/args.h"
#include "functions/function_context.h"

namespace functions {

// A regular timeline found from the distinct timeline values.
struct EtsTimeline {
  uint32_t kind = 2;  // 0 month ends, 1 same day of the month, 2 numeric
  uint32_t anchor_day = 0;
  double start = 0;  // numeric kind
  double step = 1;
  int64_t start_month = 0;  // monthly kinds: year * 12 + month - 1
  int64_t step_months = 1;
  bool date1904 = false;
  int64_t last_index = 0;
};

inline constexpr uint32_t kEtsMonthEnds = 0;
inline constexpr uint32_t kEtsSameDay = 1;
inline constexpr uint32_t kEtsNumeric = 2;

enum class EtsSeasonality : uint8_t { Auto, NoSeason, Fixed };

struct EtsOptions {
  EtsSeasonality seasonality = EtsSeasonality::Auto;
  uint32_t season_length = 0;  // Fixed: 2 to 8,760
  bool fill_missing = true;
  // Values sharing a timeline point: 0 average, 1 and 2 count, 3 maximum,
  // 4 median, 5 minimum, 6 sum.
  uint8_t aggregation = 0;
};

struct EtsSeries {
  std::vector<double> values;
  EtsTimeline timeline;
  double step_size = 0;
  uint32_t season_length = 0;
};

struct EtsModel {
  std::vector<double> seasonal;
  double level = 0;
  double trend = 0;
  double sse = 0;
  std::vector<double> residuals;
  double alpha = 0, beta = 0, gamma = 0;
  uint32_t season_length = 0;
  uint64_t count = 0;
};

inline constexpr uint64_t kEtsMaxPoints = 200'000;

// The timeline value at position last_index + k.
std::optional<double> timeline_point(const EtsTimeline& timeline, uint32_t k);
// The position of x on the timeline, fractional between points.
std::optional<double> timeline_position(const EtsTimeline& timeline, double x);
// A forecast sheet's timeline cells checked and described.
std::optional<EtsTimeline> prepare_ets_series(std::span<const double> values, bool date1904);
// The regular series of a worksheet call's values and timeline arguments.
core::CellResult<EtsSeries> build_ets_series(Args args, FunctionContext& context, size_t values_pos,
                                             size_t timeline_pos, const EtsOptions& options);
// Fits the model to n values with season length m (below 2: no season).
EtsModel fit_ets_model(std::span<const double> values, uint32_t season_length);

// Exposed for tests.
std::optional<EtsTimeline> detect_timeline(std::span<const double> distinct, bool date1904);
uint32_t detect_seasonality(std::span<const double> values);

}  // namespace functions
