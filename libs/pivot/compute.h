#pragma once

// Computing a PivotTable's report from its source: every value field
// aggregated for every combination of row and column item paths, totals
// included, the show-as views applied, and the grid laid out.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/result.h"
#include "core/value.h"
#include "model/pivot.h"
#include "model/workbook.h"
#include "pivot/pivot_source_fields.h"
#include "pivot/report.h"

namespace pivot {

inline constexpr size_t kMaxAxisFields = 32;
inline constexpr size_t kMaxValueFields = 256;
inline constexpr size_t kMaxReportMapCells = 5'000'000;
// The cell map's aggregators are bounded too: about 2 GB of them.
inline constexpr uint64_t kMaxReportAggregators = 30'000'000;
inline constexpr size_t kMaxReportColumns = 16'384;

// Running statistics of one field over the source rows of one report cell.
struct Aggregator {
  uint64_t count_all = 0;
  uint64_t count_numbers = 0;
  double sum = 0;
  double product = 0;
  double min = 0;
  double max = 0;
  double mean = 0;
  double m2 = 0;
  uint8_t first_error = 255;        // CellError code; 255 when none was seen
  uint64_t error_row = UINT64_MAX;  // the source row of first_error

  void feed(const core::Value& value, uint64_t row);
  // Adds the statistics of rows that all come after or before this one's.
  void merge(const Aggregator& other);
};

// The value an aggregation function gives over one cell's rows.
core::Value aggregate_value(const Aggregator& agg, model::AggFunc func);

// r as a share of total: errors stay, a zero total gives #DIV/0!, a total
// that is no number leaves r as it is.
core::Value pivot_percent_of(const core::Value& r, const core::Value& total);

// The report of one PivotTable; `sheet` is the default sheet of an
// unqualified source. Never changes the workbook.
core::Result<PivotReport> pivot_compute_report(const model::Workbook& workbook,
                                               const model::PivotTable& pivot, size_t sheet);
// The same over a source already read.
core::Result<PivotReport> pivot_compute_report_from(const model::Workbook& workbook,
                                                    const model::PivotTable& pivot,
                                                    const PivotSource& source);

}  // namespace pivot
