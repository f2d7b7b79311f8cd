#pragma once

// The PivotTable commands: creating PivotTables, arranging their fields and
// layout, refreshing, re-sourcing and deleting them, and describing them.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"
#include "engine/edit_context.h"
#include "engine/engine_error.h"
#include "formula/function_ref.h"
#include "model/pivot.h"
#include "pivot/areas.h"
#include "pivot/pivot_source_fields.h"
#include "pivot/refresh.h"

namespace engine {

struct Engine;

// Where a PivotTable is: its sheet and its place in the sheet's list.
struct PivotTarget {
  size_t sheet = 0;
  size_t pivot = 0;
};

// The PivotTable a command works on: "pivot" (a name or an id), else the
// one whose report holds the active cell, else the active sheet's last.
Outcome<PivotTarget> resolve_pivot_target(const Engine& engine, const nlohmann::json& params);

// A copy of the parameters (an empty object when they are none) with `key`
// set to `value`.
nlohmann::json params_with(const nlohmann::json& params, std::string_view key, nlohmann::json value);

// "replace" as a JSON boolean; anything else is false.
bool replace_param(const nlohmann::json& params);

EngineError pivot_edit_error(std::string_view command, pivot::PivotEditError error);
// A refresh's failure: one that `replace` would let through is the kind a
// caller may answer by asking (OutputOccupied), any other a plain failure.
EngineError pivot_refresh_error(std::string message, pivot::RefreshRefusal why);

// The body most pivot edits share: the PivotTable must still exist, its
// source is read, `change` edits a copy, the copy is stored and the report
// refreshed. The result is what `change` gives plus "range".
using PivotChange =
    formula::FunctionRef<Outcome<nlohmann::json>(model::PivotTable& copy, const pivot::PivotSource& source)>;
Outcome<nlohmann::json> edit_pivot_in(EditContext& ctx, PivotTarget target, bool replace, PivotChange change);
Outcome<nlohmann::json> run_pivot_edit(Engine& engine, PivotTarget target, bool replace, PivotChange change);

// The description of one PivotTable as the listing commands give it.
nlohmann::json pivot_table_json(const model::Workbook& workbook, size_t sheet,
                                const model::PivotTable& pivot);

CommandResult cmd_insert_pivot_table(Engine& engine, const nlohmann::json& params);
CommandResult cmd_summarize_pivot(Engine& engine, const nlohmann::json& params);
CommandResult cmd_pivot_refresh(Engine& engine, const nlohmann::json& params);
CommandResult cmd_refresh_all(Engine& engine, const nlohmann::json& params);
CommandResult cmd_pivot_change_source(Engine& engine, const nlohmann::json& params);
CommandResult cmd_pivot_delete(Engine& engine, const nlohmann::json& params);
CommandResult cmd_pivot_list(Engine& engine, const nlohmann::json& params);
CommandResult cmd_pivot_fields(Engine& engine, const nlohmann::json& params);
CommandResult cmd_pivot_add_field(Engine& engine, const nlohmann::json& params);
CommandResult cmd_pivot_remove_field(Engine& engine, const nlohmann::json& params);
CommandResult cmd_pivot_move_field(Engine& engine, const nlohmann::json& params);
CommandResult cmd_pivot_value_settings(Engine& engine, const nlohmann::json& params);
CommandResult cmd_pivot_layout(Engine& engine, const nlohmann::json& params);
CommandResult cmd_pivot_sort(Engine& engine, const nlohmann::json& params);
CommandResult cmd_pivot_group(Engine& engine, const nlohmann::json& params);
CommandResult cmd_pivot_collapse(Engine& engine, const nlohmann::json& params);
CommandResult cmd_pivot_filter(Engine& engine, const nlohmann::json& params);
CommandResult cmd_pivot_calculated_field(Engine& engine, const nlohmann::json& params);
CommandResult cmd_insert_pivot_chart(Engine& engine, const nlohmann::json& params);
CommandResult cmd_recommended_pivot_tables(Engine& engine, const nlohmann::json& params);
CommandResult cmd_pivot_grand_totals(Engine& engine, const nlohmann::json& params);
CommandResult cmd_pivot_subtotals(Engine& engine, const nlohmann::json& params);

// The DateGroup of a grouping word ("months", "Quarter", "ungroup"), or none.
std::optional<model::DateGroup> parse_pivot_date_group(std::string_view word);

namespace commands {
extern const CommandDef kInsertPivotTable;
extern const CommandDef kInsertRecommendedPivotTables;
extern const CommandDef kTableSummarizePivot;
extern const CommandDef kPivotFields;
extern const CommandDef kPivotFieldList;
extern const CommandDef kPivotList;
extern const CommandDef kPivotAddField;
extern const CommandDef kPivotRemoveField;
extern const CommandDef kPivotMoveField;
extern const CommandDef kPivotValueSettings;
extern const CommandDef kPivotCalculatedField;
extern const CommandDef kInsertPivotChart;
extern const CommandDef kPivotFilter;
extern const CommandDef kPivotSort;
extern const CommandDef kPivotGroup;
extern const CommandDef kPivotCollapse;
extern const CommandDef kPivotLayout;
extern const CommandDef kPivotGrandTotals;
extern const CommandDef kPivotSubtotals;
extern const CommandDef kPivotReportLayout;
extern const CommandDef kPivotStyle;
extern const CommandDef kPivotRefresh;
extern const CommandDef kDataRefreshAll;
extern const CommandDef kPivotChangeSource;
extern const CommandDef kPivotDelete;
}  // namespace commands

}  // namespace engine
