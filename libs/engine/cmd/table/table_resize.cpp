// Giving a table a new range: the header row stays where it is, the columns
// are rebuilt from the new range's headers, and the range may not reach into
// another table.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/ascii.h"
#include "engine/cmd/table/table_commands.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "tables/table_headers.h"
#include "tables/table_resize.h"

namespace engine {
namespace {

constexpr std::string_view kResizeId = "table.resize";

// Both ends are inclusive, so touching counts: 2..4 and 4..6 overlap, 2..4 and 5..6 do not.
bool spans_overlap(uint32_t a_first, uint32_t a_last, uint32_t b_first, uint32_t b_last) {
  return a_last >= b_first && b_last >= a_first;
}

// Cells are shared only when rows and columns both overlap. A1:B5 and D1:E5 have the same rows but
// no common column.
bool ranges_meet(const core::RangeRef& a, const core::RangeRef& b) {
  return spans_overlap(a.start.row, a.end.row, b.start.row, b.end.row) &&
         spans_overlap(a.start.col, a.end.col, b.start.col, b.end.col);
}

// Searches just the sheet it is given, so the name of a table on another sheet finds nothing. A
// given name settles the matter: if it fails, the active cell is not tried.
std::optional<size_t> resize_target(const model::Sheet& sheet, const nlohmann::json& params,
                                    core::CellRef active) {
  if (std::optional<std::string_view> name = params_str(params, "table")) {
    for (size_t i = 0; i < sheet.tables.size(); ++i)
      if (core::ascii_iequals(sheet.tables[i].name, *name)) return i;
    return std::nullopt;
  }
  for (size_t i = 0; i < sheet.tables.size(); ++i)
    if (sheet.tables[i].range.contains(active)) return i;
  return std::nullopt;
}

}  // namespace

CommandResult cmd_table_resize(Engine& engine, const nlohmann::json& params) {
  const std::optional<std::string_view> range_text = params_str(params, "range");
  // Absent text and text that does not parse both leave `range` empty and share one error.
  const std::optional<core::RangeRef> range = range_text ? core::parse_range_ref(*range_text) : std::nullopt;
  if (!range) return invalid_params_error(kResizeId, "missing `range`");
  Outcome<Document*> doc = active_document(engine);
  if (!doc) return std::move(doc).error();
  const model::Workbook& book = *doc.value()->workbook;
  const size_t sheet_index = book.active_sheet;
  const model::Sheet* published = model::sheet_at(book, sheet_index);
  if (!published) return no_workbook_error();
  const std::optional<size_t> target = resize_target(*published, params, doc.value()->selection.active);
  if (!target) return invalid_params_error(kResizeId, "select a cell in a table");
  // Only indices go into the edit, which fetches its own writable sheet; `published` belongs to
  // the workbook as it stood before.
  const size_t table_index = *target;

  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    Outcome<model::Sheet*> writable = sheet_mut_or_error(ctx.workbook, sheet_index);
    if (!writable) return std::move(writable).error();
    model::Sheet& sheet = *writable.value();
    // Read from the new range's top row; the texts are used only once the check below has shown
    // that this is the table's header row.
    const std::vector<std::string> headers =
        tables::header_row_texts(sheet, range->start.row, range->start.col, range->end.col);
    const core::RangeRef old = sheet.tables[table_index].range;
    // With a table at B2:D10, B2:F20 passes, B3:D10 fails on the row and F2:H10 on the columns.
    // Rows need no overlap test, as both ranges hold the header row.
    if (range->start.row != old.start.row ||
        !spans_overlap(old.start.col, old.end.col, range->start.col, range->end.col))
      return failed_error(
          "The headers must remain in the same row, and the resulting table range must overlap the original "
          "table range.");
    // Two tables sharing cells would each claim the other's rows and headers.
    for (size_t i = 0; i < sheet.tables.size(); ++i)
      if (i != table_index && ranges_meet(sheet.tables[i].range, *range))
        return failed_error("A table can't overlap another table.");
    model::Table& table = sheet.tables[table_index];
    // Each refusal comes before this point, so a rejected resize leaves columns and range as they
    // were. The columns are rebuilt while `table` still holds its old range.
    table.columns = tables::resized_table_columns(table, headers);
    table.range = *range;
    ctx.structure_changed = true;
    return nlohmann::json(nullptr);
  });
}

}  // namespace engine
