// The pivot family's handlers, bound to their catalogue rows.

#include "engine/cmd/pivot/pivot_commands.h"

namespace engine {
namespace {

const HandlerBinding kPivotHandlers[] = {
    {"insert.pivotTable", cmd_insert_pivot_table},
    {"insert.recommendedPivotTables", cmd_recommended_pivot_tables},
    {"table.summarizePivot", cmd_summarize_pivot},
    {"pivot.fields", cmd_pivot_fields},
    {"pivot.fieldList", cmd_pivot_fields},
    {"pivot.list", cmd_pivot_list},
    {"pivot.addField", cmd_pivot_add_field},
    {"pivot.removeField", cmd_pivot_remove_field},
    {"pivot.moveField", cmd_pivot_move_field},
    {"pivot.valueSettings", cmd_pivot_value_settings},
    {"pivot.calculatedField", cmd_pivot_calculated_field},
    {"insert.pivotChart", cmd_insert_pivot_chart},
    {"pivot.filter", cmd_pivot_filter},
    {"pivot.sort", cmd_pivot_sort},
    {"pivot.group", cmd_pivot_group},
    {"pivot.collapse", cmd_pivot_collapse},
    {"pivot.layout", cmd_pivot_layout},
    {"pivot.grandTotals", cmd_pivot_grand_totals},
    {"pivot.subtotals", cmd_pivot_subtotals},
    {"pivot.reportLayout", cmd_pivot_layout},
    {"pivot.style", cmd_pivot_layout},
    {"pivot.refresh", cmd_pivot_refresh},
    {"data.refreshAll", cmd_refresh_all},
    {"pivot.changeSource", cmd_pivot_change_source},
    {"pivot.delete", cmd_pivot_delete},
};

}  // namespace

std::span<const HandlerBinding> pivot_handlers() { return kPivotHandlers; }

}  // namespace engine
