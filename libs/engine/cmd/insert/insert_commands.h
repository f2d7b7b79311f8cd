#pragma once

// The handlers of the chart, sparkline and conditional-format rule commands.

#include <span>

#include "engine/command_def.h"

namespace engine {

namespace commands {
extern const CommandDef kInsertChart;
extern const CommandDef kInsertRecommendedCharts;
extern const CommandDef kInsertChartRecommendations;
extern const CommandDef kChartSet;
extern const CommandDef kChartSwitchRowColumn;
extern const CommandDef kChartDelete;
extern const CommandDef kInsertSparkline;
extern const CommandDef kHomeConditionalFormat;
extern const CommandDef kHomeClearRules;
extern const CommandDef kHomeManageRules;
}  // namespace commands

}  // namespace engine
