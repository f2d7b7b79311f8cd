#pragma once

// Headers and footers of a sheet: whole texts, the first-page and even-page
// switches, or one section of one of them edited with readable field names.

#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"

namespace engine {

struct Engine;

CommandResult cmd_page_layout_header_footer(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kPageLayoutHeaderFooter;
}  // namespace commands

}  // namespace engine
