// Renaming a table: the new name is checked, then stored, and the formulas,
// PivotTable sources and slicers that named the table follow it.

#include <nlohmann/json.hpp>

#include <string>

#include "engine/cmd/table/table_commands.h"
#include "engine/cmd/table/table_lookup.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/table.h"
#include "tables/table_rename.h"

namespace engine {

CommandResult cmd_table_rename(Engine& engine, const nlohmann::json& params) {
  const std::optional<std::string_view> name = params_str(params, "name");
  if (!name) return invalid_params_error("table.rename", "missing `name`");
  if (!table_name_check(*name)) return failed_error("The name that you entered is not valid.");
  Outcome<TableTarget> target = find_table_param(engine, params);
  if (!target) return std::move(target).error();
  const TableTarget at = target.value();
  const model::Workbook& current = *active_document_or_null(engine)->workbook;
  // The table itself may take its own name in another letter case.
  if (const std::optional<model::TableLocation> taken = model::find_table_by_name(current, *name))
    if (taken->sheet != at.sheet || taken->table != at.table)
      return failed_error("The name entered already exists. Enter a unique name.");
  const std::string new_name(*name);
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    Outcome<model::Sheet*> writable = sheet_mut_or_error(ctx.workbook, at.sheet);
    if (!writable) return std::move(writable).error();
    if (at.table >= writable.value()->tables.size()) return nlohmann::json();
    const std::string old_name = writable.value()->tables[at.table].name;
    writable.value()->tables[at.table].name = new_name;
    tables::rename_table_everywhere(ctx.workbook, old_name, new_name);
    ctx.structure_changed = true;
    return nlohmann::json();
  });
}

}  // namespace engine
