/*
 * Turns a criteria value into a Criterion and tests cells against it. from_value() limits the
 * length of a text and passes it to parse_criterion(), which splits off the operator and picks the
 * operand kind; other values go through scalar_criterion(). criterion_matches() then dispatches on
 * the operand kind. The bulk entry points criterion_narrow() and criterion_count() run narrow(),
 * which has its own loops for number operands and for text under = and <>, and otherwise falls
 * back to criterion_matches(). A change to the matching rules has to be made on both paths, or
 * they stop giving the same answers.
 */
#include "functions/criteria.h"

#include <algorithm>
#include <cmath>
#include <compare>

#include "core/ascii.h"
#include "core/typed_input.h"
#include "core/unicode_text.h"
#include "functions/args.h"

namespace functions {
namespace {

using core::ValueKind;
using Kind = CriterionOperand::Kind;

// Removes a leading operator from `text` and returns it.
CriterionOp take_operator(std::string_view& text) {
  // Two-character operators are tried first: otherwise ">=5" would be read as > with the operand
  // "=5".
  if (text.size() >= 2) {
    std::string_view two = text.substr(0, 2);
    CriterionOp op;
    bool found = true;
    if (two == ">=") {
      op = CriterionOp::Ge;
    } else if (two == "<=") {
      op = CriterionOp::Le;
    } else if (two == "<>") {
      op = CriterionOp::Ne;
    } else {
      found = false;
    }
    if (found) {
      text.remove_prefix(2);
      return op;
    }
  }
  if (!text.empty()) {
    switch (text.front()) {
      case '<':
        text.remove_prefix(1);
        return CriterionOp::Lt;
      case '=':
        text.remove_prefix(1);
        return CriterionOp::Eq;
      case '>':
        text.remove_prefix(1);
        return CriterionOp::Gt;
      default:
        break;
    }
  }
  return CriterionOp::Eq;
}

// Byte length of the longest leading part of `text` that fits in
// `max_units` UTF-16 code units, and the units it takes.
struct Utf16Prefix {
  size_t bytes = 0;
  size_t units = 0;
  bool whole = true;  // the whole text fits
};

// A character is taken whole or not at all. With 254 units used and a limit of 255, a character
// above U+FFFF needs two, so the result is 254 units with whole false.
Utf16Prefix utf16_prefix(std::string_view text, size_t max_units) {
  Utf16Prefix prefix;
  for (size_t pos = 0; pos < text.size();) {
    size_t next = pos;
    char32_t c = core::utf8_next(text, next);
    size_t units = c >= 0x10000 ? 2 : 1;
    if (prefix.units + units > max_units) {
      prefix.whole = false;
      return prefix;
    }
    prefix.units += units;
    prefix.bytes = next;
    pos = next;
  }
  return prefix;
}

inline bool apply(CriterionOp op, std::strong_ordering order) {
  switch (op) {
    case CriterionOp::Eq:
      return order == 0;
    case CriterionOp::Ne:
      return order != 0;
    case CriterionOp::Lt:
      return order < 0;
    case CriterionOp::Le:
      return order <= 0;
    case CriterionOp::Gt:
      return order > 0;
    case CriterionOp::Ge:
      return order >= 0;
  }
  return false;
}

// Numbers within 1e-13 of each other (relative) compare on 15 digits. Most
// pairs are far apart and decided here without rounding; this runs once per
// tested cell, so it stays free of library calls.
inline std::strong_ordering number_order(double a, double b) {
  if (a == b) return std::strong_ordering::equal;
  double fa = std::fabs(a), fb = std::fabs(b);
  double larger = fa > fb ? fa : fb;
  // For 10 and 10.5 the gap of 0.5 exceeds 1.05e-12, so a plain comparison decides. NaN fails this
  // test, and so does infinity against a finite number, since both sides are then infinite; those
  // pairs reach compare_numbers().
  if (std::fabs(a - b) > larger * 1e-13) {
    if (a < b) return std::strong_ordering::less;
    if (a > b) return std::strong_ordering::greater;
  }
  return core::compare_numbers(a, b);
}

// The answer of every operand for a value of another kind.
bool only_ne(CriterionOp op) { return op == CriterionOp::Ne; }

// Blanks, logicals and errors are not equal to any number here, so a blank cell fails "=0" and
// meets "<>0".
bool matches_number(CriterionOp op, double n, const core::Value& v) {
  switch (v.kind()) {
    case ValueKind::Number:
      return apply(op, number_order(v.as_number(), n));
    case ValueKind::Text:
      // A text that reads as the number is equal to it, yet a text is never
      // excluded by "<>": only number cells can fail a number's "<>".
      if (op == CriterionOp::Eq) {
        // Orderings do not come this way: the text "10" meets "=10" but not ">5".
        if (auto x = core::parse_number_plain(v.as_text())) return apply(op, number_order(*x, n));
      }
      return only_ne(op);
    default:
      return only_ne(op);
  }
}

bool matches_text(const Criterion& criterion, const core::Value& v) {
  CriterionOp op = criterion.op;
  if (!v.is_text()) return only_ne(op);
  // = and <> go through the wildcard pattern; the orderings compare with the operand as plain
  // text, so the * in ">a*" is an ordinary character.
  switch (op) {
    case CriterionOp::Eq:
      return criterion.operand.pattern().matches(v.as_text());
    case CriterionOp::Ne:
      return !criterion.operand.pattern().matches(v.as_text());
    default:
      return apply(op, core::compare_text_ci(v.as_text(), criterion.operand.as_text()));
  }
}

// The operand stands for a text longer than t, of which only t was kept. No cell is therefore
// taken as equal to it, and a cell equal to t sorts below it: that is why < and <= share a branch,
// and why that branch accepts 0.
bool matches_cut_text(CriterionOp op, std::string_view t, const core::Value& v) {
  switch (op) {
    case CriterionOp::Eq:
      return false;
    case CriterionOp::Ne:
      return true;
    case CriterionOp::Lt:
    case CriterionOp::Le:
      return v.is_text() && core::compare_text_ci(v.as_text(), t) <= 0;
    case CriterionOp::Gt:
    case CriterionOp::Ge:
      return v.is_text() && core::compare_text_ci(v.as_text(), t) > 0;
  }
  return false;
}

// Only a truly blank cell counts as absent: a cell holding the empty text fails "=" and meets
// "<>", unlike the criterion made from the empty text, which accepts both.
bool matches_absent(CriterionOp op, const core::Value& v) {
  switch (op) {
    case CriterionOp::Eq:
      return v.is_empty();
    case CriterionOp::Ne:
      return !v.is_empty();
    default:  // an ordering with nothing to order against meets no cell
      return false;
  }
}

// op stays at its default Eq. A blank criteria value becomes 0, so it matches cells holding 0 and
// not blank cells.
Criterion scalar_criterion(const core::Value& v) {
  Criterion c;
  switch (v.kind()) {
    case ValueKind::Number:
      c.operand = CriterionOperand::number(v.as_number());
      break;
    case ValueKind::Bool:
      c.operand = CriterionOperand::boolean(v.as_bool());
      break;
    case ValueKind::Error:
      c.operand = CriterionOperand::error(v.as_error());
      break;
    default:  // Empty (an Array never reaches here)
      c.operand = CriterionOperand::number(0);
      break;
  }
  return c;
}

// A criterion text cut where the next character would have needed two
// UTF-16 code units: its operand is kept literally.
Criterion cut_criterion(std::string_view part) {
  Criterion c;
  // take_operator() shortens part, so it has to run before the operand is copied from it.
  c.op = take_operator(part);
  c.operand = CriterionOperand::cut_text(part);
  return c;
}

enum class LongText { Refuse, Cut };

core::CellResult<Criterion> from_value(const core::Value& value, LongText long_text) {
  const core::Value& v = scalar_of(value);
  if (!v.is_text()) return scalar_criterion(v);
  std::string_view text = v.as_text();
  // A UTF-16 unit takes at least one byte of UTF-8, so 255 bytes or fewer surely fit and need no
  // scan. Longer texts may still fit: 200 two-byte characters are 400 bytes but 200 units.
  if (text.size() <= kMaxCriterionUnits) return parse_criterion(text);
  Utf16Prefix prefix = utf16_prefix(text, kMaxCriterionUnits);
  if (prefix.whole) return parse_criterion(text);
  if (long_text == LongText::Refuse) return core::CellError::Value;
  std::string_view part = text.substr(0, prefix.bytes);
  // A cut that lands exactly on 255 units is parsed like any other text. Stopping at 254 means
  // that a two-unit character did not fit, and the operand becomes CutText.
  if (prefix.units == kMaxCriterionUnits) return parse_criterion(part);
  return cut_criterion(part);
}

}  // namespace

CriterionOperand CriterionOperand::number(double x) {
  CriterionOperand o(Kind::Number);
  o.number_ = x;
  return o;
}

CriterionOperand CriterionOperand::boolean(bool b) {
  CriterionOperand o(Kind::Bool);
  o.boolean_ = b;
  return o;
}

CriterionOperand CriterionOperand::error(core::CellError e) {
  CriterionOperand o(Kind::Error);
  o.error_ = e;
  return o;
}

// Both forms are kept: the pattern serves = and <>, the plain text serves the orderings.
CriterionOperand CriterionOperand::text(std::string_view t) {
  CriterionOperand o(Kind::Text);
  o.text_ = std::string(t);
  o.pattern_ = WildcardPattern(t);
  return o;
}

CriterionOperand CriterionOperand::cut_text(std::string_view t) {
  CriterionOperand o(Kind::CutText);
  o.text_ = std::string(t);
  return o;
}

Criterion parse_criterion(std::string_view text) {
  Criterion c;
  // Not the same as a lone operator: "" sets empty, while "=" leaves it false with an Absent
  // operand.
  if (text.empty()) {
    c.empty = true;
    return c;
  }
  c.op = take_operator(text);
  if (text.empty()) return c;  // operand Absent
  // The order of these tests sets the meaning: "=10" becomes a number and "=TRUE" a logical, and
  // only what none of them accepts becomes a text pattern.
  if (auto number = core::parse_number_plain(text)) {
    c.operand = CriterionOperand::number(*number);
  } else if (core::ascii_iequals(text, "true") || core::ascii_iequals(text, "false")) {
    // Only "true" and "false" in some letter case get here, so a length of 4 means true.
    c.operand = CriterionOperand::boolean(text.size() == 4);
  } else if (auto error = core::parse_error_name(text)) {
    c.operand = CriterionOperand::error(*error);
  } else {
    c.operand = CriterionOperand::text(text);
  }
  return c;
}

Criterion criterion_from_value(const core::Value& value) {
  // With Cut, from_value() has no path that returns an error, so value() is present.
  return std::move(from_value(value, LongText::Cut).value());
}

core::CellResult<Criterion> criterion_from_value_strict(const core::Value& value) {
  return from_value(value, LongText::Refuse);
}

bool criterion_matches(const Criterion& criterion, const core::Value& value) {
  const core::Value& v = value.is_array() ? scalar_of(value) : value;
  // Tested before the operand, which is Absent with Eq in this case and would reject cells holding
  // the empty text.
  if (criterion.empty) return v.is_empty() || (v.is_text() && v.as_text().empty());
  const CriterionOperand& operand = criterion.operand;
  CriterionOp op = criterion.op;
  switch (operand.kind()) {
    case Kind::Number:
      return matches_number(op, operand.as_number(), v);
    case Kind::Bool:
      return v.is_bool() ? apply(op, v.as_bool() <=> operand.as_bool()) : only_ne(op);
    case Kind::Error:
      return v.is_error() ? apply(op, core::error_type_number(v.as_error()) <=>
                                          core::error_type_number(operand.as_error()))
                          : only_ne(op);
    case Kind::Text:
      return matches_text(criterion, v);
    case Kind::CutText:
      return matches_cut_text(op, operand.as_text(), v);
    case Kind::Absent:
      return matches_absent(op, v);
  }
  return false;
}

namespace {

// A number cell against a number operand with the operator fixed: decided by
// one comparison unless the two lie within the 15-digit tolerance (rare,
// so the branch predicts well on any data).
template <CriterionOp Op>
inline bool number_test(double x, double n) {
  double fx = std::fabs(x), fn = std::fabs(n);
  double larger = fx > fn ? fx : fn;
  // The negated > also sends NaN to compare_numbers(). Written as a plain <=, the test would be
  // false for NaN and leave it to the direct comparisons below.
  if (!(std::fabs(x - n) > larger * 1e-13)) return apply(Op, core::compare_numbers(x, n));
  if constexpr (Op == CriterionOp::Eq) return false;
  if constexpr (Op == CriterionOp::Ne) return true;
  if constexpr (Op == CriterionOp::Lt) return x < n;
  if constexpr (Op == CriterionOp::Le) return x <= n;
  if constexpr (Op == CriterionOp::Gt) return x > n;
  return x >= n;
}

// Number cells take the fixed-operator test without a data-dependent branch
// on the mask; other cells go the general way, and only while selected.
template <CriterionOp Op, bool First>
void narrow_by_number(const Criterion& criterion, std::span<const core::Value> cells, uint8_t* mask) {
  const double n = criterion.operand.as_number();
  for (size_t k = 0; k < cells.size(); ++k) {
    const core::Value& v = cells[k];
    if (v.is_number()) {
      uint8_t answer = number_test<Op>(v.as_number(), n) ? 1 : 0;
      // The mask is read only when First is false, since criterion_count() passes a block that was
      // never initialised. The & keeps just the lowest bit, so a selected cell has to be marked
      // with exactly 1.
      mask[k] = First ? answer : uint8_t(mask[k] & answer);
    } else if (First || mask[k]) {
      mask[k] = criterion_matches(criterion, v) ? 1 : 0;
    }
  }
}

template <bool First>
void narrow(const Criterion& criterion, std::span<const core::Value> cells, uint8_t* mask) {
  if (!criterion.empty && criterion.operand.kind() == Kind::Number) {
    switch (criterion.op) {
      case CriterionOp::Eq:
        return narrow_by_number<CriterionOp::Eq, First>(criterion, cells, mask);
      case CriterionOp::Ne:
        return narrow_by_number<CriterionOp::Ne, First>(criterion, cells, mask);
      case CriterionOp::Lt:
        return narrow_by_number<CriterionOp::Lt, First>(criterion, cells, mask);
      case CriterionOp::Le:
        return narrow_by_number<CriterionOp::Le, First>(criterion, cells, mask);
      case CriterionOp::Gt:
        return narrow_by_number<CriterionOp::Gt, First>(criterion, cells, mask);
      case CriterionOp::Ge:
        return narrow_by_number<CriterionOp::Ge, First>(criterion, cells, mask);
    }
  }
  if (!criterion.empty && criterion.operand.kind() == Kind::Text &&
      (criterion.op == CriterionOp::Eq || criterion.op == CriterionOp::Ne)) {
    // A cell that is no text matches only "<>".
    const bool ne = criterion.op == CriterionOp::Ne;
    const WildcardPattern& pattern = criterion.operand.pattern();
    for (size_t k = 0; k < cells.size(); ++k) {
      if (!First && !mask[k]) continue;
      const core::Value& v = cells[k];
      // For a cell that is no text the bracket is false, and false != ne is true just under "<>".
      // An array goes the general way because its first element decides.
      const bool answer = v.is_array() ? criterion_matches(criterion, v)
                                       : (v.is_text() && pattern.matches(v.as_text())) != ne;
      mask[k] = answer ? 1 : 0;
    }
    return;
  }
  // Left for the general way: the empty criterion, text orderings, and logical, error, cut and
  // absent operands.
  for (size_t k = 0; k < cells.size(); ++k) {
    if (First || mask[k]) mask[k] = criterion_matches(criterion, cells[k]) ? 1 : 0;
  }
}

}  // namespace

void criterion_narrow(const Criterion& criterion, std::span<const core::Value> cells, std::span<uint8_t> mask,
                      bool first) {
  size_t n = std::min(cells.size(), mask.size());
  if (first) {
    narrow<true>(criterion, cells.first(n), mask.data());
  } else {
    narrow<false>(criterion, cells.first(n), mask.data());
  }
}

uint64_t criterion_count(const Criterion& criterion, std::span<const core::Value> cells) {
  // Answers go through a small block on the stack: no allocation however
  // many cells there are.
  constexpr size_t kBlock = 4096;
  uint8_t block[kBlock];
  uint64_t count = 0;
  for (size_t start = 0; start < cells.size(); start += kBlock) {
    size_t n = std::min(kBlock, cells.size() - start);
    // 10000 cells run as blocks of 4096, 4096 and 1808. First is true, so each block overwrites
    // the answers of the one before.
    narrow<true>(criterion, cells.subspan(start, n), block);
    // Adding the bytes gives a count because narrow() writes exactly 0 or 1.
    for (size_t k = 0; k < n; ++k) count += block[k];
  }
  return count;
}

}  // namespace functions
