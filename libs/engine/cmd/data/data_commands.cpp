#include "engine/cmd/data/data_commands.h"

#include "engine/cmd/data/data_tool_commands.h"
#include "engine/cmd/data/filter_commands.h"
#include "engine/cmd/data/outline_commands.h"
#include "engine/cmd/data/sort_commands.h"
#include "engine/cmd/data/validation_commands.h"
#include "engine/cmd/edit/flash_fill_command.h"

namespace engine {
namespace {

// The Data tab's entry runs the editing command itself, as one command.
CommandResult cmd_data_flash_fill(Engine& engine, const nlohmann::json& params) {
  return cmd_edit_flash_fill(engine, params);
}

constexpr HandlerBinding kDataHandlers[] = {
    {"data.sortAscending", cmd_data_sort_ascending},
    {"data.sortDescending", cmd_data_sort_descending},
    {"data.sort", cmd_data_sort},
    {"data.filter", cmd_data_filter},
    {"data.filterBy", cmd_data_filter_by},
    {"data.clearFilter", cmd_data_clear_filter},
    {"data.reapply", cmd_data_reapply},
    {"data.removeDuplicates", cmd_data_remove_duplicates},
    {"data.textToColumns", cmd_data_text_to_columns},
    {"data.validation", cmd_data_validation},
    {"data.validate", cmd_data_validate},
    {"data.circleInvalid", cmd_data_circle_invalid},
    {"data.group", cmd_data_group},
    {"data.ungroup", cmd_data_ungroup},
    {"data.hideDetail", cmd_data_hide_detail},
    {"data.showDetail", cmd_data_show_detail},
    {"data.showLevels", cmd_data_show_levels},
    {"data.subtotal", cmd_data_subtotal},
    {"data.flashFill", cmd_data_flash_fill},
};

}  // namespace

std::span<const HandlerBinding> data_handlers() { return kDataHandlers; }

}  // namespace engine
