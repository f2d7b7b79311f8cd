// Turning a range into a table: the range, the refusals, the header row that
// may have to be made, the column names and the new table record.

#include <fmt/format.h>

#include <map>
#include <set>

#include "core/ascii.h"
#include "engine/cmd/insert/chart_source.h"
#include "engine/cmd/sheet/line_edits.h"
#include "engine/cmd/table/table_commands.h"
#include "engine/cmd/table/table_lookup.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/cell_walk.h"
#include "model/sheet_cells.h"
#include "model/table.h"
#include "tables/table_headers.h"

namespace engine {

namespace {

constexpr uint64_t kMaxTableCells = 50'000'000;
constexpr std::string_view kDefaultTableStyle = "TableStyleMedium2";

// Column spans include both ends, so B:D and D:F share a column. Rows play no part.
bool shares_columns(const core::RangeRef& a, const core::RangeRef& b) {
  return a.start.col <= b.end.col && b.start.col <= a.end.col;
}

// Walks the formula cells of the whole sheet, since an array can reach into the range from a
// formula cell outside it. A one-cell array does not count.
bool overlaps_multi_cell_array(const model::Sheet& sheet, const core::RangeRef& range) {
  bool overlaps = false;
  model::for_each_formula_cell(sheet.cells, [&](const model::CellCursor& cur) {
    const model::Formula* f = cur.cell().formula();
    if (!f || !f->array() || f->array()->rows() * f->array()->cols() <= 1) return;
    if (core::range_intersection(*f->array(), range)) overlaps = true;
  });
  return overlaps;
}

// Table names and defined names must not collide, so both are searched across the workbook.
bool name_taken(const model::Workbook& wb, std::string_view name) {
  if (model::find_table_by_name(wb, name)) return true;
  for (const model::DefinedName& n : *wb.names)
    if (core::ascii_iequals(n.name, name)) return true;
  return false;
}

// What cmd_insert_table settles before the edit starts. `range` is the range as requested: when
// `header` is false it does not yet include the row to be inserted.
struct InsertTablePlan {
  size_t sheet = 0;
  core::RangeRef range;
  bool header = true;
  std::string name;
  std::string style;
  uint32_t id = 0;
};

// Relies on cmd_insert_table having ruled out overlaps and bad names. The order matters: the
// header row is inserted first, then the headings are read and made unique, and the table record
// is added last with the final range.
Outcome<nlohmann::json> run_edit_insert_table(EditContext& ctx, const InsertTablePlan& plan) {
  Outcome<model::Sheet*> target = sheet_mut_or_error(ctx.workbook, plan.sheet);
  if (!target) return std::move(target).error();
  core::RangeRef range = plan.range;

  if (!plan.header) {
    // The loop only asks whether there is any cell. The insertion moves these columns down by one
    // row, so the sheet's last row is the only one that could be pushed off.
    for (const model::CellEntry e : model::cells_in_range(
             target.value()->cells,
             core::RangeRef{{core::kLastRow, range.start.col}, {core::kLastRow, range.end.col}})) {
      (void)e;
      return failed_error(
          "To prevent possible loss of data, cells can't be pushed off the end of the worksheet.");
    }
    // The header row is a row of cells inserted above the data, so whatever
    // refers to the data follows it down.
    const core::RangeRef header_row{range.start, {range.start.row, range.end.col}};
    Outcome<nlohmann::json> inserted = insert_cells_body(ctx, plan.sheet, false, header_row);
    if (!inserted) return std::move(inserted).error();
    // The insertion edits the same workbook, so the sheet pointer is fetched again instead of
    // reusing the earlier one.
    target = sheet_mut_or_error(ctx.workbook, plan.sheet);
    if (!target) return std::move(target).error();
  }
  model::Sheet& sheet = *target.value();
  if (!plan.header) {
    for (uint32_t c = range.start.col; c <= range.end.col; ++c)
      model::set_cell_value(sheet, range.start.row, c,
                            core::Value::text(fmt::format("Column{}", c - range.start.col + 1)));
    // Data in rows 5 to 9 now sits in 6 to 10 under a header in row 5, so the table covers 5 to
    // 10. At the sheet's end the clamp drops only a row already found to be empty.
    range.end.row = std::min(range.end.row + 1, core::kLastRow);
    ctx.structure_changed = true;
  }

  const std::vector<std::string> texts =
      tables::header_row_texts(sheet, range.start.row, range.start.col, range.end.col);
  // The next number to try for each lowercase heading, so that many equal headings do not each
  // count up from 2 again.
  std::map<std::string, uint64_t> next_suffix;
  std::set<std::string> given;
  std::vector<model::TableColumn> columns;
  columns.reserve(texts.size());
  for (size_t k = 0; k < texts.size(); ++k) {
    std::string base = texts[k].empty() ? fmt::format("Column{}", k + 1) : texts[k];
    const std::string base_key = core::ascii_to_lower(base);
    auto found = next_suffix.find(base_key);
    uint64_t n = found == next_suffix.end() ? 2 : found->second;
    std::string candidate = base;
    // The headings "Qty", "qty", "Qty2" become "Qty", "qty2", "Qty22": the second takes the name
    // the third came with, so the third gets a number of its own.
    while (given.contains(core::ascii_to_lower(candidate))) {
      candidate = base + std::to_string(n);
      ++n;
    }
    next_suffix[base_key] = n;
    given.insert(core::ascii_to_lower(candidate));
    const uint32_t col = range.start.col + uint32_t(k);
    // The final name goes back into the cell so that the header cell and the column record agree.
    // A heading that was a number becomes text.
    model::set_cell_value(sheet, range.start.row, col, core::Value::text(candidate));
    ctx.record_changed(plan.sheet, range.start.row, col);
    model::TableColumn column;
    column.name = std::move(candidate);
    columns.push_back(std::move(column));
  }

  model::Table table;
  table.id = plan.id;
  table.name = plan.name;
  table.range = range;
  table.header_row = true;
  table.totals_row = false;
  table.columns = std::move(columns);
  table.style = plan.style;
  table.banded_rows = true;
  table.filter_button = true;
  sheet.tables.push_back(std::move(table));
  ctx.structure_changed = true;
  return nlohmann::json{{"range", core::range_ref_text(range)}, {"table", plan.name}};
}

}  // namespace

// One number in the first row is enough to answer false, and cmd_insert_table then has a header
// row inserted above the data unless told otherwise.
bool guess_header_row(const model::Sheet& sheet, const core::RangeRef& range) {
  if (range.rows() < 2) return false;
  for (uint32_t c = range.start.col; c <= range.end.col; ++c)
    if (!model::cell_value(sheet, range.start.row, c).is_text()) return false;
  return true;
}

// Fills gaps: with Table1 and Table3 in use the answer is Table2.
std::string default_table_name(const model::Workbook& wb) {
  for (uint64_t n = 1;; ++n) {
    std::string name = fmt::format("Table{}", n);
    if (!model::find_table_by_name(wb, name)) return name;
  }
}

// Makes its checks on the unedited workbook, so a refusal here returns before run_edit is called.
CommandResult cmd_insert_table(Engine& engine, const nlohmann::json& params) {
  Outcome<core::RangeRef> source = chart_source_range(engine, params);
  if (!source) return std::move(source).error();
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  const model::Workbook& wb = *doc->workbook;
  Outcome<size_t> sheet_index = resolve_sheet_param(engine, params);
  if (!sheet_index) return std::move(sheet_index).error();
  const model::Sheet* sheet = model::sheet_at(wb, sheet_index.value());
  if (!sheet) return failed_error("no such sheet");

  InsertTablePlan plan;
  plan.sheet = sheet_index.value();
  plan.range = source.value();
  for (const model::Table& t : sheet->tables)
    if (core::range_intersection(t.range, plan.range))
      return failed_error("A table can't overlap another table.");
  if (overlaps_multi_cell_array(*sheet, plan.range))
    return failed_error("Multi-cell array formulas aren't allowed in tables.");
  // The limit itself is allowed: 1,000,000 rows by 50 columns passes, 51 columns do not.
  if (plan.range.rows() * plan.range.cols() > kMaxTableCells)
    return invalid_params_error("insert.table", "range too large");

  // An explicit `header` wins over the guess. value_or computes the guess in either case, which
  // reads the first row, so the size check comes first.
  plan.header = params_bool(params, "header").value_or(guess_header_row(*sheet, plan.range));
  if (const std::optional<std::string_view> name = params_str(params, "name"))
    plan.name = std::string(*name);
  else
    plan.name = default_table_name(wb);
  if (!table_name_check(plan.name)) return failed_error("The name that you entered is not valid.");
  if (name_taken(wb, plan.name)) return failed_error("The name entered already exists. Enter a unique name.");
  if (!plan.header) {
    // Overlapping tables were refused above, so one that ends at or below the start row and shares
    // a column lies wholly below the range. For B2:D5, a table at D10:F12 is refused and one at
    // F10:H12 is not.
    for (const model::Table& t : sheet->tables)
      if (t.range.end.row >= plan.range.start.row && shares_columns(t.range, plan.range))
        return failed_error(
            "This operation isn't allowed: it would shift cells in a table on your worksheet.");
  }
  plan.style = std::string(params_str(params, "style").value_or(kDefaultTableStyle));
  plan.id = model::next_object_id(wb);
  return run_edit(engine, [&](EditContext& ctx) { return run_edit_insert_table(ctx, plan); });
}

}  // namespace engine
