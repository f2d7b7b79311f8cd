/*
 * Lists the visible defined names with their current values and renders a single name's value as
 * display text. Both paths pick the sheet with evaluation_sheet and evaluate at row 0, column 0,
 * so relative references resolve from the same cell in each. Lookup by name and scope compares
 * against the scope text that the rows show.
 */
#include "structure/name_manager.h"

#include <nlohmann/json.hpp>

#include "calc/eval_formula.h"
#include "docjson/bounded_value_json.h"
#include "numfmt/cell_display.h"
#include "numfmt/format_cache.h"

namespace structure {

namespace {

size_t evaluation_sheet(const model::Workbook& wb, const model::DefinedName& name) {
  // A scope index past the last sheet is treated like no scope, and scope_text applies the same
  // test, so the label and the sheet used for evaluation agree.
  return name.scope && *name.scope < wb.sheets.size() ? *name.scope : wb.active_sheet;
}

std::string scope_text(const model::Workbook& wb, const model::DefinedName& name) {
  return name.scope && *name.scope < wb.sheets.size() ? wb.sheets[*name.scope]->name
                                                      : std::string("Workbook");
}

// Counted in bytes and tested before each element, so the text can run past it by the length of
// one element.
constexpr size_t kLongestValueText = 240;

// One element as an array constant writes it: numbers as a formula does,
// texts quoted.
void append_element(std::string& out, const core::Value& v) {
  // Quotes inside a text are doubled: say "hi" is written as "say ""hi""".
  if (v.is_text()) {
    out += '"';
    for (char c : v.as_text()) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  } else if (!v.is_empty()) {
    out += core::value_literal_text(v);
  }
}

// Commas part columns and semicolons part rows, so two rows of two give {1,2;3,4}. An empty
// element adds nothing between its separators, as in {1,,3}. A text cut short has no closing
// brace.
std::string array_text(const core::Value& array) {
  const core::Array& a = array.as_array();
  std::string out = "{";
  for (uint64_t r = 0; r < a.rows; ++r) {
    if (r) out += ';';
    for (uint64_t c = 0; c < a.cols; ++c) {
      // The column shows its first characters only: a long range stops early.
      if (out.size() > kLongestValueText) return out + "\xE2\x80\xA6";
      if (c) out += ',';
      append_element(out, a.at(r, c));
    }
  }
  out += '}';
  return out;
}

}  // namespace

std::vector<nlohmann::json> name_manager_entries(const model::Workbook& wb) {
  std::vector<nlohmann::json> rows;
  for (const model::DefinedName& entry : *wb.names) {
    if (entry.hidden) continue;
    const size_t sheet = evaluation_sheet(wb, entry);
    rows.push_back(
        {{"name", entry.name},
         {"refersTo", "=" + entry.formula},
         {"scope", scope_text(wb, entry)},
         {"value", docjson::bounded_value_json(calc::eval_formula_text(wb, sheet, 0, 0, entry.formula))},
         {"comment", entry.comment}});
  }
  return rows;
}

std::string name_value_text(const model::Workbook& wb, const model::DefinedName& name) {
  const size_t sheet = evaluation_sheet(wb, name);
  // A single cell goes through cell_text, which uses that cell's own display; evaluating the name
  // instead would show its value in General.
  if (std::optional<model::CellKey> cell = calc::formula_single_cell(wb, sheet, 0, 0, name.formula))
    if (cell->sheet < wb.sheets.size())
      return numfmt::cell_text(wb, *wb.sheets[cell->sheet], cell->row, cell->col);
  const core::Value value = calc::eval_formula_text(wb, sheet, 0, 0, name.formula);
  if (value.is_array()) return array_text(value);
  return numfmt::format_display_text(value, *numfmt::compiled_format("General"),
                                     wb.date_system == core::DateSystem::D1904);
}

const model::DefinedName* name_manager_name(const model::Workbook& wb, std::string_view name,
                                            std::string_view scope) {
  // The name must match exactly, including case. The result points into the workbook's name list
  // and must not be kept across changes to it.
  for (const model::DefinedName& entry : *wb.names)
    if (!entry.hidden && entry.name == name && scope_text(wb, entry) == scope) return &entry;
  return nullptr;
}

}  // namespace structure
