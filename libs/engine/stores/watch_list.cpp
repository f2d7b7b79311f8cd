/*
 * Turns watched texts such as "Sheet1!B5" into entries with a cell, a formula and a display value,
 * and loads and saves the list of texts through the hidden store. An entry is built from the
 * workbook as it stands at the call, so a text without a prefix follows the active sheet. One
 * lookup resolves the cell; a second one only explains a failure, choosing between an error and an
 * empty value.
 */
#include "engine/stores/watch_list.h"

#include <nlohmann/json.hpp>

#include "core/ascii.h"
#include "core/cell_ref.h"
#include "core/value.h"
#include "engine/stores/hidden_store.h"
#include "formula/sheet_prefix.h"
#include "model/sheet_cells.h"

namespace engine {
namespace {

// A null result has two meanings: with missing set, the prefix matched no sheet; with it clear,
// there was no active sheet to read.
const model::Sheet* watched_sheet(const model::Workbook& workbook, const std::optional<std::string>& prefix,
                                  bool& missing) {
  missing = false;
  if (prefix) {
    for (const auto& sheet : workbook.sheets) {
      if (core::ascii_iequals(sheet->name, *prefix)) return sheet.get();
    }
    missing = true;
    return nullptr;
  }
  return model::sheet_at(workbook, workbook.active_sheet);
}

// Errors are tested first so that they show their own text; a value that cannot be coerced becomes
// empty.
std::string value_text(const core::Value& value) {
  if (value.is_error()) return std::string(core::error_display_text(value.as_error()));
  core::CellResult<std::string> text = core::coerce_to_text(value);
  return text ? std::move(*text) : std::string();
}

}  // namespace

std::vector<std::string> read_watch_list(const model::Workbook& workbook) {
  std::vector<std::string> list;
  const nlohmann::json store = read_hidden_store(*workbook.names, kWatchStoreKey);
  if (!store.is_array()) return list;
  list.reserve(store.size());
  for (const nlohmann::json& item : store) {
    if (item.is_string()) list.push_back(item.get<std::string>());
  }
  return list;
}

void write_watch_list(model::Workbook& workbook, const std::vector<std::string>& list) {
  write_hidden_store(workbook, kWatchStoreKey, nlohmann::json(list));
}

std::optional<model::CellKey> watched_cell(const model::Workbook& workbook, std::string_view text) {
  const formula::SheetPrefixSplit split = formula::split_sheet_prefix(text);
  std::optional<size_t> sheet;
  if (split.sheet) {
    for (size_t i = 0; i < workbook.sheets.size() && !sheet; ++i)
      if (core::ascii_iequals(workbook.sheets[i]->name, *split.sheet)) sheet = i;
  } else if (workbook.active_sheet < workbook.sheets.size()) {
    sheet = workbook.active_sheet;
  }
  // A watch that names no cell shows #REF!, never the value of another cell.
  const std::optional<core::CellRefPrefix> ref = core::parse_cell_ref_prefix(split.reference);
  // Text left over after the reference rejects the whole watch instead of reading the part that
  // parsed.
  if (!sheet || !ref || !ref->rest.empty()) return std::nullopt;
  return model::CellKey{*sheet, ref->row, ref->col};
}

nlohmann::json watch_entry(const model::Workbook& workbook, std::string_view text) {
  const formula::SheetPrefixSplit split = formula::split_sheet_prefix(text);
  bool missing = false;
  const model::Sheet* sheet = watched_sheet(workbook, split.sheet, missing);
  nlohmann::json entry = {{"cell", text}, {"formula", nullptr}, {"value", ""}};
  const std::optional<model::CellKey> cell = watched_cell(workbook, text);
  if (!cell) {
    // A bad address or unknown prefix shows the error; only a workbook with no sheet to read
    // leaves the value empty.
    if (sheet || missing) entry["value"] = std::string(core::error_display_text(core::CellError::Ref));
    return entry;
  }
  sheet = workbook.sheets[cell->sheet].get();
  entry["value"] = value_text(model::cell_value(*sheet, cell->row, cell->col));
  // Cells holding a constant keep the null formula.
  if (model::CellView stored = model::cell(*sheet, cell->row, cell->col); stored && stored.has_formula())
    entry["formula"] = model::cell_input_text_at(*sheet, cell->row, cell->col);
  return entry;
}

nlohmann::json watch_entries(const model::Workbook& workbook, const std::vector<std::string>& list) {
  nlohmann::json entries = nlohmann::json::array();
  for (const std::string& text : list) entries.push_back(watch_entry(workbook, text));
  return entries;
}

}  // namespace engine
