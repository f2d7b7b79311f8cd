// Creating a PivotTable: its source (given, or what the selection stands
// in), its place (a new sheet or a given cell), its first fields and report.

#include <fmt/format.h>

#include <algorithm>

#include "core/ascii.h"
#include "core/ascii_case.h"
#include "core/text_space.h"
#include "engine/cmd/edit/selection_ops.h"
#include "engine/cmd/pivot/pivot_commands.h"
#include "engine/cmd/sheet/sheet_transactions.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/sheet.h"
#include "model/sheet_cells.h"
#include "model/sheet_regions.h"
#include "model/table.h"
#include "pivot/reference_texts.h"
#include "pivot/refresh.h"
#include "pivot/source_read.h"

namespace engine {

// Builds a new PivotTable from JSON parameters and puts its first report on a sheet.
// cmd_insert_pivot_table settles source, name and destination against the workbook as it stands,
// then a single run_edit adds the sheet if one is wanted, places the fields, stores the PivotTable
// and refreshes it. default_pivot_source supplies the source text, either from the parameters or
// from the table or cells around the selection. cmd_summarize_pivot finds a table and hands over
// to the same insertion with that table as its source.
Outcome<std::string> default_pivot_source(const Engine& engine, const nlohmann::json& params);

namespace {

constexpr size_t kMaxFieldListEntries = 512;
constexpr std::string_view kInsertPivot = "insert.pivotTable";

// The fallback key is tried when the first is missing or isn't a string, so {"source": null,
// "range": "A1:B5"} gives "A1:B5". An empty string under the first key does count as given.
std::optional<std::string> string_param(const nlohmann::json& params, std::string_view key,
                                        std::string_view fallback_key = {}) {
  if (!params.is_object()) return std::nullopt;
  auto it = params.find(std::string(key));
  if (it != params.end() && it->is_string()) return it->get<std::string>();
  if (!fallback_key.empty()) {
    it = params.find(std::string(fallback_key));
    if (it != params.end() && it->is_string()) return it->get<std::string>();
  }
  return std::nullopt;
}

// A lone string is taken as a list of one. An array gives at most its first kMaxFieldListEntries
// entries, unchecked here, and any other type gives an empty list.
std::vector<nlohmann::json> field_list_param(const nlohmann::json& params, std::string_view key) {
  std::vector<nlohmann::json> out;
  if (!params.is_object()) return out;
  auto it = params.find(std::string(key));
  if (it == params.end()) return out;
  if (it->is_string()) {
    out.push_back(*it);
  } else if (it->is_array()) {
    for (size_t i = 0; i < it->size() && i < kMaxFieldListEntries; ++i) out.push_back((*it)[i]);
  }
  return out;
}

// Matches whole plural words in any case: "Months" gives Months, while "month" gives None, which
// the caller reads as no grouping.
model::DateGroup date_group_word(std::string_view word) {
  const std::string w = core::ascii_to_lower(word);
  if (w == "years") return model::DateGroup::Years;
  if (w == "quarters") return model::DateGroup::Quarters;
  if (w == "months") return model::DateGroup::Months;
  if (w == "days") return model::DateGroup::Days;
  return model::DateGroup::None;
}

// Adds the entries to `table` in order and stops at the first error, leaving the earlier ones in
// place; the caller then drops the table. Success is a JSON null whose value isn't used.
Outcome<nlohmann::json> parse_pivot_fields(const pivot::PivotSource& source, model::PivotTable& table,
                                           const std::vector<nlohmann::json>& list, pivot::PivotArea area) {
  for (const nlohmann::json& entry : list) {
    if (entry.is_string()) {
      if (pivot::PivotEditStatus status =
              pivot::pivot_add_field_to_area(table, source, entry.get_ref<const std::string&>(), area,
                                             pivot::kDefaultFunc, std::nullopt, std::nullopt))
        return pivot_edit_error(kInsertPivot, std::move(*status));
      continue;
    }
    if (!entry.is_object())
      return invalid_params_error(kInsertPivot, "fields are names or {field, func?, name?}");
    auto field = entry.find("field");
    if (field == entry.end() || !field->is_string())
      return invalid_params_error(kInsertPivot, "a field object needs `field`");
    const std::string& text = field->get_ref<const std::string&>();
    // A word parse_pivot_func doesn't know leaves kDefaultFunc, the same as giving no function.
    uint8_t func = pivot::kDefaultFunc;
    if (auto f = entry.find("func"); f != entry.end() && f->is_string())
      func = pivot::parse_pivot_func(f->get_ref<const std::string&>());
    std::optional<std::string> caption;
    if (auto n = entry.find("name"); n != entry.end() && n->is_string()) caption = n->get<std::string>();
    if (pivot::PivotEditStatus status = pivot::pivot_add_field_to_area(
            table, source, text, area, func,
            caption ? std::optional<std::string_view>(*caption) : std::nullopt, std::nullopt))
      return pivot_edit_error(kInsertPivot, std::move(*status));
    auto g = entry.find("group");
    if (g == entry.end() || !g->is_string()) continue;
    const model::DateGroup group = date_group_word(g->get_ref<const std::string&>());
    // A grouping is an extra here: where it can't apply, the field stays as added and the loop
    // goes on without an error.
    if (group == model::DateGroup::None ||
        (area != pivot::PivotArea::Rows && area != pivot::PivotArea::Columns))
      continue;
    // Dates are grouped just for columns the source marks numeric. The size test guards the lookup
    // in case `numeric` is shorter than `names`.
    const auto column = core::position_ignore_case(source.names, text);
    if (!column || *column >= source.numeric.size() || !source.numeric[*column]) continue;
    // Looks for the entry just added by its source column, rows first, and stops at the first axis
    // that has it.
    for (std::vector<model::PivotField>* axis : {&table.rows, &table.columns}) {
      auto it = std::find_if(axis->begin(), axis->end(), [&](const model::PivotField& f) {
        return core::eq_ignore_ascii_case(f.source_col, text);
      });
      if (it != axis->end()) {
        it->date_group = group;
        break;
      }
    }
  }
  return nlohmann::json();
}

// Names are compared across the sheets of the whole workbook, ignoring ASCII case, so
// "pivottable1" clashes with "PivotTable1" on another sheet.
bool pivot_name_taken(const model::Workbook& wb, std::string_view name) {
  for (const model::SheetSlot& slot : wb.sheets)
    for (const model::PivotTable& p : slot->pivots)
      if (core::ascii_iequals(p.name, name)) return true;
  return false;
}

// Gives the lowest free number: with PivotTable1 and PivotTable3 present the result is
// PivotTable2. The loop ends because a workbook holds a finite number of names.
std::string default_pivot_name(const model::Workbook& wb) {
  for (uint64_t n = 1;; ++n) {
    std::string name = fmt::format("PivotTable{}", n);
    if (!pivot_name_taken(wb, name)) return name;
  }
}

// Takes the larger of the workbook's next object id and one past the largest PivotTable id. With
// PivotTables 3 and 7 and a next object id of 5 the result is 8. At UINT32_MAX the sum is held
// there instead of wrapping to 0.
uint32_t next_pivot_id(const model::Workbook& wb) {
  uint32_t largest = 0;
  bool any = false;
  for (const model::SheetSlot& slot : wb.sheets)
    for (const model::PivotTable& p : slot->pivots) {
      largest = std::max(largest, p.id);
      any = true;
    }
  const uint32_t after_pivots = !any ? 1 : largest == UINT32_MAX ? UINT32_MAX : largest + 1;
  return std::max(model::next_object_id(wb), after_pivots);
}

bool is_new_sheet_word(std::string_view destination) {
  return destination.empty() || core::ascii_iequals(destination, "new");
}

}  // namespace

// Tries in turn the given text, the table holding the active cell, a selection of several cells,
// and the region around the active cell. Blank given text counts as none. Ranges come back with
// their sheet's name, so they still mean the same cells once a new sheet has become the active
// one.
Outcome<std::string> default_pivot_source(const Engine& engine, const nlohmann::json& params) {
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  const model::Workbook& wb = *doc->workbook;
  const model::Sheet* active =
      wb.active_sheet < wb.sheets.size() ? wb.sheets[wb.active_sheet].get() : nullptr;
  if (std::optional<std::string> given = string_param(params, "source", "range")) {
    std::string_view text = core::trim_white_space(*given);
    if (!text.empty()) {
      while (!text.empty() && text.front() == '=') text.remove_prefix(1);
      // Text that names a sheet is kept as written, and so is any text when there is no active
      // sheet to qualify it with.
      if (text.find('!') != std::string_view::npos || !active) return std::string(text);
      std::string plain(text);
      // The dollar signs are dropped from a copy just for parsing. On a sheet called Data,
      // "=$A$1:D20" becomes the absolute range A1:D20 on Data; text that doesn't parse, such as a
      // table's name, is returned without the change.
      std::erase(plain, '$');
      if (const std::optional<core::RangeRef> range = core::parse_range_ref(plain))
        return pivot::absolute_qualified_range_text(active->name, *range);
      return std::string(text);
    }
  }
  if (!active) return no_workbook_error();
  const core::CellRef cell = doc->selection.active;
  // The table's name is returned instead of its present range, so the source refers to the table
  // itself.
  for (const model::Table& table : active->tables)
    if (cell.row >= table.range.start.row && cell.row <= table.range.end.row &&
        cell.col >= table.range.start.col && cell.col <= table.range.end.col)
      return table.name;
  core::RangeRef range;
  const std::vector<core::RangeRef>& ranges = doc->selection.ranges;
  // The last range of the selection is the one used, and a single cell isn't taken as a choice of
  // data. Cutting it to the used range keeps a selection of whole columns from running to the
  // sheet's end: A:D over data in A1:D50 gives A1:D50.
  if (!ranges.empty() && (ranges.back().rows() > 1 || ranges.back().cols() > 1)) {
    range = ranges.back();
    if (const std::optional<core::RangeRef> used = model::used_range(*active))
      if (const std::optional<core::RangeRef> cut = core::range_intersection(range, *used)) range = *cut;
  } else {
    range = model::current_region(*active, cell.row, cell.col);
  }
  // A lone empty cell means nothing was found around the active cell. A lone cell with content
  // passes here and is left to pivot_build_source to judge.
  if (range.rows() == 1 && range.cols() == 1 &&
      model::cell_value(*active, range.start.row, range.start.col).is_empty())
    return failed_error(
        "The reference isn't valid. Select a cell in a range with labeled columns, or pass `source`.");
  return pivot::absolute_qualified_range_text(active->name, range);
}

CommandResult cmd_insert_pivot_table(Engine& engine, const nlohmann::json& params) {
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  const model::Workbook& wb = *doc->workbook;
  const std::optional<std::string> destination_text = string_param(params, "destination", "location");
  const std::string destination(core::trim_white_space(destination_text.value_or("new")));
  const bool new_sheet = is_new_sheet_word(destination);
  // Tested before the edit because the edit sets skip_protection_check when it adds a sheet. A
  // destination on an existing sheet adds none, so the workbook's structure doesn't matter to it.
  if (wb.protected_structure && new_sheet)
    return failed_error("The workbook is protected and cannot be changed.");

  Outcome<std::string> source_text = default_pivot_source(engine, params);
  if (!source_text) return std::move(source_text).error();
  // Read before the edit, so a bad source fails with no sheet added. The result is also what the
  // field lists are checked against.
  core::Result<pivot::PivotSource> source =
      pivot::pivot_build_source(wb, source_text.value(), wb.active_sheet);
  if (!source) return failed_error(source.error());

  std::string name;
  // A missing or blank name gets the next default one; a given name must be free in the whole
  // workbook.
  if (std::optional<std::string> given = string_param(params, "name"))
    name = std::string(core::trim_white_space(*given));
  if (name.empty()) {
    name = default_pivot_name(wb);
  } else if (pivot_name_taken(wb, name)) {
    return failed_error("A PivotTable with that name already exists.");
  }
  const bool replace = replace_param(params);

  size_t sheet_index = wb.active_sheet;
  // Row 2, column 0, counted from zero, is A3. It is the place on a new sheet; a given destination
  // replaces it below.
  core::CellRef anchor{2, 0};
  if (!new_sheet) {
    const formula::SheetPrefixSplit split = formula::split_sheet_prefix(destination);
    if (split.sheet) {
      const std::optional<size_t> found = model::sheet_index_by_name(wb, *split.sheet);
      if (!found)
        return invalid_params_error_owned(kInsertPivot, fmt::format("no sheet named `{}`", *split.sheet));
      sheet_index = *found;
    }
    // A range is accepted and its first cell used: "Sheet2!$B$4:D9" gives B4 on Sheet2. Without a
    // sheet name the active sheet is meant.
    std::string plain(split.reference);
    std::erase(plain, '$');
    const std::optional<core::RangeRef> at = core::parse_range_ref(plain);
    if (!at) return invalid_params_error_owned(kInsertPivot, fmt::format("not a cell: `{}`", destination));
    anchor = at->start;
  }
  const std::vector<nlohmann::json> rows = field_list_param(params, "rows");
  const std::vector<nlohmann::json> columns = field_list_param(params, "columns");
  const std::vector<nlohmann::json> values = field_list_param(params, "values");
  const std::vector<nlohmann::json> filters = field_list_param(params, "filters");

  std::optional<size_t> made_sheet;
  // Taken before run_edit, because the edit changes the active sheet and this records the one
  // being left.
  const LeftSheet left = sheet_being_left(*doc);
  CommandResult result = run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    model::Workbook& work = ctx.workbook;
    const uint32_t id = next_pivot_id(work);
    size_t target_sheet = sheet_index;
    if (new_sheet) {
      // The new sheet goes in at the active sheet's index, pushing that sheet one place on, and
      // then becomes active. With sheet 1 active it gets index 1 and the old one moves to 2.
      target_sheet = std::min(work.active_sheet, work.sheets.size());
      insert_blank_sheet(work, target_sheet, model::unique_sheet_name(work));
      work.active_sheet = target_sheet;
      ctx.skip_protection_check = true;
      made_sheet = target_sheet;
    }
    model::PivotTable table = model::pivot_table_default();
    table.id = id;
    table.name = name;
    table.source = source_text.value();
    table.anchor = anchor;
    // The four lists fill the same table in this order, so a later entry is added to a table that
    // already holds the earlier ones.
    const std::pair<const std::vector<nlohmann::json>*, pivot::PivotArea> lists[] = {
        {&rows, pivot::PivotArea::Rows},
        {&columns, pivot::PivotArea::Columns},
        {&values, pivot::PivotArea::Values},
        {&filters, pivot::PivotArea::Filters}};
    for (const auto& [list, area] : lists) {
      Outcome<nlohmann::json> placed = parse_pivot_fields(*source, table, *list, area);
      if (!placed) return placed;
    }
    Outcome<model::Sheet*> sheet = sheet_mut_or_error(work, target_sheet);
    if (!sheet) return std::move(sheet).error();
    // The table is moved from here, so what follows uses its index in the list and the separate
    // `id`, `name` and `anchor`.
    sheet.value()->pivots.push_back(std::move(table));
    const size_t pivot_index = sheet.value()->pivots.size() - 1;
    pivot::RefreshRefusal why{};
    // The refresh finds the PivotTable by sheet and index, so it has to be stored first. `why`
    // tells pivot_refresh_error whether the caller could answer the failure by passing "replace".
    core::Result<core::RangeRef> rect = pivot::pivot_refresh(work, target_sheet, pivot_index, replace, &why);
    if (!rect) return pivot_refresh_error(rect.error(), why);
    ctx.selection = selection_at_cell(anchor.row, anchor.col);
    ctx.structure_changed = true;
    return nlohmann::json{{"anchor", core::cell_ref_text(anchor)},
                          {"fields", source->names},
                          {"id", id},
                          {"name", name},
                          {"range", core::range_ref_text(*rect)},
                          {"sheet", work.sheets[target_sheet]->name},
                          {"source", source_text.value()}};
  });
  // Runs just when the edit succeeded and added a sheet. The document is reached through the
  // engine again because `doc` points to a const one.
  if (result && made_sheet && engine.active < engine.documents.size())
    note_inserted_sheets(engine.documents[engine.active], left, *made_sheet);
  return result;
}

CommandResult cmd_summarize_pivot(Engine& engine, const nlohmann::json& params) {
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  const model::Workbook& wb = *doc->workbook;
  std::optional<std::string> table_name;
  if (std::optional<std::string> given = string_param(params, "table")) {
    // A given name that matches no table leaves table_name empty and ends in the error below; the
    // active cell isn't tried instead. The stored name is used, not the caller's spelling.
    if (auto found = model::find_table_by_name(wb, *given))
      table_name = wb.sheets[found->sheet]->tables[found->table].name;
  } else if (wb.active_sheet < wb.sheets.size()) {
    const core::CellRef cell = doc->selection.active;
    for (const model::Table& t : wb.sheets[wb.active_sheet]->tables)
      if (cell.row >= t.range.start.row && cell.row <= t.range.end.row && cell.col >= t.range.start.col &&
          cell.col <= t.range.end.col) {
        table_name = t.name;
        break;
      }
  }
  if (!table_name) return unavailable_error("table.summarizePivot", "select a cell in a table");
  // Setting "source" replaces any the caller passed and takes precedence over "range". The other
  // parameters, such as "destination" and the field lists, go through unchanged.
  nlohmann::json forwarded = params_with(params, "source", *table_name);
  forwarded.erase("table");
  return cmd_insert_pivot_table(engine, forwarded);
}

}  // namespace engine
