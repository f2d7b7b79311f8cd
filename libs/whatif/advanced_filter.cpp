/*
 * Turns a criteria range into parsed conditions once, then tests the records of a list against
 * them. build_advanced_criteria runs first: it checks the sheet indexes that the matching
 * functions use unchecked, takes text criteria apart and reduces formulas to what really changes
 * from record to record. Its result is a list of alternatives, each a list of conditions.
 * advanced_filter_verdicts walks the data rows, asks advanced_filter_row_matches about each, and
 * drops repeats when asked to. Plain conditions compare a list cell with a criteria value, while
 * computed ones evaluate a formula at its own criteria cell.
 */
#include "whatif/advanced_filter.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_set>

#include "calc/eval_formula.h"
#include "calc/precedents.h"
#include "core/date_serial.h"
#include "core/number_locale.h"
#include "core/text_space.h"
#include "core/typed_input.h"
#include "core/unicode_case.h"
#include "core/unicode_text.h"
#include "formula/rewrite.h"
#include "model/formula_tree.h"
#include "model/sheet_cells.h"
#include "numfmt/cell_display.h"

namespace whatif {
namespace {

// The view belongs to a temporary, so the text is copied out before that goes away.
std::string lower_text(std::string_view text) { return std::string(core::LowercaseText(text).view()); }

// Labels are compared as displayed, trimmed and in lower case, so " Amount" on one sheet names
// "amount" on the other.
std::string column_label(const model::Workbook& wb, const model::Sheet& sheet, uint32_t row, uint32_t col) {
  return lower_text(core::trim_white_space(numfmt::cell_view_text(wb, sheet, row, col)));
}

// The tolerance grows with x but does not shrink below 1e-12: x = 1000 allows a difference of
// 1e-9, x = 0.001 still allows 1e-12.
bool near_equal(double v, double x) { return std::abs(v - x) <= std::max(std::abs(x), 1.0) * 1e-12; }

// Splits off the operator and prepares the operand: ">=10" gives GreaterEqual, number 10 and lower
// "10". Text with no operator keeps BeginsWith and is its own operand.
TextCriterion parse_text_criterion(std::string_view text, bool date1904) {
  using Op = TextCriterion::Op;
  TextCriterion out;
  std::string_view operand = text;
  // The two-character operators are tested first; otherwise "<=5" would be taken as Less with the
  // operand "=5".
  if (text.size() >= 2 && text.starts_with("<>")) {
    out.op = Op::NotEqual;
  } else if (text.size() >= 2 && text.starts_with(">=")) {
    out.op = Op::GreaterEqual;
  } else if (text.size() >= 2 && text.starts_with("<=")) {
    out.op = Op::LessEqual;
  } else if (text.starts_with("<")) {
    out.op = Op::Less;
  } else if (text.starts_with("=")) {
    out.op = Op::Equal;
  } else if (text.starts_with(">")) {
    out.op = Op::Greater;
  }
  if (out.op == Op::NotEqual || out.op == Op::GreaterEqual || out.op == Op::LessEqual) {
    operand = text.substr(2);
  } else if (out.op != Op::BeginsWith) {
    operand = text.substr(1);
  }
  out.empty_operand = operand.empty();
  // The number, lower-case text and pattern stay unset here, so text_criterion_matches has to deal
  // with an empty operand before it looks at them.
  if (out.empty_operand) return out;
  // Fixed separators: a criterion means the same in every region.
  if (auto parsed =
          core::parse_number_input(core::trim_white_space(operand), date1904, core::default_locale()))
    out.number = parsed->value;
  // Only the number is read from trimmed text. The operand of "= north" keeps its leading space in
  // the text comparison.
  out.lower = lower_text(operand);
  out.wildcards = operand.find_first_of("*?") != std::string_view::npos;
  // Without an operator "ab" becomes the pattern "ab*", which takes "Abc". After an operator a
  // pattern is built only when the operand has a wildcard.
  if (out.op == Op::BeginsWith) {
    out.pattern = core::parse_wildcard_items(out.lower + "*");
  } else if (out.wildcards) {
    out.pattern = core::parse_wildcard_items(out.lower);
  }
  return out;
}

// <0, 0, >0, or none when the two are not ordered.
std::optional<int> text_order(std::string_view cell_text, std::string_view operand) {
  // Compares character by character in lower case, and a text that ends first comes first: "ab"
  // against "ABC" gives -1.
  core::LowercaseWalker a(cell_text), b(operand);
  for (;;) {
    char32_t ca = 0, cb = 0;
    const bool more_a = a.next(ca), more_b = b.next(cb);
    if (!more_a || !more_b) return more_a ? 1 : more_b ? -1 : 0;
    if (ca != cb) return ca < cb ? -1 : 1;
  }
}

// Tests one cell, given both its value and its displayed text. The cases run from special to
// general: empty operand, begins with, equality with text, and last the ordered comparisons.
bool text_criterion_matches(const TextCriterion& c, const core::Value& value, std::string_view text) {
  using Op = TextCriterion::Op;
  if (c.empty_operand) {
    switch (c.op) {
      case Op::BeginsWith:
        return true;
      case Op::Equal:
        // A lone "=" finds cells that are empty or display nothing, and a lone "<>" finds the
        // rest. The other operators without an operand accept every cell.
        return value.is_empty() || text.empty();
      case Op::NotEqual:
        return !value.is_empty() && !text.empty();
      default:
        return true;
    }
  }
  if (c.op == Op::BeginsWith) {
    // A number cell meets a numeric criterion by value, so "5" takes 5 but not 50. A text cell
    // holding "50" goes on to the pattern "5*" and matches.
    if (value.is_number() && c.number) return near_equal(value.as_number(), *c.number);
    if (value.is_empty()) return false;
    return core::match_wildcard_items(core::LowercaseText(text).view(), c.pattern);
  }
  // Equality with a non-numeric operand is decided on the displayed text, whatever the kind of the
  // cell: "=a*" takes "Abc", while "=abc" needs the whole text.
  if (!c.number && (c.op == Op::Equal || c.op == Op::NotEqual)) {
    const core::LowercaseText lower(text);
    const bool equal =
        c.wildcards ? core::match_wildcard_items(lower.view(), c.pattern) : lower.view() == c.lower;
    return c.op == Op::Equal ? equal : !equal;
  }
  // Stays unset when the two sides are of different kinds, such as a text cell against a numeric
  // operand, and for empty cells. Every operator below then fails except NotEqual, which holds:
  // "<>5" accepts the text "five".
  std::optional<int> order;
  if (value.is_number()) {
    const double v = value.as_number();
    if (c.number && !std::isnan(v) && !std::isnan(*c.number))
      order = v < *c.number ? -1 : v > *c.number ? 1 : 0;
  } else if (!value.is_empty() && !c.number) {
    order = text_order(text, c.lower);
  }
  switch (c.op) {
    case Op::Less:
      return order && *order < 0;
    case Op::Greater:
      return order && *order > 0;
    case Op::LessEqual:
      return order && *order <= 0;
    case Op::GreaterEqual:
      return order && *order >= 0;
    case Op::Equal:
      return order && *order == 0;
    case Op::NotEqual:
      return !order || *order != 0;
    case Op::BeginsWith:
      break;
  }
  return false;
}

// The kind of the criteria value decides the test: numbers, booleans and errors match only a cell
// of the same kind, and text goes through its parsed criterion.
bool value_criterion_matches(const AdvancedCriterion& c, const model::Workbook& wb, const model::Sheet& sheet,
                             uint32_t row, uint32_t col) {
  const core::Value& want = c.value;
  // Blank criteria cells are left out when the criteria are built, so an empty value here came
  // from a formula. It sets no condition.
  if (want.is_empty()) return true;
  const core::Value* found = model::value_ref_at(sheet, row, col);
  // Static, so that the reference below stays valid when the sheet has no value at this cell.
  static const core::Value kEmpty;
  const core::Value& have = found ? *found : kEmpty;
  if (want.is_number()) return have.is_number() && near_equal(have.as_number(), want.as_number());
  if (want.is_bool()) return have.is_bool() && have.as_bool() == want.as_bool();
  if (want.is_error()) return have.is_error() && have.as_error() == want.as_error();
  if (!want.is_text()) return false;
  // Gives the answer text_criterion_matches would, without producing the cell's displayed text.
  if (c.text.empty_operand && c.text.op == TextCriterion::Op::BeginsWith) return true;
  return text_criterion_matches(c.text, have, advanced_filter_cell_text(wb, sheet, row, col));
}

// An array counts by its first element, and a result that cannot be converted to a boolean, such
// as unsuitable text, rejects the record.
bool verdict_of(core::Value value) {
  if (value.is_array()) {
    const core::Array& array = value.as_array();
    value = array.data.empty() ? core::Value() : array.data[0];
  }
  const core::CellResult<bool> truth = core::value_to_bool(value);
  return truth.ok() && truth.value();
}

// Records differ only in their row, so only relative rows matter: C2 and $C2 move, C$2 and $C$2 do
// not, and $C$2:$C9 does because of its end. Whole columns stay the same for every record.
bool moves_with_rows(const formula::Reference& ref) {
  const formula::Area& a = ref.area;
  switch (a.kind) {
    case formula::Area::Kind::Cell:
      return !a.start.row_abs;
    case formula::Area::Kind::Range:
    case formula::Area::Kind::Rows:
      return !a.start.row_abs || !a.end.row_abs;
    case formula::Area::Kind::Cols:
      return false;
  }
  return true;
}

// Calls that may give a reference keep their place: their caller may need
// the reference rather than its value.
bool may_give_reference(std::string_view name) {
  static constexpr std::string_view kNames[] = {"INDEX",  "OFFSET",  "INDIRECT", "CHOOSE",  "IF",   "IFS",
                                                "SWITCH", "XLOOKUP", "LET",      "IFERROR", "IFNA", "LAMBDA"};
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

std::optional<formula::Expr> constant_node(const core::Value& v) {
  if (v.is_number()) return formula::Expr::number(v.as_number());
  if (v.is_text()) return formula::Expr::text(v.shared_text());
  if (v.is_bool()) return formula::Expr::boolean(v.as_bool());
  if (v.is_error()) return formula::Expr::error(v.as_error());
  return std::nullopt;  // empty or array: left to be evaluated in place
}

constexpr int kMaxFoldDepth = 200;

// Replaces each call whose value is the same for every record by that value,
// so a criterion such as =C2>AVERAGE($C$2:$C$1000001) computes the average
// once. True when the node's value may differ between records.
bool fold_invariant_calls(formula::Expr& e, const model::Workbook& wb, size_t sheet, uint32_t row,
                          uint32_t col, int depth) {
  // Too deep a part counts as varying, which bounds the recursion and costs only speed, since it
  // is then evaluated for each record.
  if (depth > kMaxFoldDepth) return true;
  auto fold = [&](formula::Expr& child) {
    return fold_invariant_calls(child, wb, sheet, row, col, depth + 1);
  };
  switch (e.kind()) {
    case formula::ExprKind::Number:
    case formula::ExprKind::Text:
    case formula::ExprKind::Bool:
    case formula::ExprKind::Error:
    case formula::ExprKind::Missing:
      return false;
    case formula::ExprKind::Ref:
      return moves_with_rows(e.as<formula::RefNode>().ref);
    case formula::ExprKind::Array: {
      bool varies = false;
      // The |= does not short-circuit, so the later items are still folded after one is found to
      // vary.
      for (auto& r : e.as<formula::ArrayNode>().rows)
        for (auto& item : r) varies |= fold(item);
      return varies;
    }
    case formula::ExprKind::Unary:
      return fold(*e.as<formula::UnaryNode>().operand);
    case formula::ExprKind::Binary: {
      auto& b = e.as<formula::BinaryNode>();
      // Folded into a local first, so that both sides are visited even when the left one varies.
      // In =C2>AVERAGE($C$2:$C$9) the left side varies and the right one still becomes a constant.
      const bool left = fold(*b.left);
      return fold(*b.right) || left;
    }
    case formula::ExprKind::Paren:
      return fold(*e.as<formula::ParenNode>().inner);
    case formula::ExprKind::CallExpr: {
      auto& c = e.as<formula::CallExprNode>();
      bool varies = fold(*c.callee);
      for (auto& arg : c.args) varies |= fold(arg);
      return varies;
    }
    case formula::ExprKind::Call: {
      auto& c = e.as<formula::CallNode>();
      // A volatile call starts out as varying even without arguments, so it is not frozen into a
      // single value.
      bool varies = calc::is_volatile_call(c.name);
      for (auto& arg : c.args) varies |= fold(arg);
      // The arguments have been folded by now, so a call kept in place still gains from constants
      // inside it.
      if (varies || may_give_reference(c.name)) return varies;
      if (std::optional<formula::Expr> constant =
              constant_node(calc::eval_formula_at(wb, sheet, row, col, e)))
        e = std::move(*constant);
      // Also reached when the result was empty or an array and the call stayed in the tree: its
      // value is still the same for every record.
      return false;
    }
    case formula::ExprKind::Name:
    case formula::ExprKind::StructRef:
      return true;  // what they stand for is not looked into
  }
  return true;
}

}  // namespace

// Spaces are kept here, unlike in labels, so they count both in criteria and when records are
// compared for uniqueness.
std::string advanced_filter_cell_text(const model::Workbook& workbook, const model::Sheet& sheet,
                                      uint32_t row, uint32_t col) {
  return numfmt::cell_view_text(workbook, sheet, row, col);
}

WhatIfResult<AdvancedCriteriaRows> build_advanced_criteria(const model::Workbook& wb,
                                                           const AdvancedFilterRanges& ranges) {
  const core::RangeRef& list = ranges.list;
  const core::RangeRef& crit = ranges.criteria;
  // The limits come before any label or cell is read, so an oversized range is refused without
  // work in proportion to it.
  if (list.rows() * list.cols() > kMaxAdvancedFilterListCells)
    return invalid_params("the list range is too large");
  if (crit.rows() > kMaxAdvancedCriteriaRows || crit.cols() > kMaxAdvancedCriteriaCols)
    return invalid_params("the criteria range is too large");
  const model::Sheet* list_sheet = model::sheet_at(wb, ranges.list_sheet);
  const model::Sheet* crit_sheet = model::sheet_at(wb, ranges.criteria_sheet);
  if (!list_sheet || !crit_sheet) return failed("no such sheet");

  std::vector<std::string> labels;
  labels.reserve(list.cols());
  for (uint32_t col = list.start.col; col <= list.end.col; ++col)
    labels.push_back(column_label(wb, *list_sheet, list.start.row, col));
  std::vector<std::string> criteria_labels;
  for (uint32_t col = crit.start.col; col <= crit.end.col; ++col)
    criteria_labels.push_back(column_label(wb, *crit_sheet, crit.start.row, col));

  const bool date1904 = core::is_1904(wb.date_system);
  AdvancedCriteriaRows rows;
  // A range with labels alone yields no rows, and empty criteria accept every record.
  for (uint32_t row = crit.start.row + 1; row <= crit.end.row && crit.end.row > crit.start.row; ++row) {
    // The row is added before its cells are looked at. A blank criteria row therefore remains as
    // an alternative without conditions, which every record meets.
    std::vector<AdvancedCriterion>& out = rows.emplace_back();
    for (uint32_t col = crit.start.col; col <= crit.end.col; ++col) {
      const model::CellView cell = model::find_cell(crit_sheet->cells, row, col);
      const bool has_formula = cell && cell.has_formula();
      const core::Value value = model::cell_value(*crit_sheet, row, col);
      if (!has_formula && value.is_empty()) continue;
      const std::string& label = criteria_labels[col - crit.start.col];
      // With repeated list labels the first column wins: for region, amount, amount the label
      // "amount" gives column 1, counted from 0 within the list.
      auto named = std::find(labels.begin(), labels.end(), label);
      AdvancedCriterion criterion;
      if (named != labels.end()) {
        // Under a list label a formula counts only by its current value and does not follow the
        // records.
        criterion.value = value;
        criterion.column = uint32_t(named - labels.begin());
        if (value.is_text()) criterion.text = parse_text_criterion(value.as_text(), date1904);
      } else {
        // A label that names no column needs a formula with a readable tree; a plain value there
        // fails the whole build.
        std::optional<formula::Expr> tree =
            has_formula ? model::formula_ast_owned(*cell.formula()) : std::nullopt;
        if (!tree) return failed("The criteria label `" + label + "` doesn't match a column of the list.");
        criterion.computed = true;
        criterion.row = row;
        criterion.col = col;
        // Folding rewrites the tree, so it comes before the verdict and before the tree is shared
        // as const. A formula that does not vary is evaluated once, here.
        criterion.varies = fold_invariant_calls(*tree, wb, ranges.criteria_sheet, row, col, 0);
        if (!criterion.varies)
          criterion.verdict = verdict_of(calc::eval_formula_at(wb, ranges.criteria_sheet, row, col, *tree));
        criterion.tree = std::make_shared<const formula::Expr>(std::move(*tree));
      }
      out.push_back(std::move(criterion));
    }
  }
  return rows;
}

// The row is a row of the sheet, not an offset into the list. Conditions stop at the first that
// fails, alternatives at the first that holds.
bool advanced_filter_row_matches(const model::Workbook& wb, const AdvancedFilterRanges& ranges,
                                 const AdvancedCriteriaRows& criteria, uint32_t row) {
  if (criteria.empty()) return true;
  const model::Sheet& list_sheet = *wb.sheets[ranges.list_sheet];
  const uint32_t first_data_row = ranges.list.start.row + 1;
  for (const std::vector<AdvancedCriterion>& alternative : criteria) {
    bool all = true;
    for (const AdvancedCriterion& c : alternative) {
      bool ok;
      if (!c.computed) {
        ok = value_criterion_matches(c, wb, list_sheet, row, ranges.list.start.col + c.column);
      } else if (!c.varies) {
        ok = c.verdict;
      } else {
        // The formula is written for the first data row: if that is row 2, the record in row 5
        // shifts by 3 and C2 becomes C5. The shared tree itself stays unchanged for the next
        // record.
        formula::Expr moved = formula::shift_formula_references(*c.tree, int64_t(row) - first_data_row, 0);
        ok = verdict_of(calc::eval_formula_at(wb, ranges.criteria_sheet, c.row, c.col, moved));
      }
      if (!ok) {
        all = false;
        break;
      }
    }
    if (all) return true;
  }
  return false;
}

std::vector<uint8_t> advanced_filter_verdicts(const model::Workbook& wb, const AdvancedFilterRanges& ranges,
                                              const AdvancedCriteriaRows& criteria, bool unique) {
  const core::RangeRef& list = ranges.list;
  // The label row has no flag, so the record at sheet row r is at index r - list.start.row - 1.
  std::vector<uint8_t> selected(list.rows() - 1, 0);
  std::unordered_set<std::string> seen;
  // Rebuilt for each matching record: "ab", "c" gives "2:ab1:c", while "a", "bc" gives "1:a2:bc".
  std::string key;
  const model::Sheet& sheet = *wb.sheets[ranges.list_sheet];
  for (uint32_t row = list.start.row + 1; row <= list.end.row && list.end.row > list.start.row; ++row) {
    // Records that do not match leave before the uniqueness test, so they cannot hide a later one.
    if (!advanced_filter_row_matches(wb, ranges, criteria, row)) continue;
    if (unique) {
      key.clear();
      for (uint32_t col = list.start.col; col <= list.end.col; ++col) {
        const core::LowercaseText lower(advanced_filter_cell_text(wb, sheet, row, col));
        // Each text behind its length, so no two records share a key.
        key += std::to_string(lower.view().size());
        key.push_back(':');
        key += lower.view();
      }
      if (!seen.insert(key).second) continue;
    }
    selected[row - list.start.row - 1] = 1;
  }
  return selected;
}

}  // namespace whatif
