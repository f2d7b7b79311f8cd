/*
 * Turns JSON input into edits of sheet cells and builds the JSON replies. The two writing commands
 * settle the sheet, the target and the shape of the input before an edit starts, so a malformed
 * call ends with an error and no transaction. A block of values then runs as one edit body on the
 * workbook held by the EditContext, where its extent is checked against the sheet before the first
 * item is written. Each item replaces a cell or takes it away. The begin-edit command stays
 * outside this path and only queues an effect for the interface.
 */
#include "engine/cmd/edit/entry_commands.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "core/value.h"
#include "engine/cmd/cells/cell_entry.h"
#include "engine/cmd/cells/cell_input.h"
#include "engine/cmd/format/format_commands.h"
#include "engine/edit_checks.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"

namespace engine {
namespace {

// Shared by the command definition and the error messages, so a refusal names the id that was
// called.
constexpr std::string_view kSetValues = "range.setValues";

// "input", else "value"; any JSON value counts.
const nlohmann::json* entry_input(const nlohmann::json& params) {
  // The result points into `params` and is good only as long as they are. A key that is present
  // wins whatever it holds: {"input": null, "value": 5} yields the null, not the 5.
  if (!params.is_object()) return nullptr;
  if (auto it = params.find("input"); it != params.end()) return &*it;
  if (auto it = params.find("value"); it != params.end()) return &*it;
  return nullptr;
}

// A locked cell of a protected sheet may change only inside an allow-edit
// range the user has opened; checked on the published workbook before any
// transaction starts.
std::optional<EngineError> protection_refusal(const Document& doc, size_t sheet_index, core::CellRef cell) {
  // A sheet index that leads nowhere counts as no refusal here, so this does not replace the check
  // that the sheet exists.
  const model::Sheet* sheet = model::sheet_at(*doc.workbook, sheet_index);
  if (!sheet || !sheet->protection) return std::nullopt;
  const uint32_t style = model::cell_style_index(*sheet, cell.row, cell.col);
  if (!model::style_at(*doc.workbook->styles, style).protection.locked) return std::nullopt;
  // Only a locked cell gets this far. The ranges opened so far belong to the document, not to the
  // sheet, which is why both are passed.
  if (auto message = check_edit_range_unlocked(*sheet, cell.row, cell.col, doc.unlocked_ranges))
    return failed_error(std::move(*message));
  return std::nullopt;
}

// Enters one item of a block. JSON numbers and booleans are stored directly; everything else is
// turned into text and parsed as if typed, so "=A1" can become a formula while the number 5 skips
// the parser.
std::optional<EngineError> set_one(EditContext& ctx, model::Sheet*& sheet, size_t sheet_index, uint32_t row,
                                   uint32_t col, const nlohmann::json& item) {
  std::optional<model::Cell> cell;
  if (item.is_boolean() || item.is_number()) {
    // The new cell replaces the old one whole, so the style has to be read first and carried over;
    // otherwise writing a number would drop the cell's formatting.
    const uint32_t style = model::cell_style_index(*sheet, row, col);
    core::Value value = core::Value::boolean(false);
    if (item.is_boolean()) {
      value = core::Value::boolean(item.get<bool>());
    } else {
      // Integers become doubles too, so those beyond 2^53 are rounded: 9007199254740993 is stored
      // as 9007199254740992.
      double x = item.get<double>();
      if (x == 0) x = 0;  // no negative zero in a cell
      value = core::Value::number(x);
    }
    cell = model::Cell{std::move(value), nullptr, style};
  } else {
    const std::string text = json_to_input_text(item);
    // A parse error returns before this cell is touched, but items set earlier in the same block
    // are already in the context's workbook; nothing here takes them back.
    auto parsed = parse_cell_input(text, sheet_index, row, col, ctx.workbook);
    if (!parsed) return std::move(parsed).error();
    cell = std::move(parsed.value());
    // Parsing may add styles but never writes a sheet: the pointer stays good.
  }
  // Still empty when the text parsed to no cell at all; the existing cell is then removed instead
  // of being overwritten.
  if (cell) {
    model::sheet_set_cell(*sheet, row, col, std::move(*cell));
  } else {
    (void)model::take_cell(*sheet, row, col);
  }
  // Needed for removals as much as for writes, hence after both branches.
  ctx.record_changed(sheet_index, row, col);
  return std::nullopt;
}

// A1 text of an area that may lie past the sheet's last row or column.
std::string area_text(uint64_t row1, uint64_t col1, uint64_t row2, uint64_t col2) {
  // Positions are 64-bit because a start plus a count may pass the 32-bit range. They are clamped
  // instead of cast alone, which would wrap 4294967296 round to row 0 and name the wrong place.
  auto cell = [](uint64_t row, uint64_t col) {
    constexpr uint64_t kMax = UINT32_MAX;
    return core::cell_ref_text({uint32_t(std::min(row, kMax)), uint32_t(std::min(col, kMax))});
  };
  if (row1 == row2 && col1 == col2) return cell(row1, col1);
  return cell(row1, col1) + ":" + cell(row2, col2);
}

// Values that would land past the sheet's edge are refused as a whole: writing
// the part that fits would report success for data that was dropped.
std::optional<EngineError> values_outside_sheet(core::CellRef start, const nlohmann::json& rows) {
  // The count is exact, while the two areas are bounding boxes for the message. Two rows of two
  // values from A1048576 put one row outside: 2 values, at A1048577:B1048577.
  uint64_t outside = 0;
  std::optional<std::pair<uint64_t, uint64_t>> below;  // last row, last column
  std::optional<std::pair<uint64_t, uint64_t>> right;  // first row, last row; columns up to widest
  uint64_t right_last_col = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const nlohmann::json& item = rows[i];
    const uint64_t width = item.is_array() ? item.size() : 1;
    // An empty row still takes up a line of the block but has nothing to place, so it can't lie
    // outside even below the last row.
    if (width == 0) continue;
    const uint64_t row = uint64_t(start.row) + i;
    const uint64_t last_col = uint64_t(start.col) + width - 1;
    // Tested before the column so that a row below the sheet is counted once, with its full width,
    // even if it also runs past the right edge.
    if (row > core::kLastRow) {
      outside += width;
      below = std::pair{row, std::max(last_col, below ? below->second : 0)};
    } else if (last_col > core::kLastCol) {
      // Only the surplus counts. Four values from XFC1 end at column index 16385; the last valid
      // index is 16383, so 2 lie outside, at XFE1:XFF1.
      outside += last_col - core::kLastCol;
      right = std::pair{right ? right->first : row, row};
      right_last_col = std::max(right_last_col, last_col);
    }
  }
  if (outside == 0) return std::nullopt;
  std::string where;
  // Indexes are zero-based, so kMaxCols, the number of columns, is itself the first index past the
  // edge. kMaxRows serves the same way below.
  if (right) where = area_text(right->first, core::kMaxCols, right->second, right_last_col);
  if (below)
    where +=
        (where.empty() ? "" : " and ") + area_text(core::kMaxRows, start.col, below->first, below->second);
  return invalid_params_error(
      kSetValues, fmt::format("{} {} past the sheet's last cell XFD1048576, at {}; nothing was written",
                              outside, outside == 1 ? "value lies" : "values lie", where));
}

}  // namespace

// Null passes as well: only the two JSON containers are ruled out.
bool is_cell_value(const nlohmann::json& item) { return !item.is_object() && !item.is_array(); }

// The whole block is checked before anything is written: a value no cell
// can hold refuses the call rather than leaving part of it written.
std::optional<EngineError> check_values(const nlohmann::json& rows) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const nlohmann::json& item = rows[i];
    // A row that is no array stands for a single item. The positions in the message count from 1:
    // [[1, 2], [3, {}]] is refused for row 2 item 2.
    const size_t count = item.is_array() ? item.size() : 1;
    for (size_t j = 0; j < count; ++j) {
      if (is_cell_value(item.is_array() ? item[j] : item)) continue;
      return invalid_params_error(
          kSetValues,
          fmt::format("`values` row {} item {} is an {}: a cell takes a number, a text, true/false "
                      "or null",
                      i + 1, j + 1, (item.is_array() ? item[j] : item).is_object() ? "object" : "array"));
    }
  }
  return std::nullopt;
}

// Expects rows that check_values has passed, since it does not look for objects or arrays among
// the items itself. With [[1, 2], [], 5] from B2 it writes B2, C2 and B4 and returns 3 cells; row
// 3 is left as it was.
Outcome<nlohmann::json> set_values(EditContext& ctx, size_t sheet_index, core::CellRef start,
                                   const nlohmann::json& rows) {
  auto sheet_or = sheet_mut_or_error(ctx.workbook, sheet_index);
  if (!sheet_or) return std::move(sheet_or).error();
  model::Sheet* sheet = sheet_or.value();
  if (auto refusal = values_outside_sheet(start, rows)) return std::move(*refusal);
  uint64_t written = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    // The narrowing here and for the columns below loses nothing, because values_outside_sheet has
    // already refused any position past the edge.
    const uint32_t row = uint32_t(start.row + i);
    const nlohmann::json& item = rows[i];
    if (item.is_array()) {
      for (size_t j = 0; j < item.size(); ++j) {
        if (auto error = set_one(ctx, sheet, sheet_index, row, uint32_t(start.col + j), item[j]))
          return std::move(*error);
        ++written;
      }
    } else {
      if (auto error = set_one(ctx, sheet, sheet_index, row, start.col, item)) return std::move(*error);
      ++written;
    }
  }
  return nlohmann::json{{"cells", written}};
}

// The body captures by reference, so `rows` must stay alive until run_edit returns.
Outcome<nlohmann::json> run_edit_set_values(Engine& engine, size_t sheet, core::CellRef start,
                                            const nlohmann::json& rows) {
  return run_edit(engine, [&](EditContext& ctx) { return set_values(ctx, sheet, start, rows); });
}

// Resolves and checks everything first, with protection last, then runs the edit and reads the
// cell back for the reply.
CommandResult cmd_cell_set(Engine& engine, const nlohmann::json& params) {
  auto sheet_index = resolve_sheet_param(engine, params);
  if (!sheet_index) return std::move(sheet_index).error();
  auto given = parse_cell_param(engine, params, "cell", sheet_index.value());
  if (!given) return std::move(given).error();
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  // Without a `cell` the active cell of the selection is the target, which is why the document is
  // needed before the edit.
  const core::CellRef cell = given.value().value_or(doc->selection.active);

  const nlohmann::json* input_value = entry_input(params);
  if (!input_value) return invalid_params_error(commands::kCellSet.id, "missing `input` (or `value`)");
  // Numbers and booleans are turned into text here too, unlike in range.setValues, which stores
  // them directly.
  const std::string input = json_to_input_text(*input_value);
  Outcome<std::optional<std::string>> format =
      optional_number_format_param(params, commands::kCellSet.id, "format");
  if (!format) return std::move(format).error();
  CellEntryRequest entry;
  entry.array = params_bool(params, "array").value_or(false);
  entry.sheet = sheet_index.value();
  entry.active_sheet = doc->workbook->active_sheet;
  entry.cell = cell;
  entry.input = input;
  entry.format = format.value();

  if (auto refusal = protection_refusal(*doc, entry.sheet, cell)) return std::move(*refusal);
  auto done = run_edit_cell_set(engine, entry);
  if (!done) return done;

  // Fetched again because the pointer was taken before the edit. The reply thus gives the value
  // the cell now holds, not the input that was sent.
  doc = active_document_or_null(engine);
  core::Value value;
  if (doc && doc->workbook)
    if (const model::Sheet* sheet = model::sheet_at(*doc->workbook, entry.sheet))
      value = model::cell_value(*sheet, cell.row, cell.col);
  return nlohmann::json{{"cell", core::cell_ref_text(cell)}, {"value", core::value_literal_text(value)}};
}

CommandResult cmd_range_set_values(Engine& engine, const nlohmann::json& params) {
  auto sheet_index = resolve_sheet_param(engine, params);
  if (!sheet_index) return std::move(sheet_index).error();
  auto ranges = resolve_ranges(engine, params);
  if (!ranges) return std::move(ranges).error();
  // Only the first corner matters: with C3:D4 the block starts at C3 and may run on past D4. No
  // range at all means A1.
  const core::CellRef start = ranges.value().empty() ? core::CellRef{0, 0} : ranges.value().front().start;

  const nlohmann::json* rows = nullptr;
  if (params.is_object())
    if (auto it = params.find("values"); it != params.end() && it->is_array()) rows = &*it;
  if (!rows) return invalid_params_error(kSetValues, "missing `values` (array of rows)");
  // Exactly kMaxSetValuesRows rows still pass. The size is tested before check_values walks over
  // the items.
  if (rows->size() > kMaxSetValuesRows) return invalid_params_error(kSetValues, "too many rows");
  if (auto refusal = check_values(*rows)) return std::move(*refusal);
  return run_edit_set_values(engine, sheet_index.value(), start, *rows);
}

// No edit is run, so there is nothing to undo; its definition accordingly leaves `undo` unset.
CommandResult cmd_edit_begin_edit(Engine& engine, const nlohmann::json&) {
  if (!engine.has_active_document()) return no_workbook_error();
  UiEffect effect;
  effect.kind = UiEffect::Kind::BeginEdit;
  engine.ui_effects.push_back(std::move(effect));
  return nlohmann::json();
}

namespace commands {

// Has to agree with entry_input, which looks up the same two names in the raw parameters.
constexpr std::string_view kCellSetInputAliases[] = {"value"};
constexpr ParamDef kCellSetParams[] = {
    {.name = "cell", .type = ParamType::Reference},
    {.name = "input", .type = ParamType::Scalar, .required = true, .aliases = kCellSetInputAliases},
    {.name = "sheet", .type = ParamType::Sheet},
    {.name = "array", .type = ParamType::Flag},
    // Used only when it is a text; another type leaves the automatic format.
    {.name = "format", .type = ParamType::TextOnly},
};
// A const at namespace scope is private to its source file by default; the extern declaration in
// the header is what makes this definition visible elsewhere.
const CommandDef kCellSet = {
    .id = "cell.set",
    .label = "Enter Cell",
    .doc =
        R"~({cell?: "B2", input: "text, number or =formula", sheet?, array?: bool, format?: "automatic number format for a constant, applied where the cell's is General"})~",
    .params = kCellSetParams,
    .journal = true,
    .undo = true,
    .handler = cmd_cell_set,
};

constexpr ParamDef kRangeSetValuesParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
    {.name = "values", .type = ParamType::Array, .required = true},
    {.name = "sheet", .type = ParamType::Sheet},
};
const CommandDef kRangeSetValues = {
    .id = kSetValues,
    .label = "Set Values",
    .doc =
        R"~({range?: "A1", values: [[...]] (rows of numbers/strings/bools/null; strings starting with = are formulas)})~",
    .params = kRangeSetValuesParams,
    .journal = true,
    .undo = true,
    .handler = cmd_range_set_values,
};

const CommandDef kEditBeginEdit = {
    .id = "edit.beginEdit",
    .label = "Edit Cell",
    .shortcut = "F2",
    .doc = R"~({})~",
    .journal = true,
    .handler = cmd_edit_begin_edit,
};

}  // namespace commands

}  // namespace engine
