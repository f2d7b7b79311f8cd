#pragma once

// Cell hyperlinks: setting and removing them, and following one.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/cell_ref.h"
#include "engine/command_def.h"
#include "model/workbook.h"

namespace engine {

struct Engine;

// Whether the target names no place in this workbook: "#..." locations,
// defined names, table names and references into a sheet of the workbook
// (or into no named sheet at all) stay inside.
bool link_target_is_external(const model::Workbook& workbook, size_t sheet_index, std::string_view target);

// Sets the cell's hyperlink and gives the cell the link look; with `text`,
// or when the cell is empty, also its display text.
Outcome<nlohmann::json> run_edit_set_link(Engine& engine, size_t sheet_index, core::CellRef cell,
                                          const std::optional<std::string>& text, const std::string& target,
                                          const std::optional<std::string>& tooltip, bool external);
// Drops the cell's hyperlink; value and style stay.
Outcome<nlohmann::json> run_edit_remove_link(Engine& engine, size_t sheet_index, core::CellRef cell);

// {sheet?, cell?, remove?, target?, text?, tooltip?}. Without a target,
// asks the interface for its link dialog.
CommandResult cmd_insert_link(Engine& engine, const nlohmann::json& params);
// {url? | target? | sheet?, cell?}.
CommandResult cmd_link_open(Engine& engine, const nlohmann::json& params);

namespace commands {
extern const CommandDef kInsertLink;
extern const CommandDef kLinkOpen;
}  // namespace commands

}  // namespace engine
