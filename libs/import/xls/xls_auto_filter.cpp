/*
 * Turns one filter record into a top-N rule, a list of values or one or two comparisons. The two
 * conditions come first at a fixed size, and the characters of string conditions follow them, so
 * text is filled in by a second pass. The option bits and the kinds of the used conditions then
 * decide which criterion is built.
 */
#include "import/xls/xls_auto_filter.h"

#include <array>
#include <string>

#include "core/cell_error.h"
#include "core/value.h"
#include "import/xls/biff_formula.h"

namespace imports {

namespace {

using model::FilterCriterion;

enum : uint8_t {
  kUnused = 0x00,
  kRk = 0x02,
  kNumber = 0x04,
  kString = 0x06,
  kBoolErr = 0x08,
  kBlanks = 0x0C,
  kNonBlanks = 0x0E
};

// One condition: its kind, comparison and the value as the filter's text.
struct Condition {
  uint8_t kind = kUnused;
  uint8_t sign = 0;
  uint8_t chars = 0;  // a string's length; the string follows both conditions
  std::string value;
};

// Every branch must use exactly eight bytes after kind and sign, for instance 4 + 4 or 1 + 1 + 6,
// or the second condition would be read from the wrong place.
Condition read_condition(BiffRecord& r) {
  Condition c;
  c.kind = r.u8();
  c.sign = r.u8();
  switch (c.kind) {
    case kRk:
      core::append_number_text(c.value, biff_rk_number(r.u32()));
      r.skip(4);
      break;
    case kNumber:
      core::append_number_text(c.value, r.f64());
      break;
    case kString:
      r.skip(4);
      c.chars = r.u8();
      r.skip(3);
      break;
    case kBoolErr: {
      const bool is_error = r.u8() != 0;
      const uint8_t value = r.u8();
      r.skip(6);
      c.value = is_error ? std::string(core::error_display_text(biff_error_value(value)))
                         : std::string(value ? "TRUE" : "FALSE");
      break;
    }
    default:
      r.skip(8);
      break;
  }
  return c;
}

const char* sign_text(uint8_t sign) {
  // Indexed by the sign byte: 5 gives "<>", while 0 and values past 6 fall back to "=".
  static constexpr std::array<const char*, 7> kSigns{"=", "<", "=", "<=", ">", "<>", ">="};
  return sign < kSigns.size() ? kSigns[sign] : "=";
}

bool is_comparison(const Condition& c) {
  return c.kind == kRk || c.kind == kNumber || c.kind == kString || c.kind == kBoolErr ||
         c.kind == kNonBlanks;
}

FilterCriterion::Comparison comparison(const Condition& c) {
  if (c.kind == kNonBlanks) return {"<>", ""};
  return {sign_text(c.sign), c.value};
}

}  // namespace

std::optional<model::ColumnFilter> read_xls_auto_filter(BiffRecord& r) {
  const uint16_t column = r.u16();
  const uint16_t options = r.u16();
  // Braces guarantee left-to-right evaluation, so the first condition is read first.
  std::array<Condition, 2> conditions{read_condition(r), read_condition(r)};
  for (Condition& c : conditions) {
    if (c.kind != kString) continue;
    const bool wide = r.u8() & 1;
    c.value = r.string_chars(c.chars, wide);
  }
  if (r.failed()) return std::nullopt;

  if (options & 0x0010) {
    FilterCriterion::Top10 top;
    top.bottom = !(options & 0x0020);
    top.percent = options & 0x0040;
    // The top nine bits hold the count. Options 0x0530 give 1328 >> 7 = 10, from the top and not
    // as a percentage.
    top.count = options >> 7;
    return model::ColumnFilter{column, FilterCriterion{top}};
  }
  const bool joined_by_or = (options & 0x0003) == 1;
  const bool simple[2] = {bool(options & 0x0004), bool(options & 0x0008)};
  // Plain equalities joined by "or", with or without the empty cells, are a
  // list of values; anything else compares.
  FilterCriterion::Values values;
  // Stays true while each used condition is either blanks or a plain equality.
  bool listed = true;
  size_t used = 0;
  for (size_t i = 0; i < conditions.size(); ++i) {
    const Condition& c = conditions[i];
    if (c.kind == kUnused) continue;
    ++used;
    if (c.kind == kBlanks)
      values.blanks = true;
    else if (simple[i] && c.sign == 2 && is_comparison(c) && c.kind != kNonBlanks)
      values.values.push_back(c.value);
    else
      listed = false;
  }
  if (used == 0) return std::nullopt;
  // A single condition needs no joining word, but two equalities joined by "and" must go on as
  // comparisons.
  if (listed && (used == 1 || joined_by_or)) return model::ColumnFilter{column, FilterCriterion{values}};

  FilterCriterion::Custom custom;
  std::optional<FilterCriterion::Comparison> first, second;
  for (const Condition& c : conditions) {
    if (c.kind == kUnused) continue;
    // Blanks in a comparison: equal to the empty text.
    const FilterCriterion::Comparison made =
        c.kind == kBlanks ? FilterCriterion::Comparison{"=", ""} : comparison(c);
    if (!first)
      first = made;
    else
      second = made;
  }
  // At least one condition is in use here, so first is set.
  custom.a = *first;
  custom.b = second;
  custom.and_ = !joined_by_or;
  return model::ColumnFilter{column, FilterCriterion{std::move(custom)}};
}

}  // namespace imports
