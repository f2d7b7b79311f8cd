/*
 * Takes table column names from the header cells, reading each cell of the header row as text and
 * turning the texts into names. After a read, these names are compared with the stored column
 * names, and the differences are repaired in the model. Slicers are carried over column by column,
 * while the reference renames for the whole workbook are collected first and applied in one call
 * at the end.
 */
#include "xlsx/table_header_cells.h"

#include <fmt/format.h>

#include "core/ascii.h"
#include "model/sheet_cells.h"
#include "model/table.h"
#include "numfmt/cell_display.h"
#include "tables/table_names.h"
#include "xlsx/table_writer.h"

namespace xlsx {

std::vector<std::string> header_cell_texts(const model::Workbook& wb, const model::Sheet& sheet,
                                           const model::Table& table) {
  std::vector<std::string> texts(table.range.cols());
  if (!table.header_row) return texts;
  const uint32_t row = table.range.start.row;
  // Counts from the left edge of the range, not of the sheet: with start column 3, i = 2 reads
  // column 5. Missing and empty cells keep the "" they were built with.
  for (size_t i = 0; i < texts.size(); ++i) {
    const uint32_t col = table.range.start.col + uint32_t(i);
    const core::Value* value = model::value_ref_at(sheet, row, col);
    if (value && value->is_text()) {
      texts[i] = std::string(value->as_text());
    } else if (value && !value->is_empty()) {
      texts[i] = numfmt::cell_text(wb, sheet, row, col);
    }
  }
  return texts;
}

std::vector<std::string> written_column_names(const model::Workbook& wb, const model::Sheet& sheet,
                                              const model::Table& table) {
  return table_header_names(table, header_cell_texts(wb, sheet, table));
}

void adopt_header_cell_names(model::Workbook& wb, package::NoticeList& notices) {
  std::vector<tables::ColumnRename> renames;
  for (size_t s = 0; s < wb.sheets.size(); ++s) {
    // Sheets without tables are passed over before make_sheet_mut, so no mutable sheet is asked
    // for where nothing can change.
    if (wb.sheets[s]->tables.empty()) continue;
    model::Sheet& sheet = model::make_sheet_mut(wb.sheets[s]);
    for (model::Table& table : sheet.tables) {
      if (!table.header_row) continue;
      const std::vector<std::string> names = written_column_names(wb, sheet, table);
      for (size_t k = 0; k < table.columns.size() && k < names.size(); ++k) {
        std::string& name = table.columns[k].name;
        if (name == names[k]) continue;
        notices.push(
            fmt::format("sheet \"{}\": table \"{}\": column \"{}\" takes the name \"{}\" of its header cell",
                        sheet.name, table.name, name, names[k]));
        // A change of ASCII case alone, "Total" to "total", still gives a notice and the new name,
        // but needs no reference rename.
        if (!core::ascii_iequals(name, names[k]))
          renames.push_back({table.name, name, s, table.range, names[k]});
        // `name` refers into the table itself, so the notice, the rename record and the slicer
        // step must all use the old name before the assignment below replaces it.
        tables::carry_slicers_to_column(sheet, table.name, name, names[k]);
        name = names[k];
      }
    }
  }
  tables::rename_table_columns(wb, renames);
}

}  // namespace xlsx
