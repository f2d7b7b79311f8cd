#pragma once

// How a chart command finds its chart, and the result it gives. The target
// is always on the active sheet: the chart whose id is the parameter
// `chart`, else the sheet's last chart.

#include <cstddef>
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "engine/engine_error.h"

namespace model {
struct Chart;
struct Workbook;
}  // namespace model

namespace engine {

struct Engine;

struct ChartTarget {
  size_t sheet = 0;
  size_t index = 0;  // in the sheet's charts
};

// NoWorkbook without an open document; "no chart on this sheet" when no
// chart has the id or the sheet has none.
Outcome<ChartTarget> resolve_chart_param(const Engine& engine, const nlohmann::json& params);

// The target's chart in a transaction's working copy, its sheet made
// writable; "no such sheet" or "no such chart" should it be gone.
Outcome<model::Chart*> chart_mut_at(model::Workbook& workbook, const ChartTarget& target);

// {"chart": id}
nlohmann::json chart_result(const model::Chart& chart);

}  // namespace engine
