/*
 * Switches filters on and off, sets the criterion of one column, clears the criteria and applies
 * them again. The sheet holds one AutoFilter with a range and a list of criteria keyed by column
 * offset; apply_autofilter brings the rows in line with that list, so it runs after the list
 * changes. Each change goes through run_edit on the active sheet, and the sheet is looked up again
 * afterwards instead of keeping an earlier pointer. Parameters for a criterion are turned into a
 * FilterCriterion before any edit starts. A table under the active cell takes precedence over the
 * region around it when a filter is created without a range.
 */
#include "engine/cmd/data/filter_commands.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/quoted_argument.h"
#include "datatools/autofilter.h"
#include "engine/cmd/cells/cell_input.h"
#include "engine/cmd/data/data_target.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/sheet_cells.h"
#include "model/sheet_regions.h"
#include "model/table.h"

namespace engine {
namespace {

using model::FilterCriterion;

// Null both without a document and when the active index names no sheet, so callers test one
// pointer.
const model::Sheet* active_sheet(const Engine& engine) {
  const Document* doc = active_document_or_null(engine);
  return doc ? model::sheet_at(*doc->workbook, doc->workbook->active_sheet) : nullptr;
}

EngineError no_filter_error() { return failed_error("no filter"); }

// Counts each hidden row of the sheet, whether the filter or something else hid it.
size_t count_hidden_rows(const model::Sheet& sheet) {
  return size_t(
      std::count_if(sheet.rows->begin(), sheet.rows->end(), [](const auto& e) { return e.second.hidden; }));
}

// Finds the table by name inside the edit, since a pointer from before it would belong to the
// earlier state of the sheet.
CommandResult toggle_table_buttons(Engine& engine, const std::string& name) {
  auto result = run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    auto sheet = sheet_mut_or_error(ctx.workbook, ctx.workbook.active_sheet);
    if (!sheet) return std::move(sheet).error();
    for (model::Table& t : sheet.value()->tables) {
      if (t.name != name) continue;
      t.filter_button = !t.filter_button;
      // Switching the buttons off also drops the table's criteria, so switching them on again
      // starts without any.
      if (!t.filter_button) t.filter.clear();
      break;
    }
    return nlohmann::json();
  });
  if (!result) return std::move(result).error();
  return nlohmann::json();
}

CommandResult remove_autofilter(Engine& engine) {
  auto result = run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    auto sheet = sheet_mut_or_error(ctx.workbook, ctx.workbook.active_sheet);
    if (!sheet) return std::move(sheet).error();
    model::Sheet& s = *sheet.value();
    // Gathered before the reset below, while the sheet still has the filter that is_row_filtered
    // is asked about. Collecting first also avoids changing the row map while walking it.
    std::vector<uint32_t> filtered;
    for (const auto& [row, info] : *s.rows)
      if (model::is_row_filtered(s, row)) filtered.push_back(row);
    s.autofilter.reset();
    if (!filtered.empty()) {
      model::LineMap& rows = s.rows.mut();
      // Only rows hidden by the filter come back; rows hidden in another way keep their state.
      for (uint32_t row : filtered) rows.entry(row).hidden = false;
    }
    ctx.structure_changed = true;
    return nlohmann::json();
  });
  if (!result) return std::move(result).error();
  return nlohmann::json{{"filter", false}};
}

// Filtering from a cell of a table filters the table, never its totals row.
std::optional<size_t> table_of_active_cell(const Engine& engine) {
  const Document* doc = active_document_or_null(engine);
  const model::Sheet* sheet = active_sheet(engine);
  if (!doc || !sheet) return std::nullopt;
  const model::Table* table = model::table_at(*sheet, doc->selection.active.row, doc->selection.active.col);
  if (!table) return std::nullopt;
  // table_at points into the sheet's own vector, so the difference is the table's index. An index
  // can be used again on the sheet inside an edit, where the pointer could not.
  return size_t(table - sheet->tables.data());
}

CommandResult create_table_autofilter(Engine& engine, size_t table) {
  core::RangeRef rect;
  auto result = run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    auto sheet = sheet_mut_or_error(ctx.workbook, ctx.workbook.active_sheet);
    if (!sheet) return std::move(sheet).error();
    datatools::give_table_autofilter(*sheet.value(), table);
    // Read back from the sheet because give_table_autofilter decides the range, and kept outside
    // the callback for the answer.
    rect = sheet.value()->autofilter->range;
    return nlohmann::json();
  });
  if (!result) return std::move(result).error();
  return nlohmann::json{{"filter", true}, {"range", core::range_ref_text(rect)}};
}

CommandResult create_autofilter(Engine& engine, const nlohmann::json& params) {
  const bool range_given = params.is_object() && params.contains("range");
  // A given range goes before the table, so a caller can filter part of it.
  if (!range_given)
    if (std::optional<size_t> table = table_of_active_cell(engine))
      return create_table_autofilter(engine, *table);
  auto target = range_or_current_region(engine, params);
  if (!target) return std::move(target).error();
  core::RangeRef rect = target.value();
  // A single row is taken as a header: with A1:C1 selected over data down to row 20, the filter
  // covers A1:C20. The columns stay as selected. A range from the caller is not widened, even when
  // it is one row.
  if (!range_given && rect.start.row == rect.end.row) {
    if (const model::Sheet* sheet = active_sheet(engine)) {
      const core::RangeRef region = model::current_region(*sheet, rect.start.row, rect.start.col);
      if (region.end.row > rect.start.row) rect.end.row = region.end.row;
    }
  }
  auto result = run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    auto sheet = sheet_mut_or_error(ctx.workbook, ctx.workbook.active_sheet);
    if (!sheet) return std::move(sheet).error();
    // Starts with no criteria, so creating a filter hides nothing by itself.
    sheet.value()->autofilter = model::AutoFilter{rect, {}};
    return nlohmann::json();
  });
  if (!result) return std::move(result).error();
  return nlohmann::json{{"filter", true}, {"range", core::range_ref_text(rect)}};
}

// The column of `column`, as an offset into the filter range.
Outcome<uint32_t> filter_column_offset(const nlohmann::json& params, const core::RangeRef& range) {
  // An explicit null counts as missing and gets the same message.
  if (!params.is_object() || !params.contains("column") || params["column"].is_null())
    return invalid_params_error("data.filterBy", "missing `column`");
  const nlohmann::json& column = params["column"];
  // Built once up front because several branches below return it. It quotes the value as JSON, so
  // a text shows its quotation marks.
  const EngineError no_column = invalid_params_error_owned(
      "data.filterBy", fmt::format("`column` {} is not a column: give its letters (A to XFD) or its offset "
                                   "in the filter range, from 0",
                                   core::quoted_argument(column.dump())));
  uint64_t index = 0;
  if (column.is_string()) {
    std::string_view text = column.get_ref<const std::string&>();
    while (!text.empty() && text.front() == '$') text.remove_prefix(1);
    if (text.empty() || text.size() > 3) return no_column;
    auto number = core::parse_column_letters(text);
    if (!number) return no_column;
    // Letters give a sheet column and numbers an offset. Over C1:F20, "D" becomes index 3, and the
    // number 1 becomes 2 + 1 = 3 as well.
    index = *number - 1;
  } else if (auto n = non_negative_integer(column)) {
    index = uint64_t(range.start.col) + *n;
  } else {
    return no_column;
  }
  // "B" has index 1 and lies left of C, so it is refused here. Without this test the subtraction
  // below would wrap around to a huge offset.
  if (index < range.start.col || index > range.end.col)
    return invalid_params_error("data.filterBy", "column outside the filter range");
  return uint32_t(index - range.start.col);
}

// Gives a missing member as an empty text and other values in the form a user would type them,
// which is how criteria are stored.
std::string input_text_or_empty(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return {};
  auto it = object.find(key);
  return it == object.end() ? std::string() : json_to_input_text(*it);
}

// A criterion the filter cannot keep is refused rather than stored: an
// operator it does not know would pass every row on screen yet be written to
// the file as a condition that hides rows elsewhere.
Outcome<std::optional<FilterCriterion>> criterion_from_params(const nlohmann::json& params) {
  using Criterion = std::optional<FilterCriterion>;
  // An empty criterion is a success that means "remove", as opposed to an error. Tested first, so
  // `clear` wins over criteria in the same call; `clear`: false is ignored.
  if (params_bool(params, "clear") == std::optional<bool>(true)) return Criterion();
  // Each test passes on to the next when its member is absent, so the order here decides between
  // several. A `values` that is no array is passed over too.
  if (auto it = params.find("values"); it != params.end() && it->is_array()) {
    FilterCriterion::Values values;
    for (const nlohmann::json& v : *it) values.values.push_back(json_to_input_text(v));
    values.blanks = params_bool(params, "blanks").value_or(false);
    return Criterion(FilterCriterion{values});
  }
  if (auto it = params.find("custom"); it != params.end()) {
    const nlohmann::json& custom = *it;
    // A comparison with nothing to compare with would hide every row.
    auto has_value = [&](const char* key) {
      // Zero, false and an empty string count as values. Null, arrays and objects do not.
      auto value = custom.find(key);
      return value != custom.end() && (value->is_string() || value->is_number() || value->is_boolean());
    };
    if (!custom.is_object() || !has_value("value"))
      return invalid_params_error("data.filterBy",
                                  "`custom` needs a `value` to compare with, and an `op` (= when left out), "
                                  "such as {\"op\": \">\", \"value\": 100}");
    // A second comparison is refused when half given. A `value2` without `op2` is not used.
    if (custom.contains("op2") && !has_value("value2"))
      return invalid_params_error("data.filterBy", "`custom` with `op2` needs a `value2` to compare with");
    FilterCriterion::Custom c;
    // Returns the error to hand back, or nothing for an operator the filter knows; used for both
    // comparisons so they accept the same words.
    auto known = [](std::string_view op) -> std::optional<EngineError> {
      if (datatools::is_custom_filter_operator(op)) return std::nullopt;
      return invalid_params_error(
          "data.filterBy",
          fmt::format("unknown operator `{}`: use =, <>, >, >=, <, <=, contains, notContains, "
                      "beginsWith or endsWith",
                      op));
    };
    auto op = custom.is_object() ? params_str(custom, "op") : std::nullopt;
    if (op)
      if (auto refused = known(*op)) return std::move(*refused);
    c.a = {std::string(op.value_or("=")), input_text_or_empty(custom, "value")};
    if (auto op2 = custom.is_object() ? params_str(custom, "op2") : std::nullopt) {
      if (auto refused = known(*op2)) return std::move(*refused);
      c.b = FilterCriterion::Comparison{std::string(*op2), input_text_or_empty(custom, "value2")};
    }
    // For > 10 and < 20, `and` true keeps what lies between; false keeps whatever meets either
    // one.
    c.and_ = custom.is_object() ? params_bool(custom, "and").value_or(true) : true;
    return Criterion(FilterCriterion{c});
  }
  if (auto it = params.find("top"); it != params.end()) {
    FilterCriterion::Top10 top;
    // Holds when `top` gives no count, or is not an object at all.
    top.count = 10;
    if (it->is_object()) {
      if (auto count = it->find("count"); count != it->end()) {
        const std::optional<uint64_t> n = non_negative_integer(*count);
        // The upper limit is tested before narrowing to 32 bits: 4294967296 would otherwise turn
        // into 0.
        if (!n || *n < 1 || *n > std::numeric_limits<uint32_t>::max())
          return invalid_params_error(
              "data.filterBy",
              fmt::format("top count {} must be a whole number of 1 or more", count->dump()));
        top.count = uint32_t(*n);
      }
      top.bottom = params_bool(*it, "bottom").value_or(false);
      top.percent = params_bool(*it, "percent").value_or(false);
    }
    return Criterion(FilterCriterion{top});
  }
  // Tests for presence, not truth: `aboveAverage` false is stored as a criterion with that value.
  if (auto above = params_bool(params, "aboveAverage"))
    return Criterion(FilterCriterion{FilterCriterion::AboveAverage{*above}});
  return invalid_params_error(
      "data.filterBy", "no criterion: give `values`, `custom`, `top`, `aboveAverage`, or `clear`: true");
}

}  // namespace

CommandResult cmd_data_filter(Engine& engine, const nlohmann::json& params) {
  const model::Sheet* sheet = active_document_or_null(engine) ? active_sheet(engine) : nullptr;
  if (!sheet) return no_workbook_error();
  // The table comes before the sheet's filter: with the active cell in a table its buttons are
  // switched and an existing filter elsewhere on the sheet is left alone. `params` matter only in
  // the last case, where a new filter is made.
  if (std::optional<size_t> table = table_of_active_cell(engine))
    return toggle_table_buttons(engine, sheet->tables[*table].name);
  if (sheet->autofilter) return remove_autofilter(engine);
  return create_autofilter(engine, params);
}

CommandResult cmd_data_filter_by(Engine& engine, const nlohmann::json& params) {
  if (!active_document_or_null(engine) || !active_sheet(engine)) return no_workbook_error();
  // Read before anything changes: a refused criterion leaves no new filter behind.
  Outcome<std::optional<FilterCriterion>> read = criterion_from_params(params);
  if (!read) return std::move(read).error();
  const std::optional<FilterCriterion>& criterion = read.value();
  if (!active_sheet(engine)->autofilter) {
    // Passes an empty object, so the new filter follows the active cell, its table or region, and
    // not the members of this call.
    auto created = create_autofilter(engine, nlohmann::json::object());
    if (!created) return created;
    if (!active_sheet(engine)->autofilter) return no_filter_error();
  }
  // Reads the filter range from the sheet as it is now, since the filter may have been created
  // just above.
  auto offset = filter_column_offset(params, active_sheet(engine)->autofilter->range);
  if (!offset) return std::move(offset).error();
  auto result = run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    auto sheet = sheet_mut_or_error(ctx.workbook, ctx.workbook.active_sheet);
    if (!sheet) return std::move(sheet).error();
    if (auto& filter = sheet.value()->autofilter) {
      // Removing the column's old entry first keeps at most one criterion per column. With `clear`
      // nothing is added back, and other columns keep theirs.
      std::erase_if(filter->criteria,
                    [&](const model::ColumnFilter& c) { return c.first == offset.value(); });
      if (criterion) filter->criteria.emplace_back(offset.value(), *criterion);
    }
    // Must follow the change of criteria, as the rows are shown or hidden by the list as it stands
    // at this call.
    datatools::apply_autofilter(ctx.workbook, ctx.workbook.active_sheet);
    ctx.structure_changed = true;
    return nlohmann::json();
  });
  if (!result) return std::move(result).error();
  // The count is taken after the edit and covers the whole sheet, not only the filter range.
  return nlohmann::json{{"hiddenRows", count_hidden_rows(*active_sheet(engine))}};
}

CommandResult cmd_data_clear_filter(Engine& engine, const nlohmann::json&) {
  if (!engine.has_active_document()) return no_workbook_error();
  auto result = run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    auto sheet = sheet_mut_or_error(ctx.workbook, ctx.workbook.active_sheet);
    if (!sheet) return std::move(sheet).error();
    // Range and filter stay in place; only the criteria go. A sheet without a filter is no error,
    // and the command then still succeeds.
    if (sheet.value()->autofilter) sheet.value()->autofilter->criteria.clear();
    // With the criteria gone, this is the step that brings the filtered rows back.
    datatools::apply_autofilter(ctx.workbook, ctx.workbook.active_sheet);
    ctx.structure_changed = true;
    return nlohmann::json();
  });
  if (!result) return std::move(result).error();
  return nlohmann::json();
}

CommandResult cmd_data_reapply(Engine& engine, const nlohmann::json&) {
  if (!engine.has_active_document()) return no_workbook_error();
  auto result = run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    // Touches no criteria, so the outcome differs from the last run only where cells or rows have
    // changed since.
    datatools::apply_autofilter(ctx.workbook, ctx.workbook.active_sheet);
    ctx.structure_changed = true;
    return nlohmann::json();
  });
  if (!result) return std::move(result).error();
  return nlohmann::json();
}

}  // namespace engine
