#pragma once

// FormulaProgram: the compiled form of the commonest formulas, arithmetic,
// text joins and comparisons over constants and single cells of the
// formula's own sheet (=A2*2+1, =B7-C7, =A1&"x"), and exact VLOOKUP and
// HLOOKUP calls into one rectangle (=VLOOKUP(A2,T!$A$1:$C$99,2,FALSE)). A
// program is a postfix list of steps with references held relative to the
// formula's cell unless written absolute, so the formulas of a filled
// column share one program. The first number constants are not part of the
// program but of each formula (its CellNumbers), so that formulas differing
// only in such numbers (=VLOOKUP(17,T!$A$1:$B$99,2,FALSE) and the same with
// 18) share one program too. Running one allocates nothing for numbers and
// reads its cells in the order the tree evaluator does, giving the same
// value; every other formula is left to the tree evaluator, and so is a
// formula whose lookup the runner's caller cannot answer on its quick path.

#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calc/evaluator.h"
#include "calc/number_arithmetic.h"
#include "calc/program_numbers.h"
#include "core/value.h"
#include "formula/expr.h"

namespace calc {

enum class ProgramCode : uint8_t { Constant, Number, Cell, Unary, Binary, TableLookup };

struct ProgramStep {
  static constexpr uint8_t kFixedRow = 1;
  static constexpr uint8_t kFixedCol = 2;

  ProgramCode code = ProgramCode::Constant;
  // Unary: the UnaryOp; Binary: the BinaryOp; Cell: kFixedRow | kFixedCol.
  uint8_t op = 0;
  // Cell: the row and column, or their offsets from the formula's cell
  // where not fixed. Constant: `col` indexes the constants; Number: the
  // formula's CellNumbers; TableLookup: the lookups.
  int32_t row = 0;
  int32_t col = 0;
};

// An exact VLOOKUP (vertical) or HLOOKUP (not) of a table given as one
// reference and of a constant column (row) to answer from: its step
// replaces the lookup value on top of the stack by the call's value.
struct ProgramLookup {
  static constexpr uint32_t kOwnSheet = UINT32_MAX;
  // The reference's kind and its indexes as written, each held as an offset
  // from the formula's cell where not absolute (only those the kind uses).
  formula::Area::Kind kind = formula::Area::Kind::Range;
  // kFixedRow and kFixedCol for the start; the same shifted by 2 for the end.
  uint8_t fixed = 0;
  int32_t start_row = 0, start_col = 0, end_row = 0, end_col = 0;
  // The text constant naming the table's sheet, or kOwnSheet.
  uint32_t sheet_name = kOwnSheet;
  // The column (VLOOKUP) or row (HLOOKUP) of the answer, from 0.
  uint32_t other = 0;
  bool vertical = true;
};

// Whether two lookups name the same table: the same reference, held alike,
// on the same sheet.
bool same_lookup_table(const ProgramLookup& a, const ProgramLookup& b);

// The reference of a lookup placed for the cell (row, col); none where an
// index moved off the sheet (the tree evaluator then gives #REF!).
std::optional<formula::Area> placed_lookup_area(const ProgramLookup& lookup, uint32_t row, uint32_t col);

struct FormulaProgram {
  std::vector<ProgramStep> steps;
  std::vector<core::Value> constants;
  std::vector<ProgramLookup> lookups;
  // Most values on the stack at once.
  uint32_t stack_size = 0;
};

// Longest program and deepest stack compiled; larger formulas keep the tree.
inline constexpr size_t kMaxProgramSteps = 64;
inline constexpr uint32_t kMaxProgramStack = 16;

// The program of `tree` placed in the cell (row, col) into `out`, with the
// formula's numbers, reusing the program's storage; false (and both
// unspecified) when the tree holds anything a program does not cover.
bool compile_formula_program_into(const formula::Expr& tree, uint32_t row, uint32_t col, FormulaProgram& out,
                                  CellNumbers& numbers);

// Whether two programs are the same: equal steps, lookups and constants,
// numbers bit for bit.
bool same_program(const FormulaProgram& a, const FormulaProgram& b);
// A hash of the program that same programs share.
uint64_t program_hash(const FormulaProgram& program);

// The value of the program for the cell (row, col) whose formula holds
// `numbers`. `read(row, col)` gives
// the value of a cell of the formula's sheet; `look_up(lookup, key)` the
// value of a table lookup step for the lookup value `key`, or none when the
// caller leaves the formula to the tree evaluator, and then so does this.
template <typename ReadCell, typename LookUp>
std::optional<core::Value> run_formula_program(const FormulaProgram& program, const CellNumbers& numbers,
                                               uint32_t row, uint32_t col, bool date1904, ReadCell&& read,
                                               LookUp&& look_up);
// The same, giving the value in `out` (left as it was when false): a hot
// caller then reads no optional back from memory.
template <typename ReadCell, typename LookUp>
bool run_formula_program_into(const FormulaProgram& program, const CellNumbers& numbers, uint32_t row,
                              uint32_t col, bool date1904, ReadCell&& read, LookUp&& look_up,
                              core::Value& out);

// ---- Implementation ----------------------------------------------------------

namespace program_detail {

// Values on the stack, constructed in place as pushed: a number never goes
// through Value's copy or move.
class ValueStack {
 public:
  ValueStack() = default;
  ValueStack(const ValueStack&) = delete;
  ValueStack& operator=(const ValueStack&) = delete;
  ~ValueStack() {
    while (size_ > 0) pop();
  }
  // Storage for the next value, to be constructed by the caller.
  void* grow() { return storage_ + size_++ * sizeof(core::Value); }
  void pop() {
    top().~Value();
    --size_;
  }
  core::Value& top(uint32_t below = 0) {
    return *std::launder(
        reinterpret_cast<core::Value*>(storage_ + (size_ - 1 - below) * sizeof(core::Value)));
  }

 private:
  alignas(core::Value) unsigned char storage_[kMaxProgramStack * sizeof(core::Value)];
  uint32_t size_ = 0;
};

// A copy of the value; numbers without a call.
inline core::Value copy_value(const core::Value& v) {
  if (v.is_number()) return core::Value::number(v.as_number());
  return v;
}

// Replaces `slot` by a value made by `make`, which must not read `slot`.
template <typename Make>
void replace(core::Value& slot, Make&& make) {
  slot.~Value();
  new (&slot) core::Value(make());
}

inline bool is_arithmetic(uint8_t op) { return op <= uint8_t(formula::BinaryOp::Pow); }

}  // namespace program_detail

template <typename ReadCell, typename LookUp>
bool run_formula_program_into(const FormulaProgram& program, const CellNumbers& numbers, uint32_t row,
                              uint32_t col, bool date1904, ReadCell&& read, LookUp&& look_up,
                              core::Value& out) {
  using program_detail::replace;
  program_detail::ValueStack stack;
  for (const ProgramStep& s : program.steps) {
    switch (s.code) {
      case ProgramCode::Constant:
        new (stack.grow()) core::Value(program_detail::copy_value(program.constants[size_t(s.col)]));
        break;
      case ProgramCode::Number:
        new (stack.grow()) core::Value(core::Value::number(numbers[size_t(s.col)]));
        break;
      case ProgramCode::Cell: {
        const uint32_t r = (s.op & ProgramStep::kFixedRow) ? uint32_t(s.row) : uint32_t(int64_t(row) + s.row);
        const uint32_t c = (s.op & ProgramStep::kFixedCol) ? uint32_t(s.col) : uint32_t(int64_t(col) + s.col);
        new (stack.grow()) core::Value(read(r, c));
        break;
      }
      case ProgramCode::Unary: {
        core::Value& v = stack.top();
        core::Value result = unary_operation(formula::UnaryOp(s.op), v, date1904);
        replace(v, [&] { return std::move(result); });
        break;
      }
      case ProgramCode::Binary: {
        core::Value& left = stack.top(1);
        const core::Value& right = stack.top();
        if (left.is_number() && right.is_number() && program_detail::is_arithmetic(s.op)) {
          const double x = left.as_number(), y = right.as_number();
          replace(left, [&] { return number_arithmetic_inline(formula::BinaryOp(s.op), x, y); });
        } else {
          core::Value result = binary_operation(formula::BinaryOp(s.op), left, right, date1904);
          replace(left, [&] { return std::move(result); });
        }
        stack.pop();
        break;
      }
      case ProgramCode::TableLookup: {
        core::Value& key = stack.top();
        std::optional<core::Value> answer = look_up(program.lookups[size_t(s.col)], std::as_const(key));
        if (!answer) return false;
        replace(key, [&] { return std::move(*answer); });
        break;
      }
    }
  }
  replace(out, [&] { return program_detail::copy_value(stack.top()); });
  return true;
}

template <typename ReadCell, typename LookUp>
std::optional<core::Value> run_formula_program(const FormulaProgram& program, const CellNumbers& numbers,
                                               uint32_t row, uint32_t col, bool date1904, ReadCell&& read,
                                               LookUp&& look_up) {
  std::optional<core::Value> value(std::in_place);
  if (!run_formula_program_into(program, numbers, row, col, date1904, read, look_up, *value)) return std::nullopt;
  return value;
}

}  // namespace calc
