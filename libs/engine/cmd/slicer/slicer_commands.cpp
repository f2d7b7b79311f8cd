/*
 * Handles the commands that insert, toggle, clear and delete table slicers, and defines how they
 * are registered. A handler first checks its parameters against the active document without
 * changing it, then makes the change inside run_edit. Toggling and clearing store the new
 * selection in the slicer and then call refilter, which applies it to the sheet's filter. A slicer
 * without a selection shows every item, which is a different state from one with a list of chosen
 * values.
 */
#include "engine/cmd/slicer/slicer_commands.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ascii.h"
#include "datatools/slicer_filter.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/list_pruning.h"
#include "tables/slicer_items.h"

namespace engine {
namespace {

constexpr uint32_t kMaxSlicerColumns = 10;
constexpr float kMinSlicerSide = 60;
constexpr float kMaxSlicerSide = 10'000;
constexpr std::string_view kFilterElsewhere =
    "The sheet's filter covers another range than the slicer's table; clear that filter first.";

// The index reaches the slicer in its sheet's list, and the id is what the filter and delete
// functions take. Both come from one lookup, so they name the same slicer.
struct FoundSlicer {
  size_t index = 0;
  uint32_t id = 0;
};

// A missing or non-numeric value gives the fallback, while a number out of range is pulled to the
// nearest limit: 5 becomes 60 and 20000 becomes 10000.
float slicer_side(const nlohmann::json& params, std::string_view key, float fallback) {
  auto it = params.is_object() ? params.find(key) : params.end();
  if (it == params.end() || !it->is_number()) return fallback;
  const double v = it->get<double>();
  return float(std::clamp(v, double(kMinSlicerSide), double(kMaxSlicerSide)));
}

// The slicer a command addresses on the active sheet: by `slicer` id, else
// the one inserted last.
Outcome<FoundSlicer> find_slicer_param(const Engine& engine, const nlohmann::json& params) {
  const Document* doc = active_document_or_null(engine);
  if (!doc) return no_workbook_error();
  const model::Sheet* sheet = model::sheet_at(*doc->workbook, doc->workbook->active_sheet);
  if (!sheet || sheet->slicers.empty()) return invalid_params_error("slicer", "no slicer on this sheet");
  if (std::optional<uint32_t> id = params_u32(params, "slicer")) {
    for (size_t i = 0; i < sheet->slicers.size(); ++i)
      if (sheet->slicers[i].id == *id) return FoundSlicer{i, *id};
    // An id that matches nothing is an error; it does not fall back to the slicer inserted last.
    return invalid_params_error("slicer", "no slicer on this sheet");
  }
  return FoundSlicer{sheet->slicers.size() - 1, sheet->slicers.back().id};
}

// The selection after clicking `value` (an item the slicer shows).
std::optional<std::vector<std::string>> toggled_selection(
    const std::optional<std::vector<std::string>>& selected, const std::vector<std::string>& items,
    const std::string& value, bool multi) {
  auto same = [&](const std::string& s) { return core::ascii_iequals(s, value); };
  if (!multi) {
    // Clicking the one selected item again clears the selection, so a second click undoes the
    // first.
    if (selected && selected->size() == 1 && same(selected->front())) return std::nullopt;
    return std::vector<std::string>{value};
  }
  // Without a selection each item counts as chosen, so the first click takes one away. With East,
  // West and North, clicking West leaves East and North; clicking it again brings back three
  // values, which is reported as no selection.
  std::vector<std::string> next = selected ? *selected : items;
  if (auto it = std::find_if(next.begin(), next.end(), same); it != next.end())
    next.erase(it);
  else
    next.push_back(value);
  // The sizes are compared as well, because a stored selection may hold values that are no longer
  // among the items.
  const bool every_item =
      next.size() == items.size() && std::all_of(items.begin(), items.end(), [&](const auto& item) {
        return std::any_of(next.begin(), next.end(),
                           [&](const std::string& e) { return core::ascii_iequals(e, item); });
      });
  if (every_item) return std::nullopt;
  return next;
}

// Applies the slicer's selection to the sheet inside a transaction.
Outcome<nlohmann::json> refilter(EditContext& ctx, uint32_t id) {
  const size_t sheet = ctx.workbook.active_sheet;
  // The filter function is given just the slicer's id, so the caller must have stored the new
  // selection in the workbook already. When the sheet's filter covers another range, the error
  // fails the transaction and the selection change is dropped with it.
  switch (datatools::apply_slicer_filter(ctx.workbook, sheet, id)) {
    case datatools::SlicerFilterOutcome::FilterElsewhere:
      return failed_error(std::string(kFilterElsewhere));
    case datatools::SlicerFilterOutcome::Applied:
    case datatools::SlicerFilterOutcome::NothingToFilter:
      break;
  }
  ctx.structure_changed = true;
  return nlohmann::json();
}

const model::Table* table_at_cell(const model::Sheet& sheet, core::CellRef cell) {
  for (const model::Table& t : sheet.tables)
    if (t.range.contains(cell)) return &t;
  return nullptr;
}

}  // namespace

CommandResult cmd_insert_slicer(Engine& engine, const nlohmann::json& params) {
  constexpr std::string_view kId = "insert.slicer";
  const Document* doc = active_document_or_null(engine);
  if (!doc) return no_workbook_error();
  Outcome<size_t> sheet_index = resolve_sheet_param(engine, params);
  if (!sheet_index) return std::move(sheet_index).error();
  const model::Workbook& wb = *doc->workbook;
  const model::Sheet* sheet = model::sheet_at(wb, sheet_index.value());
  if (!sheet) return failed_error("no such sheet");

  const model::Table* table = nullptr;
  if (std::optional<std::string_view> name = params_str(params, "table")) {
    for (const model::Table& t : sheet->tables)
      if (core::ascii_iequals(t.name, *name)) {
        table = &t;
        break;
      }
  } else {
    table = table_at_cell(*sheet, doc->selection.active);
  }
  if (!table) return failed_error("Select a cell inside a table first, or pass `table`.");

  size_t column = 0;
  if (std::optional<std::string_view> name = params_str(params, "column")) {
    std::optional<size_t> index = model::table_column_index(*table, *name);
    if (!index) return invalid_params_error_owned(kId, fmt::format("table has no column `{}`", *name));
    column = *index;
  } else {
    if (table->columns.empty()) return invalid_params_error(kId, "the table has no columns");
    // The active cell's column picks the table column if it lies within the table's width, else
    // the first column is used. For a three-column table starting at column 2, active column 3
    // gives 1, while 6 gives 4, which is too far, so 0 stays. Testing the start first keeps the
    // unsigned subtraction from wrapping.
    const uint32_t active = doc->selection.active.col;
    if (active >= table->range.start.col && active - table->range.start.col < table->columns.size())
      column = active - table->range.start.col;
  }

  Outcome<std::optional<core::CellRef>> at = parse_cell_param_active(engine, params, "at");
  if (!at) return std::move(at).error();
  // The default place is level with the table's top row, with one free column between: a table
  // ending at column 5 puts the slicer at column 7. Near the sheet's edge the column stops at the
  // last one.
  const core::CellRef anchor_cell = at.value().value_or(
      core::CellRef{table->range.start.row, std::min<uint32_t>(table->range.end.col + 2, core::kLastCol)});

  uint32_t columns = params_u32(params, "columns").value_or(1);
  // A count of 0 becomes 1 and 25 becomes 10; neither is an error.
  columns = std::clamp<uint32_t>(columns, 1, kMaxSlicerColumns);

  model::Slicer slicer;
  slicer.id = model::next_object_id(wb);
  // The slicer holds its table and column by name, not by pointer or position, so a table rename
  // has to update it as well.
  slicer.table = table->name;
  slicer.column = table->columns[column].name;
  slicer.caption = slicer.column;
  slicer.anchor = {anchor_cell,
                   4,
                   4,
                   slicer_side(params, "width", 168),
                   slicer_side(params, "height", 200),
                   model::AnchorMode::MoveOnly};
  slicer.columns = columns;
  const size_t target = sheet_index.value();
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    Outcome<model::Sheet*> writable = sheet_mut_or_error(ctx.workbook, target);
    if (!writable) return std::move(writable).error();
    writable.value()->slicers.push_back(slicer);
    return nlohmann::json{{"slicer", slicer.id}};
  });
}

CommandResult cmd_slicer_toggle(Engine& engine, const nlohmann::json& params) {
  constexpr std::string_view kId = "slicer.toggle";
  Outcome<FoundSlicer> found = find_slicer_param(engine, params);
  if (!found) return std::move(found).error();
  std::optional<std::string_view> value_text = params_str(params, "value");
  if (!value_text) return invalid_params_error(kId, "missing `value`");
  const std::string value(*value_text);
  const bool multi = params_bool(params, "multi").value_or(false);

  const model::Workbook& wb = *active_document_or_null(engine)->workbook;
  // The sheet and index need no check here, because find_slicer_param has just found the slicer
  // there.
  const model::Slicer& slicer = wb.sheets[wb.active_sheet]->slicers[found.value().index];
  const std::vector<std::string> items =
      tables::slicer_item_values(wb, wb.active_sheet, slicer.table, slicer.column);
  // A value outside the items must stop here: toggled_selection would otherwise add it to the
  // selection.
  if (std::none_of(items.begin(), items.end(),
                   [&](const std::string& i) { return core::ascii_iequals(i, value); }))
    return invalid_params_error(kId, "value is not in the column");
  std::optional<std::vector<std::string>> next = toggled_selection(slicer.selected, items, value, multi);

  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    Outcome<model::Sheet*> sheet = sheet_mut_or_error(ctx.workbook, ctx.workbook.active_sheet);
    if (!sheet) return std::move(sheet).error();
    // The index was found before the transaction began, so it is checked again against the sheet
    // being edited.
    if (found.value().index >= sheet.value()->slicers.size()) return invalid_params_error(kId, "no slicer");
    sheet.value()->slicers[found.value().index].selected = std::move(next);
    return refilter(ctx, found.value().id);
  });
}

CommandResult cmd_slicer_select_all(Engine& engine, const nlohmann::json& params) {
  Outcome<FoundSlicer> found = find_slicer_param(engine, params);
  if (!found) return std::move(found).error();
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    Outcome<model::Sheet*> sheet = sheet_mut_or_error(ctx.workbook, ctx.workbook.active_sheet);
    if (!sheet) return std::move(sheet).error();
    if (found.value().index >= sheet.value()->slicers.size())
      return invalid_params_error("slicer", "no slicer on this sheet");
    // No selection means every item is shown; refilter then brings the sheet's filter into line.
    sheet.value()->slicers[found.value().index].selected.reset();
    return refilter(ctx, found.value().id);
  });
}

CommandResult cmd_slicer_delete(Engine& engine, const nlohmann::json& params) {
  Outcome<FoundSlicer> found = find_slicer_param(engine, params);
  if (!found) return std::move(found).error();
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    // An id that no longer exists changes nothing and is not reported as an error.
    delete_slicer(ctx.workbook, ctx.workbook.active_sheet, found.value().id);
    ctx.structure_changed = true;
    return nlohmann::json();
  });
}

// The lookup reads the sheet through a const pointer, and mutable access is taken only once the
// slicer is found. An unknown sheet or id therefore leaves the workbook untouched.
void delete_slicer(model::Workbook& wb, size_t sheet_index, uint32_t id) {
  const model::Sheet* sheet = model::sheet_at(wb, sheet_index);
  if (!sheet) return;
  auto it = std::find_if(sheet->slicers.begin(), sheet->slicers.end(),
                         [id](const model::Slicer& s) { return s.id == id; });
  if (it == sheet->slicers.end()) return;
  // A copy is needed because the removal below invalidates `it`, while the criterion is removed
  // afterwards using the slicer's own data.
  const model::Slicer slicer = *it;
  model::remove_slicer_by_id(model::make_sheet_mut(wb.sheets[sheet_index]).slicers, id);
  datatools::remove_slicer_criterion(wb, sheet_index, slicer);
}

namespace commands {

// Two commands share this list, so a change here affects both. Width and height have no default
// value here; the handler falls back to 168 and 200.
constexpr ParamDef kInsertSlicerParams[] = {
    {.name = "table", .type = ParamType::TextOnly},
    {.name = "column", .type = ParamType::TextOnly},
    {.name = "columns", .type = ParamType::Count, .default_value = "1"},
    {.name = "at", .type = ParamType::TextOnly},
    {.name = "width", .type = ParamType::Finite},
    {.name = "height", .type = ParamType::Finite},
    {.name = "sheet", .type = ParamType::Sheet},
};
const CommandDef kInsertSlicer = {
    .id = "insert.slicer",
    .label = "Slicer",
    .ribbon = {"Insert", "Filters"},
    .doc = R"~({table?, column?: "Region", columns?: 1, at?: "H2", width?, height?})~",
    .params = kInsertSlicerParams,
    .journal = true,
    .undo = true,
    .edits_objects = true,
    .handler = cmd_insert_slicer,
};

// Runs the same handler as insert.slicer and differs in its id, label, ribbon place and doc text.
const CommandDef kTableInsertSlicer = {
    .id = "table.insertSlicer",
    .label = "Insert Slicer",
    .ribbon = {"Table", "Tools"},
    .doc = R"~({table?, column?: "Region", columns?: 1, at?, width?, height?})~",
    .params = kInsertSlicerParams,
    .journal = true,
    .undo = true,
    .edits_objects = true,
    .handler = cmd_insert_slicer,
};

// The default for `multi` repeats the handler's own fallback, so the two should change together.
constexpr ParamDef kSlicerToggleParams[] = {
    {.name = "slicer", .type = ParamType::Count},
    {.name = "value", .type = ParamType::TextOnly, .required = true},
    {.name = "multi", .type = ParamType::Flag, .default_value = "false"},
};
const CommandDef kSlicerToggle = {
    .id = "slicer.toggle",
    .label = "Toggle Slicer Value",
    .doc = R"~({slicer?: id, value: "East", multi?: false})~",
    .params = kSlicerToggleParams,
    .journal = true,
    .undo = true,
    .handler = cmd_slicer_toggle,
};

// Shared by the select-all, clear and delete commands; without `slicer` they act on the last
// slicer of the active sheet.
constexpr ParamDef kSlicerSelectAllParams[] = {
    {.name = "slicer", .type = ParamType::Count},
};
const CommandDef kSlicerSelectAll = {
    .id = "slicer.selectAll",
    .label = "Clear Slicer Filter",
    .doc = R"~({slicer?: id})~",
    .params = kSlicerSelectAllParams,
    .journal = true,
    .undo = true,
    .handler = cmd_slicer_select_all,
};

// A second id for the same action: handler, label and parameters match slicer.selectAll.
const CommandDef kSlicerClear = {
    .id = "slicer.clear",
    .label = "Clear Slicer Filter",
    .doc = R"~({slicer?: id})~",
    .params = kSlicerSelectAllParams,
    .journal = true,
    .undo = true,
    .handler = cmd_slicer_select_all,
};

// Marked as editing objects, like the insert commands and unlike toggle and clear, because it
// changes the sheet's list of slicers.
const CommandDef kSlicerDelete = {
    .id = "slicer.delete",
    .label = "Delete Slicer",
    .doc = R"~({slicer?: id})~",
    .params = kSlicerSelectAllParams,
    .journal = true,
    .undo = true,
    .edits_objects = true,
    .handler = cmd_slicer_delete,
};

}  // namespace commands

}  // namespace engine
