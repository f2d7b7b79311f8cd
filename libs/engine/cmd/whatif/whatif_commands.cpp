#include "engine/cmd/whatif/whatif_commands.h"

namespace engine {
namespace {

constexpr HandlerBinding kWhatIfHandlers[] = {
    {"data.goalSeek", cmd_goal_seek},
    {"data.dataTable", cmd_data_table},
    {"data.consolidate", cmd_consolidate},
};

}  // namespace

std::span<const HandlerBinding> whatif_handlers() { return kWhatIfHandlers; }

}  // namespace engine
