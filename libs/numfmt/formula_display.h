#pragma once

// Formulas in the interface's conventions. Stored formula text uses English
// function names, "." in numbers and "," between arguments; the interface
// shows "," in numbers and ";" between arguments when the decimal separator
// is ",", and Spanish names for ten functions and the two boolean constants
// when its language is Spanish. The "_xludf." prefix of stored names is never
// shown. Typed text converts back at the editor's edge.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/result.h"
#include "formula/expr.h"
#include "model/workbook.h"

namespace core {
struct NumberLocale;
}  // namespace core

namespace numfmt {

// The stored text ("=" and the formula) as the interface shows it.
std::string localize_formula_text(std::string_view text, char32_t decimal, bool spanish, const model::Workbook& wb,
                                  size_t sheet_index);
// The text without "_xludf." where it begins a function name.
std::string strip_xludf_prefixes(std::string_view text, char32_t decimal);
bool contains_xludf_prefix(std::string_view text);

// Names of enclosing LET and LAMBDA parameters, compared ASCII case-insensitively.
using NameScope = std::vector<std::string>;
// English to Spanish names, leaving any name that a LET/LAMBDA parameter, a
// defined name or a table already uses.
core::Status localize_formula_names(formula::Expr& tree, const model::Workbook& wb, size_t sheet_index,
                                    NameScope& scope, size_t depth = 0);
// Spanish to English, with the same guards.
core::Status delocalize_formula_names(formula::Expr& tree, const model::Workbook& wb, size_t sheet_index,
                                      NameScope& scope, size_t depth = 0);

// Interface text to the stored tree; the parser's message on failure.
core::Result<formula::Expr> parse_localized_formula(std::string_view text, char32_t decimal, bool spanish,
                                                    const model::Workbook& wb, size_t sheet_index);
// What the editor shows while a function name is typed ("=sum(" becomes "=SUMA("), else the localized text.
std::string formula_input_for_display(std::string_view text, char32_t decimal, bool spanish,
                                      const model::Workbook& wb, size_t sheet_index);
std::string display_function_name(std::string_view name, bool spanish, const model::Workbook& wb,
                                  size_t sheet_index);

// The grid's per-cell memory of (stored text, interface text).
struct GridFormulaCache {
  std::unordered_map<uint64_t, std::pair<std::string, std::string>> entries;
};
std::string grid_formula_text(GridFormulaCache& cache, uint32_t row, uint32_t col, std::string_view stored_text,
                              char32_t decimal, bool spanish, const model::Workbook& wb, size_t sheet_index);

// Help text of a function as the function list gives it.
struct FunctionHelp {
  std::string signature;
  std::string description;
};
using FunctionHelpLookup = std::function<std::optional<FunctionHelp>(std::string_view english_name)>;

struct SpanishFunctionDoc {
  std::string_view english;
  std::string_view signature;
  std::string_view description;
};
const std::vector<SpanishFunctionDoc>& spanish_function_docs();

std::optional<std::string> function_description_text(std::string_view name, char32_t decimal, bool spanish,
                                                     const FunctionHelpLookup& lookup);
std::optional<std::string> function_signature_text(std::string_view name, char32_t decimal, bool spanish,
                                                   const FunctionHelpLookup& lookup);

// What the cell-entry command receives for a committed edit: the input text
// and, for a number typed in a non-default locale, the format it implies.
struct EditorInput {
  std::string text;
  std::optional<std::string> format;
};
core::Result<EditorInput> editor_text_to_input(std::string_view typed, char32_t decimal, bool spanish,
                                               const model::Workbook& wb, size_t sheet_index, uint32_t row,
                                               uint32_t col);

// The entry that stores the text `text` at a position as that same text,
// typing read under `locale`: the text with a leading apostrophe when it
// would otherwise read as a formula, a number, a date, a boolean or an error,
// or lose an apostrophe of its own. A cell formatted as Text takes its input
// as typed and gets none.
std::string text_as_entry(std::string_view text, const model::Workbook& wb, const model::Sheet& sheet,
                          uint32_t row, uint32_t col, const core::NumberLocale& locale);
// What the cell-entry command takes to store `changed`, the input text of
// the cell at a position after a change made for the person (a word spelt
// right, a symbol added): a text cell keeps a text (text_as_entry under the
// default locale); anything else is read as typed.
std::string changed_cell_entry(const model::Workbook& wb, const model::Sheet& sheet, uint32_t row,
                               uint32_t col, std::string changed);

}  // namespace numfmt
