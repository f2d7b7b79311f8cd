#pragma once

// Criteria: the conditions of COUNTIF-style and database functions (">=10",
// "<>apple", "a*", "#N/A" or a plain value). A criterion is parsed once per
// call and then tested against any number of cell values without parsing or
// allocating again.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/cell_error.h"
#include "core/value.h"
#include "functions/wildcard.h"

namespace functions {

enum class CriterionOp : uint8_t { Eq, Ne, Lt, Le, Gt, Ge };

// Criterion texts longer than this many UTF-16 code units are refused or cut.
inline constexpr size_t kMaxCriterionUnits = 255;

class CriterionOperand {
 public:
  enum class Kind : uint8_t {
    Number,   // a number, a blank criteria value (as 0) or an operand that reads as one
    Bool,     // a logical value or the operand TRUE / FALSE
    Error,    // an error value or an error literal
    Text,     // any other operand, matched as a wildcard pattern
    CutText,  // the operand of a cut criterion text, taken literally
    Absent,   // an operator with nothing after it, or the empty text
  };

  static CriterionOperand absent() { return CriterionOperand(Kind::Absent); }
  static CriterionOperand number(double x);
  static CriterionOperand boolean(bool b);
  static CriterionOperand error(core::CellError e);
  static CriterionOperand text(std::string_view t);
  static CriterionOperand cut_text(std::string_view t);

  Kind kind() const { return kind_; }
  double as_number() const { return number_; }
  bool as_bool() const { return boolean_; }
  core::CellError as_error() const { return error_; }
  // The operand text of Text and CutText operands, as written.
  std::string_view as_text() const { return text_; }
  const WildcardPattern& pattern() const { return pattern_; }

 private:
  explicit CriterionOperand(Kind kind) : kind_(kind) {}

  Kind kind_;
  bool boolean_ = false;
  core::CellError error_ = core::CellError::Null;
  double number_ = 0;
  std::string text_;
  WildcardPattern pattern_;  // Text only
};

struct Criterion {
  CriterionOp op = CriterionOp::Eq;
  CriterionOperand operand = CriterionOperand::absent();
  // Made from the empty text: matches blank cells and empty texts only.
  bool empty = false;
};

// Reads an optional leading operator (">=", "<=", "<>", "<", "=", ">") and
// the operand after it: a number, TRUE/FALSE, an error literal, else text.
// Never fails.
Criterion parse_criterion(std::string_view text);

// The criterion a criteria value stands for (an array by its first element).
// A text over 255 UTF-16 code units is cut to its first 255 units.
Criterion criterion_from_value(const core::Value& value);
// As criterion_from_value, but a text over 255 UTF-16 code units is #VALUE!.
core::CellResult<Criterion> criterion_from_value_strict(const core::Value& value);

// Whether a cell value (an array by its first element) meets the criterion.
bool criterion_matches(const Criterion& criterion, const core::Value& value);

// Tests many cells at once, with the answers of criterion_matches. Narrows
// a selection mask (one byte per cell, the shorter of the two sets the
// length): with `first` set every byte becomes the cell's answer; otherwise
// a byte that is 0 stays 0 and its cell is not tested.
void criterion_narrow(const Criterion& criterion, std::span<const core::Value> cells, std::span<uint8_t> mask,
                      bool first);
// How many of the cells meet the criterion.
uint64_t criterion_count(const Criterion& criterion, std::span<const core::Value> cells);

}  // namespace functions
