/*
 * Implements the workbook-wide operations: sheet access and naming, lookup of defined names and
 * tables, object ids, and giving LAMBDA calls the spelling of their definition. Lookups scan in
 * order and ignore ASCII case only. Sheets sit in shared slots, so reads go through const access
 * and only sheet_mut asks for a writable sheet. For LAMBDA calls, the defined names are first
 * reduced to a list, which then drives a rewrite of each formula tree.
 */
#include "model/workbook.h"

#include <algorithm>

#include "core/ascii.h"
#include "core/unicode_text.h"
#include "formula/rewrite.h"
#include "model/chart.h"
#include "model/drawing.h"
#include "model/formula_tree.h"
#include "model/table.h"

namespace model {

// Out-of-range values are moved to the nearest limit rather than refused: 0 becomes 1 and 40000
// becomes 32767.
void set_max_iterations(CalcSettings& calc, uint32_t n) {
  calc.max_iterations = std::clamp<uint32_t>(n, 1, 32767);
}

Workbook new_workbook_model() {
  Workbook wb;
  wb.sheets.emplace_back(sheet_new("Sheet1"));
  return wb;
}

// Gives the sheet its own copy first if it is shared, so use sheet_at for reading to keep the
// sharing.
Sheet* sheet_mut(Workbook& wb, size_t index) {
  return index < wb.sheets.size() ? &make_sheet_mut(wb.sheets[index]) : nullptr;
}

const Sheet* sheet_at(const Workbook& wb, size_t index) {
  return index < wb.sheets.size() ? wb.sheets[index].get() : nullptr;
}

std::optional<size_t> sheet_index_by_name(const Workbook& wb, std::string_view name) {
  for (size_t i = 0; i < wb.sheets.size(); ++i)
    if (core::ascii_iequals(wb.sheets[i]->name, name)) return i;
  return std::nullopt;
}

std::string unique_sheet_name(const Workbook& wb) {
  // One pass marks the numbers of the names "Sheet{n}" already taken; among
  // the first count + 1 numbers one is free.
  const size_t count = wb.sheets.size();
  // Index 0 is unused and 1 to count + 1 are candidates. As count sheets can mark at most count of
  // them, the search below stops inside the vector. With "Sheet1" and "Sheet3", 1 and 3 are marked
  // and the result is "Sheet2".
  std::vector<bool> taken(count + 2, false);
  constexpr std::string_view kPrefix = "Sheet";
  for (const SheetSlot& slot : wb.sheets) {
    const std::string_view name = slot->name;
    if (name.size() <= kPrefix.size() || !core::ascii_iequals(name.substr(0, kPrefix.size()), kPrefix))
      continue;
    const std::string_view digits = name.substr(kPrefix.size());
    // A name like "Sheet01" does not clash with "Sheet1". Nineteen digits still fit in a 64-bit
    // size_t, so the sum below can't overflow there.
    if (digits.front() == '0' || digits.size() > 19) continue;  // never a name this gives
    size_t n = 0;
    bool number = true;
    for (const char c : digits) {
      if (c < '0' || c > '9') {
        number = false;
        break;
      }
      n = n * 10 + size_t(c - '0');
    }
    // Larger numbers can be dropped, as the search never gets that far.
    if (number && n < taken.size()) taken[n] = true;
  }
  size_t n = 1;
  while (taken[n]) ++n;
  return std::string(kPrefix) + std::to_string(n);
}

namespace {

size_t code_point_count(std::string_view text) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so the two bytes of "é" count
  // as one character.
  return size_t(std::count_if(text.begin(), text.end(), [](char c) { return (uint8_t(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::optional<std::string> sheet_name_form_problem(std::string_view name) {
  // This check has to come first, because front() and back() below need a name that isn't empty.
  if (name.empty()) return "A sheet name can't be blank.";
  if (code_point_count(name) > 31) return "A sheet name can't be longer than 31 characters.";
  if (name.find_first_of(":\\/?*[]") != std::string_view::npos)
    return "A sheet name can't contain any of these characters: : \\ / ? * [ ]";
  if (name.front() == '\'' || name.back() == '\'')
    return "A sheet name can't begin or end with an apostrophe.";
  if (core::ascii_iequals(name, "history")) return "\"History\" is a reserved name.";
  return std::nullopt;
}

std::optional<std::string> validate_sheet_name(const Workbook& wb, std::string_view name,
                                               std::optional<size_t> self_index) {
  if (auto problem = sheet_name_form_problem(name)) return problem;
  // Without a self index any match counts as taken, since a found index never equals an empty
  // optional.
  if (auto found = sheet_index_by_name(wb, name); found && found != self_index)
    return "That name is already taken. Try a different one.";
  return std::nullopt;
}

const DefinedName* find_defined_name(const Workbook& wb, std::string_view name, size_t sheet_index) {
  const DefinedName* global = nullptr;
  for (const DefinedName& n : *wb.names) {
    if (!core::ascii_iequals(n.name, name)) continue;
    if (n.scope == sheet_index) return &n;
    // The first workbook-wide match is only remembered, because a name scoped to the sheet may
    // still follow and takes precedence.
    if (!n.scope && !global) global = &n;
  }
  return global;
}

std::optional<TableLocation> find_table_by_name(const Workbook& wb, std::string_view name) {
  for (size_t s = 0; s < wb.sheets.size(); ++s) {
    const auto& tables = wb.sheets[s]->tables;
    for (size_t t = 0; t < tables.size(); ++t)
      if (core::ascii_iequals(tables[t].name, name)) return TableLocation{s, t};
  }
  return std::nullopt;
}

// Pivot tables are not counted. A workbook without any of the listed objects gives 1.
uint32_t next_object_id(const Workbook& wb) {
  uint32_t top = 0;
  auto take = [&](const auto& list) {
    for (const auto& object : list) top = std::max(top, object.id);
  };
  for (const auto& slot : wb.sheets) {
    take(slot->charts);
    take(slot->images);
    take(slot->shapes);
    take(slot->tables);
    take(slot->slicers);
  }
  return top + 1;
}

bool is_lambda_definition(const DefinedName& name) {
  std::string_view text = name.formula;
  while (!text.empty() && text.front() == '=') text.remove_prefix(1);
  text = core::trim_white_space_start(text);
  return core::ascii_istarts_with(text, "lambda(");
}

std::vector<std::string> lambda_name_list(const Workbook& wb) {
  std::vector<std::string> out;
  for (const DefinedName& n : *wb.names)
    if (is_lambda_definition(n)) out.push_back(n.name);
  return out;
}

// If several names in the list differ only in case, the first one sets the spelling.
formula::Expr canonicalize_lambda_calls(const std::vector<std::string>& lambda_names, formula::Expr expr) {
  if (lambda_names.empty()) return expr;
  return formula::rewrite_formula(std::move(expr), [&](formula::Expr&& node) -> formula::Expr {
    if (auto* call = node.get_if<formula::CallNode>()) {
      for (const std::string& n : lambda_names) {
        if (core::ascii_iequals(call->name, n)) {
          call->name = n;
          break;
        }
      }
    }
    // node is a named reference, so without the move the subtree would be copied.
    return std::move(node);
  });
}

formula::Expr canonicalize_lambda_calls(const Workbook& wb, formula::Expr expr) {
  return canonicalize_lambda_calls(lambda_name_list(wb), std::move(expr));
}

std::optional<RespelledFormula> canonicalize_cell_lambda_calls(const std::vector<std::string>& lambda_names,
                                                               uint32_t row, uint32_t col,
                                                               const Formula* formula) {
  if (!formula) return std::nullopt;
  std::optional<formula::Expr> tree = formula_ast_owned(*formula);
  if (!tree) return std::nullopt;
  // Works on a copy, as the comparison below still needs the tree as it was. An unchanged tree
  // gives no result, so callers get only cells whose formula differs.
  formula::Expr respelled = canonicalize_lambda_calls(lambda_names, *tree);
  if (respelled == *tree) return std::nullopt;
  Formula out = formula_from_ast(std::move(respelled));
  out.set_array(formula->array());
  return RespelledFormula{row, col, make_formula(std::move(out))};
}

}  // namespace model
