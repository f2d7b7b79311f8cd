/*
 * Judges typed or stored cell content against a sheet's validation rules, and edits the ranges
 * those rules cover. ValidationChecker::check finds the first rule holding the cell, parses the
 * input into a candidate value, and tests it by list membership, by a custom formula or by numeric
 * bounds. Formulas are evaluated in the workbook itself when the candidate equals the stored
 * value, otherwise in a copy that holds the candidate. invalid_cells runs one checker over the
 * stored cells, so list items gathered for one cell serve the later ones.
 */
#include "datatools/validation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "calc/eval_formula.h"
#include "core/ascii.h"
#include "core/number_locale.h"
#include "core/text_space.h"
#include "core/typed_input.h"
#include "core/unicode_text.h"
#include "datatools/formula_move.h"
#include "datatools/list_items.h"
#include "model/cell_walk.h"
#include "model/list_source.h"
#include "model/rules.h"
#include "model/sheet_cells.h"
#include "numfmt/formula_display.h"

namespace datatools {
namespace {

// The cell a rule's formulas are written for: the top-left of its first range. Relative references
// are shifted from here to the checked cell, so the order of the ranges matters.
core::CellRef rule_anchor(const model::Validation& rule) {
  return rule.ranges.empty() ? core::CellRef{0, 0} : rule.ranges.front().start;
}

// Kinds must agree first, so the number 1 and the text "1" differ. Arrays count as different even
// from themselves, which sends them down the path that evaluates in a copy.
bool same_value(const core::Value& a, const core::Value& b) {
  if (a.kind() != b.kind()) return false;
  if (a.is_array()) return false;
  return a == b;
}

// Reads a bound's result as a number: empty is 0, TRUE is 1, text is parsed after trimming, and an
// array counts by its first element. Errors and unparsable text give none, which later fails the
// comparison.
std::optional<double> bound_number(const core::Value& v) {
  switch (v.kind()) {
    case core::ValueKind::Empty:
      return 0.0;
    case core::ValueKind::Number:
      return v.as_number();
    case core::ValueKind::Bool:
      return v.as_bool() ? 1.0 : 0.0;
    case core::ValueKind::Text: {
      auto parsed =
          core::parse_number_input(core::trim_white_space(v.as_text()), false, core::default_locale());
      if (!parsed) return std::nullopt;
      return parsed->value;
    }
    case core::ValueKind::Array: {
      const core::Array& a = v.as_array();
      return a.data.empty() ? std::optional<double>(0.0) : bound_number(a.data.front());
    }
    default:
      return std::nullopt;
  }
}

std::optional<double> rule_bound_value(const model::Workbook& wb, size_t sheet, const model::Validation& rule,
                                       const std::string& text, core::CellRef cell) {
  // For a rule anchored at A1 and checked at A5, a relative B1 in the bound has to be read as B5.
  const std::string moved = offset_formula_text(text, rule_anchor(rule), cell);
  return bound_number(calc::eval_formula_text(wb, sheet, cell.row, cell.col, moved));
}

// A bound without a number makes the check fail, whatever the operator. The second bound matters
// just for Between and NotBetween.
bool compare_with_bounds(model::CompareOp op, double x, std::optional<double> b1, std::optional<double> b2) {
  if (!b1) return false;
  using Op = model::CompareOp;
  if (op == Op::Between || op == Op::NotBetween) {
    if (!b2) return false;
    // Bounds may come in either order: 10 and 1 give lo 1 and hi 10, so 5 lies between them.
    double lo = std::min(*b1, *b2), hi = std::max(*b1, *b2);
    // The result of min and max with a NaN depends on argument order, so a NaN bound is replaced
    // by the other one: NaN and 7 make the range 7 to 7. If both are NaN, Between and NotBetween
    // are both false.
    if (std::isnan(*b1)) lo = hi = *b2;
    if (std::isnan(*b2)) lo = hi = *b1;
    return op == Op::Between ? lo <= x && x <= hi : x < lo || x > hi;
  }
  switch (op) {
    case Op::Equal:
      return x == *b1;
    case Op::NotEqual:
      return x != *b1;
    case Op::Greater:
      return x > *b1;
    case Op::Less:
      return x < *b1;
    case Op::GreaterOrEqual:
      return x >= *b1;
    case Op::LessOrEqual:
      return x <= *b1;
    default:
      return false;
  }
}

// A source evaluated for its items: one that names another sheet, or whose
// whole is a single reference or name.
void append_item_texts(const core::Value& v, std::vector<std::string>& out) {
  // Blank cells in a source range add no item, while an error in it adds its display text.
  if (v.is_empty()) return;
  if (v.is_error()) {
    out.emplace_back(core::error_display_text(v.as_error()));
    return;
  }
  auto text = core::coerce_to_text(v);
  out.push_back(text ? std::move(text).value() : std::string());
}

// Counts decoded code points rather than bytes, so a two-byte UTF-8 letter has length 1.
size_t char_count(std::string_view text) {
  size_t n = 0, pos = 0;
  while (pos < text.size()) {
    core::utf8_next(text, pos);
    ++n;
  }
  return n;
}

bool list_contains_input(const std::vector<std::string>& items, std::string_view input) {
  for (const std::string& item : items)
    if (item.size() == input.size() && core::ascii_iequals(item, input)) return true;
  return false;
}

}  // namespace

std::vector<core::RangeRef> subtract_range(const core::RangeRef& r, const core::RangeRef& a) {
  if (a.end.row < r.start.row || r.end.row < a.start.row || a.end.col < r.start.col ||
      r.end.col < a.start.col)
    return {r};
  std::vector<core::RangeRef> out;
  // The left and right parts span just the shared rows, so they don't overlap the full-width parts
  // above and below. Taking rows 3-5, columns 4-6 out of rows 0-9, columns 0-9 leaves rows 0-2 and
  // 6-9 whole, plus columns 0-3 and 7-9 of rows 3-5.
  const uint32_t top = std::max(r.start.row, a.start.row), bottom = std::min(r.end.row, a.end.row);
  // The test also guards the subtraction: a.start.row is at least 1 here, so the unsigned value
  // can't wrap.
  if (r.start.row < a.start.row) out.push_back({r.start, {a.start.row - 1, r.end.col}});
  if (r.end.row > a.end.row) out.push_back({{a.end.row + 1, r.start.col}, r.end});
  if (r.start.col < a.start.col) out.push_back({{top, r.start.col}, {bottom, a.start.col - 1}});
  if (r.end.col > a.end.col) out.push_back({{top, a.end.col + 1}, {bottom, r.end.col}});
  return out;
}

size_t remove_validation_ranges(std::vector<model::Validation>& rules, std::span<const core::RangeRef> areas,
                                size_t count) {
  count = std::min(count, rules.size());
  for (const core::RangeRef& area : areas) {
    for (size_t i = 0; i < count; ++i) {
      // Each area cuts what the earlier areas left, so overlapping areas are harmless and one
      // range may end up as many pieces.
      std::vector<core::RangeRef> pieces;
      for (const core::RangeRef& r : rules[i].ranges)
        for (const core::RangeRef& piece : subtract_range(r, area)) pieces.push_back(piece);
      rules[i].ranges = std::move(pieces);
    }
  }
  // Counted before remove_if, which shifts rules forward and leaves moved-from ones behind.
  size_t kept = 0;
  for (size_t i = 0; i < count; ++i)
    if (!rules[i].ranges.empty()) ++kept;
  const auto first_end = rules.begin() + std::ptrdiff_t(count);
  // The erase stops at first_end, so rules past count stay, in order, even if they have no range.
  rules.erase(
      std::remove_if(rules.begin(), first_end, [](const model::Validation& v) { return v.ranges.empty(); }),
      first_end);
  return kept;
}

// The pointer leads into sheet.validations and holds as long as that vector is not changed. Where
// rules overlap, the earlier one wins.
const model::Validation* governing_rule(const model::Sheet& sheet, uint32_t row, uint32_t col) {
  for (const model::Validation& rule : sheet.validations)
    for (const core::RangeRef& r : rule.ranges)
      if (r.contains({row, col})) return &rule;
  return nullptr;
}

std::vector<std::string> validation_list_items(const model::Workbook& wb, size_t sheet_index,
                                               const model::Validation& rule) {
  std::string_view source = core::trim_white_space(rule.f1);
  if (source.empty()) return {};
  if (model::list_source_is_formula(source)) {
    const core::CellRef anchor = rule_anchor(rule);
    const core::Value v = calc::eval_formula_text(wb, sheet_index, anchor.row, anchor.col, source);
    std::vector<std::string> items;
    // An array contributes its elements in storage order; a single value that is no error becomes
    // a one-item list.
    if (v.is_array()) {
      for (const core::Value& element : v.as_array().data) append_item_texts(element, items);
    } else if (!v.is_error()) {
      append_item_texts(v, items);
    }
    return items;
  }
  return split_list_source(model::list_source_items_text(source));
}

std::string list_item_entry(const model::Workbook& wb, size_t sheet_index, uint32_t row, uint32_t col,
                            std::string_view item) {
  const model::Sheet* sheet = model::sheet_at(wb, sheet_index);
  if (!sheet || item.empty()) return std::string(item);
  const core::Value typed = core::parse_input_default(item, wb.date_system == core::DateSystem::D1904).value;
  // Case is ignored, so an item "true" matches the TRUE it parses to and stays as typed. "007"
  // parses to 7, whose input text differs, so it goes on to be entered as text.
  if (!typed.is_text() && core::ascii_iequals(model::cell_input_text(typed, nullptr), item))
    return std::string(item);
  return numfmt::text_as_entry(item, wb, *sheet, row, col, core::default_locale());
}

std::optional<ValidationFailure> ValidationChecker::check(size_t sheet_index, uint32_t row, uint32_t col,
                                                          std::string_view input) {
  const model::Sheet* sheet = model::sheet_at(wb_, sheet_index);
  if (!sheet) return std::nullopt;
  const model::Validation* rule = governing_rule(*sheet, row, col);
  // A rule that shows no error rejects nothing here, so invalid_cells doesn't report its cells
  // either.
  if (!rule || rule->kind == model::ValidationKind::Any || !rule->show_error) return std::nullopt;
  if (input.empty() && rule->allow_blank) return std::nullopt;

  const bool date1904 = wb_.date_system == core::DateSystem::D1904;
  const core::Value candidate = core::parse_input_default(input, date1904).value;
  const core::Value* current = model::value_ref_at(*sheet, row, col);
  // An absent cell compares as an empty value. The result decides both where formulas are
  // evaluated and whether the cached list items may be used.
  const bool unchanged = same_value(candidate, current ? *current : core::Value());
  // Formulas see the candidate in the cell: a copy holds it, made only when
  // something is evaluated.
  std::optional<model::Workbook> copy;
  auto evaluation_book = [&]() -> const model::Workbook& {
    if (unchanged) return wb_;
    if (!copy) {
      copy = wb_;
      model::Sheet& s = model::make_sheet_mut(copy->sheets[sheet_index]);
      model::sheet_set_cell(s, row, col,
                            model::Cell{candidate, nullptr, model::cell_style_index(s, row, col)});
    }
    return *copy;
  };
  const core::CellRef cell{row, col};

  bool ok = false;
  switch (rule->kind) {
    case model::ValidationKind::List: {
      // A list source may depend on the checked cell, so a changed candidate gets freshly
      // evaluated items that are not cached.
      if (!unchanged) {
        ok = list_contains_input(validation_list_items(evaluation_book(), sheet_index, *rule), input);
        break;
      }
      // Keyed by the rule's address and not refreshed, so a checker must not be kept across edits
      // to the workbook. Lowering both sides gives the same ASCII case folding as
      // list_contains_input.
      auto it = list_items_.find(rule);
      if (it == list_items_.end()) {
        std::unordered_set<std::string> lowered;
        for (const std::string& item : validation_list_items(wb_, sheet_index, *rule))
          lowered.insert(core::ascii_to_lower(item));
        it = list_items_.emplace(rule, std::move(lowered)).first;
      }
      ok = it->second.count(core::ascii_to_lower(input)) > 0;
      break;
    }
    case model::ValidationKind::Custom: {
      const std::string moved = offset_formula_text(rule->f1, rule_anchor(*rule), cell);
      auto truth =
          core::value_to_bool(calc::eval_formula_text(evaluation_book(), sheet_index, row, col, moved));
      // An error, or a result that can't be read as a boolean, rejects the input.
      ok = truth.ok() && truth.value();
      break;
    }
    default: {
      std::optional<double> x;
      if (rule->kind == model::ValidationKind::TextLength) {
        // Length is taken from the typed text, not the parsed value: "007" has length 3.
        x = double(char_count(input));
      } else if (candidate.is_number()) {
        const double n = candidate.as_number();
        // For a Whole rule 3.5 leaves x unset, and so does text under a numeric rule; without x
        // the input is rejected before any bound is evaluated.
        if (rule->kind != model::ValidationKind::Whole || n == std::trunc(n)) x = n;
      }
      if (x) {
        const model::Workbook& eval = evaluation_book();
        const auto b1 = rule_bound_value(eval, sheet_index, *rule, rule->f1, cell);
        const auto b2 = rule->f2 ? rule_bound_value(eval, sheet_index, *rule, *rule->f2, cell) : std::nullopt;
        ok = compare_with_bounds(rule->op, *x, b1, b2);
      }
    }
  }
  if (ok) return std::nullopt;
  // The failure carries its own copy of the rule, so it stays usable after the workbook changes.
  return ValidationFailure{
      *rule, rule->error_message.empty() ? std::string(kDefaultValidationMessage) : rule->error_message};
}

std::optional<ValidationFailure> check_validation(const model::Workbook& wb, size_t sheet_index, uint32_t row,
                                                  uint32_t col, std::string_view input) {
  return ValidationChecker(wb).check(sheet_index, row, col, input);
}

std::vector<core::CellRef> invalid_cells(const model::Workbook& wb, size_t sheet_index) {
  std::vector<core::CellRef> invalid;
  const model::Sheet* sheet = model::sheet_at(wb, sheet_index);
  if (!sheet) return invalid;
  const std::optional<core::RangeRef> used = model::used_range(*sheet);
  if (!used) return invalid;
  ValidationChecker checker(wb);
  for (const model::Validation& rule : sheet->validations) {
    for (const core::RangeRef& range : rule.ranges) {
      // Clipping keeps a rule on whole columns from reaching beyond the used cells.
      const std::optional<core::RangeRef> clipped = core::range_intersection(range, *used);
      if (!clipped) continue;
      const uint64_t width = clipped->cols();
      for (model::CellCursor c(sheet->cells, *clipped); !c.done(); c.advance()) {
        // Row-major position in the clipped range, empty cells included: with width 4, two rows
        // down and one column right is 2 * 4 + 1 = 9. The limit therefore bounds the area covered,
        // not the number of stored cells.
        const uint64_t position =
            uint64_t(c.row() - clipped->start.row) * width + (c.col() - clipped->start.col);
        if (position >= kMaxCircledPositions) break;
        const uint32_t row = c.row(), col = c.col();
        if (!sheet->cell_pictures->empty() && sheet->cell_pictures->count({row, col})) continue;
        const std::string text = model::cell_input_text(c.cell().to_cell());
        // Cells with empty input text are passed over, even when the rule disallows blanks.
        if (text.empty()) continue;
        // The check looks up the governing rule itself, so in an overlap a cell is judged by the
        // first rule holding it, not by the one being walked.
        if (checker.check(sheet_index, row, col, text)) invalid.push_back({row, col});
      }
    }
  }
  return invalid;
}

}  // namespace datatools
