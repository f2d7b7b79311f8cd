/*
 * Turns the `chart` parameter into a sheet and list index, then turns that index back into a
 * writable chart once a transaction is open.
 */
#include "engine/cmd/chart/chart_target.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/params.h"
#include "model/chart.h"
#include "model/workbook.h"

namespace engine {

Outcome<ChartTarget> resolve_chart_param(const Engine& engine, const nlohmann::json& params) {
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook || doc->workbook->active_sheet >= doc->workbook->sheets.size())
    return no_workbook_error();
  const size_t si = doc->workbook->active_sheet;
  const std::vector<model::Chart>& charts = doc->workbook->sheets[si]->charts;
  // An id without a match falls through to the error instead of picking the last chart.
  if (std::optional<uint32_t> id = params_u32(params, "chart")) {
    for (size_t i = 0; i < charts.size(); ++i) {
      if (charts[i].id == *id) return ChartTarget{si, i};
    }
  } else if (!charts.empty()) {
    return ChartTarget{si, charts.size() - 1};
  }
  return invalid_params_error("chart", "no chart on this sheet");
}

Outcome<model::Chart*> chart_mut_at(model::Workbook& workbook, const ChartTarget& target) {
  Outcome<model::Sheet*> sheet = sheet_mut_or_error(workbook, target.sheet);
  if (!sheet) return std::move(sheet).error();
  std::vector<model::Chart>& charts = sheet.value()->charts;
  // The index was found before the transaction, hence this check. The returned pointer goes stale
  // once the sheet's chart list grows or shrinks.
  if (target.index >= charts.size()) return invalid_params_error("chart", "no such chart");
  return &charts[target.index];
}

nlohmann::json chart_result(const model::Chart& chart) { return nlohmann::json{{"chart", chart.id}}; }

}  // namespace engine
