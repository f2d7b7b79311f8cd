/*
 * Turns a formula's expression tree into a postfix program that formulas of the same shape can
 * share, and tells whether two programs are equal. compile_formula_program_into hands the tree to
 * Compiler, which walks it operands first, appends steps, keeps leading numbers apart in
 * CellNumbers and gives up with false on anything it does not cover. Relative references are held
 * as offsets from the formula's cell, so placed_lookup_area needs a row and column to turn a table
 * back into sheet indexes. program_hash and same_program cover the same fields and must change
 * together, or equal programs could get different hashes.
 */
#include "calc/formula_program.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "calc/eval_call.h"
#include "core/cell_ref.h"
#include "functions/args.h"
#include "functions/lookup/lookup_functions.h"
#include "functions/registry.h"

namespace calc {

using core::CellError;
using core::Value;
using formula::Expr;
using formula::ExprKind;

namespace {

// Deeper trees keep the tree evaluator, so that a program never meets its
// nesting limit where the tree would not.
constexpr uint32_t kMaxTreeHeight = 32;

// A constant argument as the library reads a number (a logical) from it:
// none when it is no constant or reads as an error.
std::optional<double> constant_number(const Expr& e) {
  // The common spelling without building the argument.
  if (const auto* n = e.get_if<formula::NumberNode>(); n != nullptr && std::isfinite(n->value))
    return n->value == 0 ? 0.0 : n->value;
  // Other constants go through the library's own argument reader, so its conversion rules apply
  // and are not repeated here.
  const std::optional<Value> v = leaf_value(e);
  if (!v) return std::nullopt;
  const functions::FunctionArg arg[1] = {{*v}};
  const core::CellResult<double> x = functions::arg_number(arg, 0);
  return x ? std::optional<double>(*x) : std::nullopt;
}

std::optional<bool> constant_bool(const Expr& e) {
  if (const auto* b = e.get_if<formula::BoolNode>()) return b->value;
  // A number written for the logical, such as 0 for FALSE, takes this path and is converted by
  // arg_bool.
  const std::optional<Value> v = leaf_value(e);
  if (!v) return std::nullopt;
  const functions::FunctionArg arg[1] = {{*v}};
  const core::CellResult<bool> x = functions::arg_bool(arg, 0, true);
  return x ? std::optional<bool>(*x) : std::nullopt;
}

// Whether a call of that name goes to the library's VLOOKUP (HLOOKUP) with
// its table handed in place, which is what a lookup step stands for.
bool calls_lookup_in_place(std::string_view name, bool vertical) {
  if (is_special_name(name)) return false;
  const functions::FunctionSpec* spec = functions::find_function(name);
  // The function pointer is compared, not just the name, so a different implementation registered
  // under that name keeps its calls in the tree evaluator.
  return spec != nullptr &&
         spec->implementation == (vertical ? functions::function_vlookup : functions::function_hlookup) &&
         spec->reads_range_views() && spec->keeps_keyed_views() && spec->min_args <= 4 && spec->max_args >= 4 &&
         functions::arg_kind(*spec, 0) != functions::kArgWhole &&
         functions::arg_kind(*spec, 1) == functions::kArgWhole;
}

// The same for VLOOKUP (vertical) or HLOOKUP, asked once: the registry and
// the evaluator's forms never change once built.
bool lookup_reads_table_in_place(bool vertical) {
  // Local statics are set on the first call, once even with several threads, so the registry must
  // be complete by then.
  static const bool vlookup = calls_lookup_in_place("VLOOKUP", true);
  static const bool hlookup = calls_lookup_in_place("HLOOKUP", false);
  return vertical ? vlookup : hlookup;
}

// One index of a reference: itself when absolute, else its offset from the
// formula's cell.
int32_t held_index(uint32_t index, bool absolute, uint32_t base) {
  // For a formula in row 4, a relative reference to row 0 is held as -4 and an absolute one as 0.
  return absolute ? int32_t(index) : int32_t(int64_t(index) - int64_t(base));
}

// Walks one tree once and writes its program and numbers. A false from a nested call ends the
// whole compile, so half-written output is not rolled back.
class Compiler {
 public:
  Compiler(uint32_t row, uint32_t col, FormulaProgram& out, CellNumbers& numbers)
      : row_(row), col_(col), program_(out), numbers_(numbers) {
    // Unused slots stay 0, so no number of an earlier formula remains in them.
    numbers_.fill(0);
    program_.steps.clear();
    program_.constants.clear();
    program_.lookups.clear();
    program_.stack_size = 0;
  }

  // Appends the steps of the operands before that of their operator, which then finds them on top
  // of the stack. =A2*B2+C2 becomes Cell, Cell, Binary, Cell, Binary, with stack depths 1, 2, 1,
  // 2, 1.
  bool emit(const Expr& e, uint32_t height) {
    if (height > kMaxTreeHeight || program_.steps.size() >= kMaxProgramSteps) return false;
    switch (e.kind()) {
      case ExprKind::Number:
      case ExprKind::Text:
      case ExprKind::Bool:
      case ExprKind::Error:
        return constant(*leaf_value(e));
      case ExprKind::Call:
        return table_lookup(e.as<formula::CallNode>(), height);
      case ExprKind::Ref:
        return cell(e.as<formula::RefNode>().ref);
      case ExprKind::Paren:
        // Parentheses add no step, yet each pair counts towards the height limit.
        return emit(*e.as<formula::ParenNode>().inner, height + 1);
      case ExprKind::Unary: {
        const auto& u = e.as<formula::UnaryNode>();
        if (u.op != formula::UnaryOp::Negate && u.op != formula::UnaryOp::Plus &&
            u.op != formula::UnaryOp::Percent)
          return false;
        if (!emit(*u.operand, height + 1)) return false;
        return step(ProgramStep{ProgramCode::Unary, uint8_t(u.op), 0, 0}, 0);
      }
      case ExprKind::Binary: {
        const auto& b = e.as<formula::BinaryNode>();
        // Relies on the declaration order of BinaryOp: Range and every operator after it are
        // refused.
        if (b.op >= formula::BinaryOp::Range) return false;
        // Left before right, because the runner takes the value below the top as the left operand.
        if (!emit(*b.left, height + 1) || !emit(*b.right, height + 1)) return false;
        return step(ProgramStep{ProgramCode::Binary, uint8_t(b.op), 0, 0}, -1);
      }
      default:
        return false;
    }
  }

 private:
  bool constant(Value v) {
    // The step holds only the slot of such a number, so =A1+5 in B1 and =A2+6 in B2 get equal
    // programs. Numbers past kMaxCellNumbers fall through to the constants, where a different
    // value makes a different program.
    if (v.is_number() && number_count_ < kMaxCellNumbers) {
      numbers_[number_count_] = v.as_number();
      return step(ProgramStep{ProgramCode::Number, 0, 0, int32_t(number_count_++)}, 1);
    }
    program_.constants.push_back(std::move(v));
    return step(ProgramStep{ProgramCode::Constant, 0, 0, int32_t(program_.constants.size() - 1)}, 1);
  }

  // VLOOKUP or HLOOKUP as its in-place exact search reads it: a table of
  // one reference of several cells, on the formula's sheet or one named,
  // and a constant column (row) and FALSE, as the library takes them.
  bool table_lookup(const formula::CallNode& call, uint32_t height) {
    const bool vertical = call.name == "VLOOKUP";
    if ((!vertical && call.name != "HLOOKUP") || call.args.size() != 4) return false;
    // Only a bare reference will do: a table in parentheses or returned by a call stays with the
    // tree evaluator.
    const auto* table = call.args[1].get_if<formula::RefNode>();
    if (table == nullptr || table->ref.area.kind == formula::Area::Kind::Cell) return false;
    const formula::SheetSpec& sheet = table->ref.sheet;
    if (sheet.kind != formula::SheetSpec::Kind::None && sheet.kind != formula::SheetSpec::Kind::Sheet)
      return false;
    const std::optional<double> k = constant_number(call.args[2]);
    const std::optional<bool> approximate = constant_bool(call.args[3]);
    // Written as !(k >= 1) so that a NaN is refused as well.
    if (!k || !(*k >= 1) || !approximate || *approximate) return false;
    // Bounds k before the cast to uint32_t below, which is undefined for a double out of range. A
    // k of 2.9 is cut to 2 and held as 1, counted from 0.
    if (std::trunc(*k) > double(vertical ? core::kLastCol : core::kLastRow) + 1) return false;
    if (!lookup_reads_table_in_place(vertical)) return false;

    ProgramLookup lookup;
    if (!held_area(table->ref.area, lookup)) return false;
    lookup.other = uint32_t(std::trunc(*k)) - 1;
    lookup.vertical = vertical;
    if (sheet.kind == formula::SheetSpec::Kind::Sheet) {
      program_.constants.push_back(Value::text(sheet.first));
      lookup.sheet_name = uint32_t(program_.constants.size() - 1);
    }
    // The lookup value may itself contain a lookup, which is then pushed first; the index for this
    // step is therefore taken only after its own push. The column number and the FALSE get no
    // steps: the first is in `lookup`, the second is implied by the step's code.
    if (!emit(call.args[0], height + 1)) return false;
    program_.lookups.push_back(lookup);
    return step(ProgramStep{ProgramCode::TableLookup, 0, 0, int32_t(program_.lookups.size() - 1)}, 0);
  }

  // The indexes the reference's kind uses, as a lookup holds them.
  bool held_area(const formula::Area& area, ProgramLookup& out) const {
    const formula::CellAddr& a = area.start;
    const formula::CellAddr& b = area.end;
    out.kind = area.kind;
    const bool rows = area.kind != formula::Area::Kind::Cols;
    const bool cols = area.kind != formula::Area::Kind::Rows;
    if ((rows && (a.row > core::kLastRow || b.row > core::kLastRow)) ||
        (cols && (a.col > core::kLastCol || b.col > core::kLastCol)))
      return false;
    // Indexes the kind does not use keep their 0, so equal references compare and hash alike.
    // $A$1:$C$99 gives fixed 1 + 2 + 4 + 8 = 15, and $A$1:C99 gives 3.
    out.fixed = 0;
    if (rows) {
      out.start_row = held_index(a.row, a.row_abs, row_);
      out.end_row = held_index(b.row, b.row_abs, row_);
      out.fixed |= uint8_t((a.row_abs ? ProgramStep::kFixedRow : 0) | (b.row_abs ? ProgramStep::kFixedRow << 2 : 0));
    }
    if (cols) {
      out.start_col = held_index(a.col, a.col_abs, col_);
      out.end_col = held_index(b.col, b.col_abs, col_);
      out.fixed |= uint8_t((a.col_abs ? ProgramStep::kFixedCol : 0) | (b.col_abs ? ProgramStep::kFixedCol << 2 : 0));
    }
    return true;
  }

  // One cell of the formula's own sheet.
  bool cell(const formula::Reference& ref) {
    if (ref.sheet.kind != formula::SheetSpec::Kind::None || ref.area.kind != formula::Area::Kind::Cell)
      return false;
    const formula::CellAddr& a = ref.area.start;
    if (a.row > core::kLastRow || a.col > core::kLastCol) return false;
    const uint8_t fixed =
        uint8_t((a.row_abs ? ProgramStep::kFixedRow : 0) | (a.col_abs ? ProgramStep::kFixedCol : 0));
    return step(ProgramStep{ProgramCode::Cell, fixed, held_index(a.row, a.row_abs, row_),
                            held_index(a.col, a.col_abs, col_)},
                1);
  }

  // `change` is the step's net effect on the stack: 1 for a push, 0 for replacing the top, -1 for
  // a Binary. The runner's stack relies on this limit, as its grow() has no check of its own.
  // A1+(B1+(C1+D1)) needs 4 places, A1+B1+C1+D1 only 2.
  bool step(const ProgramStep& s, int change) {
    program_.steps.push_back(s);
    depth_ += change;
    program_.stack_size = std::max(program_.stack_size, uint32_t(depth_));
    return program_.stack_size <= kMaxProgramStack;
  }

  // The formula's cell, from which relative references are measured.
  uint32_t row_;
  uint32_t col_;
  // Values on the runner's stack after the steps so far.
  int depth_ = 0;
  FormulaProgram& program_;
  CellNumbers& numbers_;
  // Slots of `numbers_` in use, and so the index of the next free one.
  size_t number_count_ = 0;
};

// One round of a multiply-xorshift mix: each word fed moves every bit.
uint64_t mix(uint64_t h, uint64_t x) {
  h = (h ^ x) * 0x9e3779b97f4a7c15ull;
  // A product carries bits only upwards, so the high half is folded into the low half to let low
  // bits depend on high ones.
  return h ^ (h >> 32);
}

// Tells 0.0 from -0.0 and matches a NaN with the same bits, unlike ==. Equality and hash both use
// it and so agree.
uint64_t double_bits(double x) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

bool same_constant(const Value& a, const Value& b) {
  // The kind goes first: 1 and TRUE are different constants, and each accessor below suits one
  // kind.
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case core::ValueKind::Number:
      return double_bits(a.as_number()) == double_bits(b.as_number());
    case core::ValueKind::Bool:
      return a.as_bool() == b.as_bool();
    case core::ValueKind::Error:
      return a.as_error() == b.as_error();
    case core::ValueKind::Text:
      return a.as_text() == b.as_text();
    default:
      return true;
  }
}

bool same_step(const ProgramStep& a, const ProgramStep& b) {
  // `op` matters for cells too: in a formula placed in A1, A1 and $A$1 both hold row 0 and column
  // 0 and differ only in these flags.
  return a.code == b.code && a.op == b.op && a.row == b.row && a.col == b.col;
}

bool same_lookup(const ProgramLookup& a, const ProgramLookup& b) {
  return same_lookup_table(a, b) && a.other == b.other && a.vertical == b.vertical;
}

template <class T, class Same>
bool same_lists(const std::vector<T>& a, const std::vector<T>& b, Same same) {
  // The sizes go first, since std::equal reads as many elements of `b` as `a` has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same);
}

}  // namespace

// sheet_name is an index into a program's constants, so equal indexes mean the same sheet only
// where those constants match too; same_program compares both.
bool same_lookup_table(const ProgramLookup& a, const ProgramLookup& b) {
  return a.kind == b.kind && a.fixed == b.fixed && a.start_row == b.start_row && a.start_col == b.start_col &&
         a.end_row == b.end_row && a.end_col == b.end_col && a.sheet_name == b.sheet_name;
}

std::optional<formula::Area> placed_lookup_area(const ProgramLookup& lookup, uint32_t row, uint32_t col) {
  // As the tree evaluator moves a shared tree's reference: every index it
  // uses must stay on the sheet.
  const auto place = [](int32_t held, bool fixed, uint32_t base, uint32_t last, uint32_t& out) {
    // Added in 64 bits, so that a move above the first row shows as a negative number: an offset
    // of -4 placed at row 2 gives -2, and so no area.
    const int64_t at = fixed ? int64_t(held) : int64_t(base) + held;
    if (at < 0 || at > int64_t(last)) return false;
    out = uint32_t(at);
    return true;
  };
  formula::Area area;
  area.kind = lookup.kind;
  const uint8_t f = lookup.fixed;
  if (lookup.kind != formula::Area::Kind::Cols) {
    area.start.row_abs = (f & ProgramStep::kFixedRow) != 0;
    // The shift binds tighter than &, so this tests the end's own bit, 4.
    area.end.row_abs = (f & ProgramStep::kFixedRow << 2) != 0;
    if (!place(lookup.start_row, area.start.row_abs, row, core::kLastRow, area.start.row) ||
        !place(lookup.end_row, area.end.row_abs, row, core::kLastRow, area.end.row))
      return std::nullopt;
  }
  if (lookup.kind != formula::Area::Kind::Rows) {
    area.start.col_abs = (f & ProgramStep::kFixedCol) != 0;
    area.end.col_abs = (f & ProgramStep::kFixedCol << 2) != 0;
    if (!place(lookup.start_col, area.start.col_abs, col, core::kLastCol, area.start.col) ||
        !place(lookup.end_col, area.end.col_abs, col, core::kLastCol, area.end.col))
      return std::nullopt;
  }
  // Start and end are placed separately and not put in order: a start fixed at row 4 and an end of
  // offset 0, placed at row 1, give rows 4 and 1.
  return area;
}

bool compile_formula_program_into(const Expr& tree, uint32_t row, uint32_t col, FormulaProgram& out,
                                  CellNumbers& numbers) {
  // With the cell and each reference on the sheet, their differences fit the int32_t of a step.
  if (row > core::kLastRow || col > core::kLastCol) return false;
  return Compiler(row, col, out, numbers).emit(tree, 0);
}

bool same_program(const FormulaProgram& a, const FormulaProgram& b) {
  // stack_size is left out because it follows from the steps, and the CellNumbers because they
  // belong to each formula.
  return same_lists(a.steps, b.steps, same_step) && same_lists(a.lookups, b.lookups, same_lookup) &&
         same_lists(a.constants, b.constants, same_constant);
}

uint64_t program_hash(const FormulaProgram& program) {
  // Only what same_program compares may be fed in, or equal programs would hash differently.
  uint64_t h = mix(program.steps.size(), program.lookups.size());
  for (const ProgramStep& s : program.steps) {
    h = mix(h, uint64_t(s.code) | uint64_t(s.op) << 8 | uint64_t(uint32_t(s.col)) << 32);
    h = mix(h, uint32_t(s.row));
  }
  for (const ProgramLookup& l : program.lookups) {
    h = mix(h, uint64_t(l.kind) | uint64_t(l.fixed) << 8 | uint64_t(l.vertical) << 16 | uint64_t(l.other) << 32);
    // The cast to uint32_t keeps a negative offset in its own half: -1 becomes 0xFFFFFFFF, where
    // sign extension to 64 bits would overwrite the bits of start_col.
    h = mix(h, uint64_t(uint32_t(l.start_row)) | uint64_t(uint32_t(l.start_col)) << 32);
    h = mix(h, uint64_t(uint32_t(l.end_row)) | uint64_t(uint32_t(l.end_col)) << 32);
    h = mix(h, l.sheet_name);
  }
  for (const Value& v : program.constants) {
    h = mix(h, uint64_t(v.kind()));
    switch (v.kind()) {
      case core::ValueKind::Number:
        h = mix(h, double_bits(v.as_number()));
        break;
      case core::ValueKind::Bool:
        h = mix(h, v.as_bool() ? 1 : 0);
        break;
      case core::ValueKind::Error:
        h = mix(h, uint64_t(v.as_error()));
        break;
      case core::ValueKind::Text: {
        const std::string_view t = v.as_text();
        // The last word is padded with zero bytes, so the size is needed to tell a short text from
        // one that ends in zero bytes. A text of 10 bytes feeds its size, then words of 8 and 2
        // bytes.
        h = mix(h, t.size());
        for (size_t i = 0; i < t.size(); i += 8) {
          uint64_t word = 0;
          std::memcpy(&word, t.data() + i, std::min<size_t>(8, t.size() - i));
          h = mix(h, word);
        }
        break;
      }
      default:
        break;
    }
  }
  return h;
}

}  // namespace calc
