#pragma once

// Named cell styles: the built-in gallery ("Good", "Heading 1", "Total",
// "40% - Accent2", ...) and home.cellStyle, which gives the target cells a
// workbook style or a built-in one.

#include <optional>
#include <span>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/command_def.h"
#include "model/style.h"
#include "model/theme.h"

namespace engine {

struct Engine;

// The built-in style of that name, or none. Names match exactly (case
// included), except that the accent forms read their numbers: "Accent+3",
// "Accent03", "+20% - Accent1". "Title" takes the theme's heading font.
std::optional<model::Style> builtin_cell_style(std::string_view name, const model::Theme& theme);

// The styles that change only the number format of the cells they are given
// to: exactly "Comma", "Comma [0]", "Currency", "Currency [0]" and "Percent".
bool is_number_format_only_style(std::string_view name);

// home.cellStyle {range?, cell?, sheet?, name?: "Normal"}: the workbook's own
// style of that name (ASCII case ignored) first, then the built-in one.
CommandResult cmd_home_cell_style(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kHomeCellStyle;
}  // namespace commands

}  // namespace engine
