// The table option switches, the table style and the total row: its switch,
// the function of each column and the rewrite of the row's cells.

#include <fmt/format.h>

#include <memory>

#include "engine/cmd/table/table_commands.h"
#include "engine/cmd/table/table_lookup.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "formula/printer.h"
#include "model/formula_tree.h"
#include "model/sheet_cells.h"
#include "model/table.h"

namespace engine {

namespace {

// The value chosen by a command's handler travels through table_option_command to the switch in
// run_edit_table_option, so a new option needs a handler and a case there.
enum class TableOption : uint8_t { Totals, BandedRows, BandedCols, Header, FirstCol, LastCol };

// Gives the first argument of SUBTOTAL. Numbers above 100 leave out rows hidden by hand as well as
// filtered ones. `Count` is 103, which counts non-empty cells, and `CountNums` is 102, which
// counts numbers only, so the two must not be swapped. An empty result tells write_table_total_row
// to write no formula for the column.
std::optional<int> subtotal_number(model::TotalsFunction f) {
  switch (f) {
    case model::TotalsFunction::Average:
      return 101;
    case model::TotalsFunction::Count:
      return 103;
    case model::TotalsFunction::CountNums:
      return 102;
    case model::TotalsFunction::Max:
      return 104;
    case model::TotalsFunction::Min:
      return 105;
    case model::TotalsFunction::Sum:
      return 109;
    case model::TotalsFunction::StdDev:
      return 107;
    case model::TotalsFunction::Var:
      return 110;
    case model::TotalsFunction::None:
    case model::TotalsFunction::Custom:
      return std::nullopt;
  }
  // Reached only if `f` holds a value outside the cases above.
  return std::nullopt;
}

// Matching is by exact case. "sum" has no line of its own: it reaches the last return, as does any
// word not listed, such as "Average".
model::TotalsFunction totals_function_word(std::string_view word) {
  using F = model::TotalsFunction;
  if (word == "none") return F::None;
  if (word == "average") return F::Average;
  if (word == "count") return F::Count;
  if (word == "countNums") return F::CountNums;
  if (word == "max") return F::Max;
  if (word == "min") return F::Min;
  if (word == "stdDev") return F::StdDev;
  if (word == "var") return F::Var;
  return F::Sum;
}

// Switching the total row on claims the sheet row below the table; off gives
// it back emptied within the table's columns.
Outcome<std::monostate> switch_totals(EditContext& ctx, size_t sheet_index, model::Sheet& sheet,
                                      size_t table_index, bool on) {
  // The caller must have made sure that the state really changes, because the range grows or
  // shrinks on each call without a look at the present flag.
  model::Table& table = sheet.tables[table_index];
  if (on) {
    // Tested before any field is set, so a refusal leaves the table untouched.
    if (table.range.end.row >= core::kLastRow)
      return failed_error("There's no room below the table for the total row.");
    // Flag and range are both set before the row is written, because write_table_total_row returns
    // early without the flag and takes the last row of the range as the total row. A1:C10 becomes
    // A1:C11, with row 11 for the totals.
    table.totals_row = true;
    table.range.end.row += 1;
    if (!table.columns.empty()) {
      // The first column is labelled and the last one summed, unless the last already has a
      // function. In a table of one column both are the same column, so it gets the label and no
      // sum.
      table.columns.front().totals_label = "Total";
      if (table.columns.size() > 1 && table.columns.back().totals == model::TotalsFunction::None)
        table.columns.back().totals = model::TotalsFunction::Sum;
    }
  } else {
    table.totals_row = false;
    // Taken before the range shrinks, since afterwards the range no longer covers the row to be
    // emptied. A table that ends at row index 10 keeps 10 here and then ends at 9.
    const uint32_t old_row = table.range.end.row;
    if (table.range.end.row > 0) table.range.end.row -= 1;
    for (uint32_t c = table.range.start.col; c <= table.range.end.col; ++c) {
      model::take_cell(sheet, old_row, c);
      ctx.record_changed(sheet_index, old_row, c);
    }
  }
  // Has an effect only when switching on; after switching off, the cleared flag makes it return at
  // once.
  write_table_total_row(sheet, table_index);
  // The whole row is recorded, not just the columns with a formula or a label, because the write
  // may also have removed cells that stood there.
  if (on) {
    for (uint32_t c = table.range.start.col; c <= table.range.end.col; ++c)
      ctx.record_changed(sheet_index, table.range.end.row, c);
  }
  ctx.structure_changed = true;
  return std::monostate{};
}

// Applies one switch inside a running edit. An absent `on` means the opposite of the present
// state. The total row needs its own path because it moves the range and rewrites cells, while the
// other options store a flag.
Outcome<nlohmann::json> run_edit_table_option(EditContext& ctx, TableTarget target, TableOption option,
                                              std::optional<bool> on) {
  Outcome<model::Sheet*> writable = sheet_mut_or_error(ctx.workbook, target.sheet);
  if (!writable) return std::move(writable).error();
  model::Sheet& sheet = *writable.value();
  // The indices were found before the edit began, so they are checked against the sheet the edit
  // works on. An index out of bounds changes nothing and gives an empty result, not an error.
  if (target.table >= sheet.tables.size()) return nlohmann::json();
  model::Table& table = sheet.tables[target.table];
  // A field that is true becomes false when `on` is absent and stays true when `on` is true.
  auto flip = [&](bool& field) { field = on.value_or(!field); };
  switch (option) {
    case TableOption::Totals: {
      const bool value = on.value_or(!table.totals_row);
      // Asking for the state the table already has must end here. Going on would add a second row
      // to the range, or empty the last data row as if it were the total row.
      if (value == table.totals_row) return nlohmann::json();
      Outcome<std::monostate> switched = switch_totals(ctx, target.sheet, sheet, target.table, value);
      if (!switched) return std::move(switched).error();
      break;
    }
    case TableOption::BandedRows:
      flip(table.banded_rows);
      break;
    case TableOption::BandedCols:
      flip(table.banded_cols);
      break;
    case TableOption::Header:
      flip(table.filter_button);
      // The filter does not outlive its button: switching the button on again starts with an empty
      // one.
      if (!table.filter_button) table.filter.clear();
      break;
    case TableOption::FirstCol:
      flip(table.first_col);
      break;
    case TableOption::LastCol:
      flip(table.last_col);
      break;
  }
  return nlohmann::json();
}

// The common body of the switch handlers. The table is looked up before run_edit is called, so a
// failed lookup starts no edit. `on` is passed along still optional, because the present state
// needed for a flip is read inside the edit.
CommandResult table_option_command(Engine& engine, const nlohmann::json& params, TableOption option) {
  Outcome<TableTarget> target = find_table_param(engine, params);
  if (!target) return std::move(target).error();
  const std::optional<bool> on = params_bool(params, "on");
  // The lambda borrows `target`, `option` and `on` by reference, so it must not be kept beyond
  // this call.
  return run_edit(engine,
                  [&](EditContext& ctx) { return run_edit_table_option(ctx, target.value(), option, on); });
}

}  // namespace

// Rebuilds the cells of the total row from the column definitions and changes nothing in the table
// itself. It has no EditContext, so callers must record the changed cells themselves. An index out
// of bounds, a table without a total row and one without columns are all left alone.
void write_table_total_row(model::Sheet& sheet, size_t table_index) {
  if (table_index >= sheet.tables.size()) return;
  const model::Table& table = sheet.tables[table_index];
  if (!table.totals_row || table.columns.empty()) return;
  const uint32_t row = table.range.end.row;
  for (size_t i = 0; i < table.columns.size(); ++i) {
    // Column definitions stand in sheet order, one for each column of the range: with a start
    // column of 2, definition 3 lands in column 5.
    const uint32_t col = table.range.start.col + uint32_t(i);
    // Later definitions lie still further right, so the loop can end here.
    if (col > core::kLastCol) break;
    const model::TableColumn& column = table.columns[i];
    // A function takes precedence over a label, so a first column that has both shows the formula.
    // The label stays stored and appears once the function is set to none.
    if (const std::optional<int> number = subtotal_number(column.totals)) {
      // A column name holding "[", "]", "#" or "'" is written escaped, so that
      // the formula reads back as the same column.
      formula::StructRef ref;
      ref.table = table.name;
      ref.first_col = column.name;
      // For `Sum` the text begins `=SUBTOTAL(109,` and goes on with the reference to this column.
      // It names the table, so it depends on the table's current name.
      const std::string text =
          fmt::format("=SUBTOTAL({},{})", *number, formula::print_structured_ref(ref, false));
      model::Cell cell;
      cell.formula = model::make_formula(model::formula_from_text(text));
      // The new cell replaces the old one whole. Without this line the formatting at this position
      // would be lost.
      cell.style = model::cell_style_index(sheet, row, col);
      model::sheet_set_cell(sheet, row, col, std::move(cell));
    } else if (column.totals_label) {
      model::set_cell_value(sheet, row, col, core::Value::text(*column.totals_label));
    } else {
      // With neither function nor label the cell is removed, so that a formula from an earlier
      // function does not linger.
      model::take_cell(sheet, row, col);
    }
  }
}

CommandResult cmd_table_total_row(Engine& engine, const nlohmann::json& params) {
  return table_option_command(engine, params, TableOption::Totals);
}
CommandResult cmd_table_banded_rows(Engine& engine, const nlohmann::json& params) {
  return table_option_command(engine, params, TableOption::BandedRows);
}
CommandResult cmd_table_banded_columns(Engine& engine, const nlohmann::json& params) {
  return table_option_command(engine, params, TableOption::BandedCols);
}
CommandResult cmd_table_header_row(Engine& engine, const nlohmann::json& params) {
  return table_option_command(engine, params, TableOption::Header);
}
CommandResult cmd_table_first_column(Engine& engine, const nlohmann::json& params) {
  return table_option_command(engine, params, TableOption::FirstCol);
}
CommandResult cmd_table_last_column(Engine& engine, const nlohmann::json& params) {
  return table_option_command(engine, params, TableOption::LastCol);
}

// Stores a style name on the table and touches no cells. An out-of-bounds table index leaves
// everything as it is and still counts as success.
CommandResult cmd_table_style(Engine& engine, const nlohmann::json& params) {
  Outcome<TableTarget> target = find_table_param(engine, params);
  if (!target) return std::move(target).error();
  // The name is stored as given; nothing here compares it with a list of known styles.
  const std::string style(params_str(params, "style").value_or("TableStyleMedium2"));
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    Outcome<model::Sheet*> writable = sheet_mut_or_error(ctx.workbook, target.value().sheet);
    if (!writable) return std::move(writable).error();
    if (target.value().table < writable.value()->tables.size())
      writable.value()->tables[target.value().table].style = style;
    return nlohmann::json();
  });
}

// Sets the function of one column and then rewrites the total row. While the row is switched off
// the function is only stored, and it shows when switch_totals later writes the row.
CommandResult cmd_table_total_function(Engine& engine, const nlohmann::json& params) {
  Outcome<TableTarget> target = find_table_param(engine, params);
  if (!target) return std::move(target).error();
  const std::optional<std::string_view> column = params_str(params, "column");
  if (!column) return invalid_params_error("table.totalFunction", "missing `column`");
  const model::TotalsFunction function = totals_function_word(params_str(params, "function").value_or("sum"));
  const TableTarget at = target.value();
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    Outcome<model::Sheet*> writable = sheet_mut_or_error(ctx.workbook, at.sheet);
    if (!writable) return std::move(writable).error();
    model::Sheet& sheet = *writable.value();
    if (at.table >= sheet.tables.size()) return nlohmann::json();
    model::Table& table = sheet.tables[at.table];
    // A name that matches no column changes no function; the row is still rewritten from the
    // functions already stored.
    if (const std::optional<size_t> index = model::table_column_index(table, *column))
      table.columns[*index].totals = function;
    write_table_total_row(sheet, at.table);
    // The last row of the range is the total row only while the flag is set. Without this test the
    // last data row would be recorded as changed.
    if (table.totals_row) {
      for (uint32_t c = table.range.start.col; c <= table.range.end.col; ++c)
        ctx.record_changed(at.sheet, table.range.end.row, c);
    }
    ctx.structure_changed = true;
    return nlohmann::json();
  });
}

namespace commands {

constexpr ParamDef kInsertTableParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},
    {.name = "header", .type = ParamType::Flag, .default_value = "true"},
    {.name = "style", .type = ParamType::TextOnly},
    {.name = "name", .type = ParamType::TextOnly},
};
// Designated initialisers must follow the order in which CommandDef declares its members, so a new
// entry has to go in at its declared place. Members left out keep their defaults.
const CommandDef kInsertTable = {
    .id = "insert.table",
    .label = "Table",
    .shortcut = "Cmd+T",
    .ribbon = {"Insert", "Tables"},
    .doc = R"~({range?, header?: true, style?: "TableStyleMedium2", name?})~",
    .params = kInsertTableParams,
    .journal = true,
    .undo = true,
    .handler = cmd_insert_table,
};

// Leads to the same handler as insert.table, but here `header` has no default and `style` is
// required.
constexpr ParamDef kHomeFormatAsTableParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},
    {.name = "header", .type = ParamType::Flag},
    {.name = "style", .type = ParamType::TextOnly, .required = true},
    {.name = "name", .type = ParamType::TextOnly},
};
const CommandDef kHomeFormatAsTable = {
    .id = "home.formatAsTable",
    .label = "Format as Table",
    .ribbon = {"Home", "Styles"},
    .doc = R"~({range?, style: "TableStyleMedium2", header?})~",
    .params = kHomeFormatAsTableParams,
    .journal = true,
    .undo = true,
    .handler = cmd_insert_table,
};

// Shared by the switch commands below. Both are optional: without `table` the active cell decides,
// and without `on` the option flips.
constexpr ParamDef kTableToggleParams[] = {
    {.name = "table", .type = ParamType::TextOnly},
    {.name = "on", .type = ParamType::Flag},
};
const CommandDef kTableTotalRow = {
    .id = "table.totalRow",
    .label = "Total Row",
    .ribbon = {"Table", "Table Style Options"},
    .doc = R"~({table?, on?: bool})~",
    .params = kTableToggleParams,
    .journal = true,
    .undo = true,
    .handler = cmd_table_total_row,
};

const CommandDef kTableBandedRows = {
    .id = "table.bandedRows",
    .label = "Banded Rows",
    .ribbon = {"Table", "Table Style Options"},
    .doc = R"~({table?, on?})~",
    .params = kTableToggleParams,
    .journal = true,
    .undo = true,
    .handler = cmd_table_banded_rows,
};

const CommandDef kTableBandedColumns = {
    .id = "table.bandedColumns",
    .label = "Banded Columns",
    .ribbon = {"Table", "Table Style Options"},
    .doc = R"~({table?, on?})~",
    .params = kTableToggleParams,
    .journal = true,
    .undo = true,
    .handler = cmd_table_banded_columns,
};

const CommandDef kTableHeaderRow = {
    .id = "table.headerRow",
    .label = "Header Row",
    .ribbon = {"Table", "Table Style Options"},
    .doc = R"~({table?, on?})~",
    .params = kTableToggleParams,
    .journal = true,
    .undo = true,
    .handler = cmd_table_header_row,
};

const CommandDef kTableFirstColumn = {
    .id = "table.firstColumn",
    .label = "First Column",
    .ribbon = {"Table", "Table Style Options"},
    .doc = R"~({table?, on?})~",
    .params = kTableToggleParams,
    .journal = true,
    .undo = true,
    .handler = cmd_table_first_column,
};

const CommandDef kTableLastColumn = {
    .id = "table.lastColumn",
    .label = "Last Column",
    .ribbon = {"Table", "Table Style Options"},
    .doc = R"~({table?, on?})~",
    .params = kTableToggleParams,
    .journal = true,
    .undo = true,
    .handler = cmd_table_last_column,
};

constexpr ParamDef kTableStyleParams[] = {
    {.name = "table", .type = ParamType::TextOnly},
    {.name = "style", .type = ParamType::TextOnly, .required = true},
};
const CommandDef kTableStyle = {
    .id = "table.style",
    .label = "Table Styles",
    .ribbon = {"Table", "Table Styles"},
    .doc = R"~({table?, style})~",
    .params = kTableStyleParams,
    .journal = true,
    .undo = true,
    .handler = cmd_table_style,
};

// `column` and `function` are marked required, yet the handler also tests for `column` itself and
// takes "sum" when `function` is absent.
constexpr ParamDef kTableTotalFunctionParams[] = {
    {.name = "table", .type = ParamType::TextOnly},
    {.name = "column", .type = ParamType::TextOnly, .required = true},
    {.name = "function", .type = ParamType::TextOnly, .required = true},
};
// The words in the doc text must match those in totals_function_word, letter case included; a new
// function needs both, and a number in subtotal_number.
const CommandDef kTableTotalFunction = {
    .id = "table.totalFunction",
    .label = "Totals Function",
    .doc = R"~({table?, column: "Sales", function: sum|average|count|countNums|max|min|stdDev|var|none})~",
    .params = kTableTotalFunctionParams,
    .journal = true,
    .undo = true,
    .handler = cmd_table_total_function,
};

constexpr ParamDef kTableRenameParams[] = {
    {.name = "table", .type = ParamType::TextOnly},
    {.name = "name", .type = ParamType::TextOnly, .required = true},
};
const CommandDef kTableRename = {
    .id = "table.rename",
    .label = "Table Name",
    .ribbon = {"Table", "Properties"},
    .doc = R"~({table?, name})~",
    .params = kTableRenameParams,
    .journal = true,
    .undo = true,
    .handler = cmd_table_rename,
};

// `table` is looked for on the active sheet only, unlike in the commands that use
// find_table_param.
constexpr ParamDef kTableResizeParams[] = {
    {.name = "table", .type = ParamType::TextOnly},
    {.name = "range", .type = ParamType::Reference, .required = true},
};
const CommandDef kTableResize = {
    .id = "table.resize",
    .label = "Resize Table",
    .ribbon = {"Table Design", "Properties"},
    .doc = R"~({table?, range: "A1:F20"})~",
    .params = kTableResizeParams,
    .journal = true,
    .undo = true,
    .handler = cmd_table_resize,
};

constexpr ParamDef kTableConvertToRangeParams[] = {
    {.name = "table", .type = ParamType::TextOnly},
};
const CommandDef kTableConvertToRange = {
    .id = "table.convertToRange",
    .label = "Convert to Range",
    .ribbon = {"Table", "Tools"},
    .doc = R"~({table?})~",
    .params = kTableConvertToRangeParams,
    .journal = true,
    .undo = true,
    .handler = cmd_table_convert_to_range,
};

}  // namespace commands

}  // namespace engine
