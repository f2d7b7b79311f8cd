// Converting a table back to a range: its cells keep the look the table
// style gave them as their own formats, and whatever named the table reads
// the same cells by A1 references.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <vector>

#include "calc/table_references_to_ranges.h"
#include "core/ascii.h"
#include "engine/cmd/table/table_commands.h"
#include "engine/cmd/table/table_lookup.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "tables/table_style_format.h"

namespace engine {

CommandResult cmd_table_convert_to_range(Engine& engine, const nlohmann::json& params) {
  Outcome<TableTarget> target = find_table_param(engine, params);
  if (!target) return std::move(target).error();
  const TableTarget at = target.value();
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    Outcome<model::Sheet*> writable = sheet_mut_or_error(ctx.workbook, at.sheet);
    if (!writable) return std::move(writable).error();
    if (at.table >= writable.value()->tables.size()) return nlohmann::json();
    const model::Table table = writable.value()->tables[at.table];
    const core::RangeRef& range = table.range;

    // Every format is taken before any is set: each reads the cell's own.
    std::vector<uint32_t> styles;
    styles.reserve(size_t(range.rows()) * range.cols());
    for (uint32_t r = range.start.row; r <= range.end.row; ++r)
      for (uint32_t c = range.start.col; c <= range.end.col; ++c)
        styles.push_back(model::intern_style(
            ctx.workbook.styles.mut(), tables::table_style_cell_format(ctx.workbook, at.sheet, table, r, c)));
    calc::replace_table_references(ctx.workbook, at.sheet, at.table);

    model::Sheet& sheet = model::make_sheet_mut(ctx.workbook.sheets[at.sheet]);
    size_t next = 0;
    for (uint32_t r = range.start.row; r <= range.end.row; ++r)
      for (uint32_t c = range.start.col; c <= range.end.col; ++c)
        model::set_cell_style(sheet, r, c, styles[next++]);
    sheet.tables.erase(sheet.tables.begin() + std::ptrdiff_t(at.table));
    // A slicer filters a table; without one it has nothing left to show.
    auto filters_table = [&](const model::Slicer& s) { return core::ascii_iequals(s.table, table.name); };
    for (model::SheetSlot& each : ctx.workbook.sheets) {
      const auto& slicers = each->slicers;
      if (std::none_of(slicers.begin(), slicers.end(), filters_table)) continue;
      std::erase_if(model::make_sheet_mut(each).slicers.mut(), filters_table);
    }
    ctx.structure_changed = true;
    return nlohmann::json();
  });
}

}  // namespace engine
