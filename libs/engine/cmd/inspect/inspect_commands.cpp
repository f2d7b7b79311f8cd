/*
 * Answers read-only requests from the active document and from the engine's command list, and
 * defines the command entries that tie ids and parameters to their handlers. Handlers that need a
 * document fetch it as const and return the no-workbook error when it is absent. A block read
 * passes through three stages: choosing the block, clipping and measuring it, then reading it
 * under a text limit. The other answers are built directly from the selection, the history stacks
 * or the command list.
 */
#include "engine/cmd/inspect/inspect_commands.h"

#include "core/ascii.h"
#include "engine/cmd/inspect/read_block.h"
#include "engine/command_lookup.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "model/sheet_cells.h"
#include "numfmt/cell_display.h"

namespace engine {

namespace {

// Only the haystack is folded, so the needle must arrive in lower case: "Sum" would match nothing,
// while "sum" finds "SUM". A haystack of 5 bytes and a needle of 3 are compared at offsets 0, 1
// and 2. An empty needle matches everything.
bool contains_ascii_folded(std::string_view haystack, std::string_view needle_lower) {
  if (needle_lower.empty()) return true;
  if (needle_lower.size() > haystack.size()) return false;
  for (size_t i = 0; i + needle_lower.size() <= haystack.size(); ++i) {
    size_t k = 0;
    while (k < needle_lower.size() && core::ascii_lower(haystack[i + k]) == needle_lower[k]) ++k;
    if (k == needle_lower.size()) return true;
  }
  return false;
}

// Walks from the back of the stack, where the newest entry is, and sets no limit on the number of
// labels.
nlohmann::json labels_newest_first(const std::vector<UndoEntry>& stack) {
  nlohmann::json labels = nlohmann::json::array();
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) labels.push_back(it->label);
  return labels;
}

}  // namespace

CommandResult cmd_sheet_read(Engine& engine, const nlohmann::json& params) {
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  const model::Workbook& workbook = *doc->workbook;
  Outcome<size_t> sheet_index = resolve_sheet_param(&workbook, params);
  if (!sheet_index) return std::move(sheet_index).error();
  const model::Sheet* sheet = model::sheet_at(workbook, sheet_index.value());
  if (!sheet) return no_workbook_error();

  std::optional<core::RangeRef> block;
  // The selection is handed over for resolving the reference, but a call with neither parameter as
  // text skips this and falls back to the used range, not to the selection.
  if (params_str(params, "range") || params_str(params, "cell")) {
    Outcome<std::vector<core::RangeRef>> ranges = resolve_ranges(&doc->selection, params);
    if (!ranges) return std::move(ranges).error();
    // If the reference resolves to several areas, only the first is read.
    block = ranges.value().front();
  }
  const std::optional<core::RangeRef> used = model::used_range(*sheet);
  if (!block) {
    // With no block asked for and nothing stored there is no range to name, so the reply has a
    // null range and no rows.
    if (!used) {
      nlohmann::json empty = nlohmann::json::object();
      empty["range"] = nullptr;
      empty["values"] = nlohmann::json::array();
      return empty;
    }
    block = *used;
  }
  // Must come before the size test, or whole columns would be measured at the full height of the
  // sheet. Columns A:C over a used range of A1:D20 become A1:C20, which is 60 cells.
  block = clip_whole_lines_for_read(*block, used);
  // The limit itself is allowed: 100,000 rows by 10 columns pass, one more row does not.
  if (block->rows() * block->cols() > kMaxReadCells) {
    return invalid_params_error("sheet.read", "range larger than 1,000,000 cells; read it in parts");
  }

  // With both flags off, read_block_values visits only the positions that hold something; either
  // flag makes it visit each position of the block.
  ReadOptions options{params_bool(params, "formulas").value_or(false),
                      params_bool(params, "formatted").value_or(false)};
  nlohmann::json result = nlohmann::json::object();
  result["range"] = core::range_ref_text(*block);
  result["sheet"] = sheet->name;
  std::optional<nlohmann::json> values =
      read_block_values(workbook, *sheet, *block, options, kMaxReadTextBytes);
  if (!values)
    return invalid_params_error("sheet.read", "range holds more than 256 MB of text; read it in parts");
  result["values"] = std::move(*values);
  return result;
}

// The selection carries no sheet of its own here, so its ranges are measured on the active sheet.
CommandResult cmd_selection_stats(Engine& engine, const nlohmann::json&) {
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  const model::Sheet* sheet = model::sheet_at(*doc->workbook, doc->workbook->active_sheet);
  if (!sheet) return no_workbook_error();
  // Without a cancel flag the statistics are always computed.
  std::optional<numfmt::SelectionStats> stats = numfmt::range_stats(*sheet, doc->selection.ranges);
  return numfmt::selection_stats_json(stats.value_or(numfmt::SelectionStats{}));
}

// The stacks belong to the document, so this asks for a document but not for a workbook.
CommandResult cmd_history_list(Engine& engine, const nlohmann::json&) {
  const Document* doc = active_document_or_null(engine);
  if (!doc) return no_workbook_error();
  nlohmann::json result = nlohmann::json::object();
  result["redo"] = labels_newest_first(doc->redo);
  result["undo"] = labels_newest_first(doc->undo);
  return result;
}

// A match in either text is enough: "statistics" finds selection.stats through its label, although
// the id does not contain the word.
bool command_search_filter(std::string_view id, std::string_view label, std::string_view search_lower) {
  return contains_ascii_folded(id, search_lower) || contains_ascii_folded(label, search_lower);
}

CommandResult cmd_app_commands(Engine& engine, const nlohmann::json& params) {
  std::optional<std::string> search;
  // Folded once here because the filter expects lower-case search text. An absent search lists
  // every command, and so does an empty one.
  if (auto text = params_str(params, "search")) search = core::ascii_to_lower(*text);
  nlohmann::json result = nlohmann::json::array();
  for (const CommandInfo& info : list_command_infos(engine)) {
    if (search && !command_search_filter(info.id, info.label, *search)) continue;
    result.push_back(serialize_command_info(info));
  }
  return result;
}

namespace commands {

const CommandDef kDocumentInspect = {
    .id = "document.inspect",
    .label = "Inspect Workbook",
    .doc = R"~({} → sheets, selection, names, tables, charts, dirty, history)~",
    .handler = cmd_document_inspect,
};

// The two flags and the sheet combine with either form of reference; `range` and `cell` both go
// through resolve_ranges in the handler.
constexpr ParamDef kSheetReadParams[] = {
    {.name = "range", .type = ParamType::Reference}, {.name = "cell", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},     {.name = "formulas", .type = ParamType::Flag},
    {.name = "formatted", .type = ParamType::Flag},
};
const CommandDef kSheetRead = {
    .id = "sheet.read",
    .label = "Read Range",
    .doc =
        R"~({range?: "A1:D10" | cell? (default: used range), sheet?, formulas?: bool, formatted?: bool} → rows of values)~",
    .params = kSheetReadParams,
    .handler = cmd_sheet_read,
};

// One cell is read: a `range` would be taken for its sheet alone while the
// active cell was answered.
constexpr ParamDef kCellGetParams[] = {
    {.name = "cell", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},
};
const CommandDef kCellGet = {
    .id = "cell.get",
    .label = "Get Cell",
    .doc = R"~({cell?, sheet?} → value, formula, display text, style, comment, link)~",
    .params = kCellGetParams,
    .handler = cmd_cell_get,
};

const CommandDef kSelectionStats = {
    .id = "selection.stats",
    .label = "Selection Statistics",
    .doc = R"~({} → count, sum, average, min, max)~",
    .handler = cmd_selection_stats,
};

const CommandDef kHistoryList = {
    .id = "history.list",
    .label = "Undo History",
    .doc = R"~({} → undo/redo labels)~",
    .handler = cmd_history_list,
};

constexpr ParamDef kAppCommandsParams[] = {
    {.name = "search", .type = ParamType::TextOnly},
};
// The handler reads the engine and no document, so it can answer with no workbook open, which is
// why its precondition is Always.
const CommandDef kAppCommands = {
    .id = "app.commands",
    .label = "List Commands",
    .doc = R"~({search?} → ids, labels, params)~",
    .params = kAppCommandsParams,
    .precondition = PreconditionKind::Always,
    .handler = cmd_app_commands,
};

}  // namespace commands

}  // namespace engine
