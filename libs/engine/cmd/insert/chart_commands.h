#pragma once

// The chart commands: insert a chart made from a rectangle of cells, change
// its properties, lay its series out the other way round, delete it. Each
// change runs as one edit transaction and touches no cell.

#include <cstddef>

#include <nlohmann/json_fwd.hpp>

#include "engine/catalogue.h"
#include "engine/engine_error.h"
#include "model/chart.h"

namespace engine {

struct Engine;

struct NewChart {
  size_t sheet = 0;
  model::Chart chart;
};

// The chart insert.chart would add, not stored; the Insert Chart dialog
// previews it.
Outcome<NewChart> insert_chart_command(const Engine& engine, const nlohmann::json& params);

struct ChartLocation {
  size_t sheet = 0;
  size_t index = 0;  // in the sheet's charts
};
// The chart whose id is `chart` on the active sheet, else its last chart.
Outcome<ChartLocation> find_chart_param(const Engine& engine, const nlohmann::json& params);

// A copy of the parameters (an empty object when they are no object) with
// `key` set to `value`.
nlohmann::json params_with_key(const nlohmann::json& params, std::string_view key, nlohmann::json value);

// {range?, sheet?, type?, subtype?, title?, at?, width?, height?, mode?} -> {"chart": id}
CommandResult cmd_insert_chart(Engine& engine, const nlohmann::json& params);
// insert.chart with `type` "auto" unless given.
CommandResult cmd_insert_recommended_charts(Engine& engine, const nlohmann::json& params);
// {chart?, type?, subtype?, title?, legend?, dataLabels?, gridlines?, style?, xTitle?, yTitle?, at?,
//  width?, height?, dx?, dy?}
CommandResult cmd_chart_set(Engine& engine, const nlohmann::json& params);
// {chart?}
CommandResult cmd_chart_switch_row_column(Engine& engine, const nlohmann::json& params);
// {chart?}
CommandResult cmd_chart_delete(Engine& engine, const nlohmann::json& params);

}  // namespace engine
