/*
 * Carries a slicer's selection into the sheet's AutoFilter as a list of allowed values on one
 * column. A slicer names its table and column by text, so both functions that change the workbook
 * first resolve those names to a sheet column, then get a writable sheet, clear older criteria on
 * that column and run apply_autofilter. Criteria may sit both in the table's own filter and in the
 * sheet's AutoFilter, each keyed by an offset from its own range's first column, so both places
 * are cleared.
 */
#include "datatools/slicer_filter.h"

#include <algorithm>

#include "core/ascii.h"
#include "datatools/autofilter.h"
#include "model/table.h"

namespace datatools {
namespace {

// The pointer leads into `sheet.tables`, so it holds only while that vector stays as it is.
const model::Table* slicer_table(const model::Sheet& sheet, const model::Slicer& slicer) {
  for (const model::Table& t : sheet.tables)
    if (core::ascii_iequals(t.name, slicer.table)) return &t;
  return nullptr;
}

// Criteria are keyed from the filter's first column, not the sheet's: with a filter starting at
// column 3, sheet column 5 has offset 2.
uint32_t criterion_offset(const model::AutoFilter& filter, uint32_t column) {
  return column > filter.range.start.col ? column - filter.range.start.col : 0;
}

void drop_column_criteria(std::vector<model::ColumnFilter>& criteria, uint32_t offset) {
  std::erase_if(criteria, [offset](const model::ColumnFilter& c) { return c.first == offset; });
}

// The slicer decides what its column shows: a criterion the table itself
// holds on that column (as a file read back gives it) goes.
void drop_table_criteria(model::Sheet& sheet, std::string_view table, uint32_t column) {
  for (model::Table& t : sheet.tables)
    if (core::ascii_iequals(t.name, table) && column >= t.range.start.col)
      drop_column_criteria(t.filter, column - t.range.start.col);
}

}  // namespace

std::optional<uint32_t> slicer_sheet_column(const model::Sheet& sheet, const model::Slicer& slicer) {
  const model::Table* table = slicer_table(sheet, slicer);
  if (!table) return std::nullopt;
  const std::optional<size_t> index = model::table_column_index(*table, slicer.column);
  if (!index) return std::nullopt;
  return table->range.start.col + uint32_t(*index);
}

bool autofilter_covers_slicer(const model::Sheet& sheet, const model::Slicer& slicer) {
  // Without an AutoFilter nothing stands in the way, as apply_slicer_filter can then make one over
  // the table.
  if (!sheet.autofilter) return true;
  const model::Table* table = slicer_table(sheet, slicer);
  const std::optional<uint32_t> column = slicer_sheet_column(sheet, slicer);
  if (!table || !column) return true;
  const core::RangeRef& range = sheet.autofilter->range;
  // The first rows must match exactly, while the filter may run on below the table: for a table at
  // rows 4 to 20, a filter over rows 4 to 25 passes and one over rows 5 to 20 does not.
  return range.start.col <= *column && *column <= range.end.col &&
         range.start.row == table->range.start.row &&
         range.end.row >= model::table_filter_range(*table).end.row;
}

SlicerFilterOutcome apply_slicer_filter(model::Workbook& wb, size_t sheet_index, uint32_t slicer_id) {
  if (sheet_index >= wb.sheets.size()) return SlicerFilterOutcome::NothingToFilter;
  const model::Sheet& current = *wb.sheets[sheet_index];
  auto found = std::find_if(current.slicers.begin(), current.slicers.end(),
                            [slicer_id](const model::Slicer& s) { return s.id == slicer_id; });
  if (found == current.slicers.end()) return SlicerFilterOutcome::NothingToFilter;
  const model::Slicer& slicer = *found;
  const model::Table* table = slicer_table(current, slicer);
  const std::optional<uint32_t> column = slicer_sheet_column(current, slicer);
  if (!table || !column) return SlicerFilterOutcome::NothingToFilter;
  if (!autofilter_covers_slicer(current, slicer)) return SlicerFilterOutcome::FilterElsewhere;

  // The index, selection and name are taken out before make_sheet_mut, so that nothing below reads
  // through `table`, `slicer` or `current`, which refer to the sheet as it was before that call.
  const size_t table_index = size_t(table - current.tables.data());
  const std::optional<std::vector<std::string>> selected = slicer.selected;
  const std::string table_name = slicer.table;
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[sheet_index]);
  drop_table_criteria(sheet, table_name, *column);
  if (!sheet.autofilter) give_table_autofilter(sheet, table_index);
  model::AutoFilter& filter = *sheet.autofilter;
  const uint32_t offset = criterion_offset(filter, *column);
  drop_column_criteria(filter.criteria, offset);
  // A missing selection adds no criterion, whereas a selection that is present but empty still
  // adds one, with no values in it.
  if (selected)
    filter.criteria.emplace_back(offset,
                                 model::FilterCriterion{model::FilterCriterion::Values{*selected, false}});
  apply_autofilter(wb, sheet_index);
  return SlicerFilterOutcome::Applied;
}

void remove_slicer_criterion(model::Workbook& wb, size_t sheet_index, const model::Slicer& slicer) {
  if (sheet_index >= wb.sheets.size()) return;
  const model::Sheet& current = *wb.sheets[sheet_index];
  const std::optional<uint32_t> column = slicer_sheet_column(current, slicer);
  if (column) {
    const std::string table_name = slicer.table;
    model::Sheet& sheet = model::make_sheet_mut(wb.sheets[sheet_index]);
    drop_table_criteria(sheet, table_name, *column);
    // Unlike apply_slicer_filter, this makes no AutoFilter where the sheet has none.
    if (sheet.autofilter)
      drop_column_criteria(sheet.autofilter->criteria, criterion_offset(*sheet.autofilter, *column));
  }
  apply_autofilter(wb, sheet_index);
}

}  // namespace datatools
