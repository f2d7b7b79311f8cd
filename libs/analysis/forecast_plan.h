#pragma once

// A forecast sheet worked out before anything is written: the options, the
// history read from the sheet and checked against a regular timeline, the
// number of periods and their dates, the titles and the names.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "analysis/tool_error.h"
#include "core/cell_ref.h"
#include "core/shared_text.h"
#include "model/workbook.h"

namespace analysis {

inline constexpr size_t kMaxHistoryCells = 10'001;  // 10,000 rows and a header
inline constexpr uint32_t kMaxForecastPeriods = 10'000;
inline constexpr uint64_t kMaxForecastCells = 500'000;

enum class ForecastChartKind : uint8_t { Line, Column };

struct ForecastOptions {
  uint32_t seasonality = 1;  // 1 detects, 0 none, else the season length
  uint8_t fill_missing = 1;  // 1 interpolate, 0 zeros
  std::optional<uint8_t> aggregate;
  bool confidence_interval = true;
  double confidence = 0.95;
  bool statistics = false;
  ForecastChartKind chart = ForecastChartKind::Line;
};

struct ForecastPoint {
  double time = 0;
  std::optional<double> value;
};

struct ForecastPlan {
  size_t insert_index = 0;
  std::string sheet_name;
  std::string table_name;
  uint32_t chart_id = 0;
  uint32_t table_id = 0;
  std::vector<std::string> titles;
  std::vector<ForecastPoint> points;  // sorted by time
  size_t fit_count = 0;
  std::vector<double> forecast_dates;
  core::SharedText timeline_format;
  core::SharedText values_format;
  std::string options_text;
  ForecastOptions options;
};

// The history cells of one sheet, timeline and values in reading order.
struct ForecastSource {
  size_t sheet = 0;
  std::vector<core::CellRef> timeline;
  std::vector<core::CellRef> values;
};

ToolOutcome<ForecastOptions> read_forecast_options(const nlohmann::json& params);
// None for absent, null or blank; a number or a text such as "95%".
ToolOutcome<std::optional<double>> read_number_param(const nlohmann::json& params, std::string_view key);
// None for absent, null or blank; a number or a text typed as cell input
// (a date gives its serial number).
ToolOutcome<std::optional<double>> read_number_or_date_param(const nlohmann::json& params,
                                                             std::string_view key, bool date1904);
// One row or one column of at most 10,001 cells, in reading order.
ToolOutcome<std::vector<core::CellRef>> series_cells(const core::RangeRef& range);
// The first "Table{n}" that no table and no defined name holds.
std::string unique_table_name(const model::Workbook& wb);
// The titles made distinct: a repeat gets the first free number appended.
void make_titles_unique(std::vector<std::string>& titles);

// Reads and checks the history and works out the sheet to build; the new
// sheet goes in at the workbook's active sheet.
ToolOutcome<ForecastPlan> plan_forecast(const model::Workbook& wb, const ForecastSource& source,
                                        const ForecastOptions& options, const nlohmann::json& params);

}  // namespace analysis
