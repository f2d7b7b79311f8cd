#include "calc/formula_program.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/cell_ref.h"

namespace calc {

using core::CellError;
using core::Value;
using formula::Expr;
using formula::ExprKind;

namespace {

// Deeper trees keep the tree evaluator, so that a program never meets its
// nesting limit where the tree would not.
constexpr uint32_t kMaxTreeHeight = 32;

class Compiler {
 public:
  Compiler(uint32_t row, uint32_t col, FormulaProgram& out) : row_(row), col_(col), program_(out) {
    program_.steps.clear();
    program_.constants.clear();
    program_.stack_size = 0;
  }

  bool emit(const Expr& e, uint32_t height) {
    if (height > kMaxTreeHeight || program_.steps.size() >= kMaxProgramSteps) return false;
    switch (e.kind()) {
      case ExprKind::Number: {
        // As a number literal evaluates: never infinite or minus zero.
        const double x = e.as<formula::NumberNode>().value;
        return constant(std::isfinite(x) ? Value::number(x == 0 ? 0.0 : x) : Value::error(CellError::Num));
      }
      case ExprKind::Text:
        return constant(Value::text(e.as<formula::TextNode>().text));
      case ExprKind::Bool:
        return constant(Value::boolean(e.as<formula::BoolNode>().value));
      case ExprKind::Error:
        return constant(Value::error(e.as<formula::ErrorNode>().code));
      case ExprKind::Ref:
        return cell(e.as<formula::RefNode>().ref);
      case ExprKind::Paren:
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
        if (b.op >= formula::BinaryOp::Range) return false;
        if (!emit(*b.left, height + 1) || !emit(*b.right, height + 1)) return false;
        return step(ProgramStep{ProgramCode::Binary, uint8_t(b.op), 0, 0}, -1);
      }
      default:
        return false;
    }
  }

 private:
  bool constant(Value v) {
    program_.constants.push_back(std::move(v));
    return step(ProgramStep{ProgramCode::Constant, 0, 0, int32_t(program_.constants.size() - 1)}, 1);
  }

  // One cell of the formula's own sheet.
  bool cell(const formula::Reference& ref) {
    if (ref.sheet.kind != formula::SheetSpec::Kind::None || ref.area.kind != formula::Area::Kind::Cell)
      return false;
    const formula::CellAddr& a = ref.area.start;
    if (a.row > core::kLastRow || a.col > core::kLastCol) return false;
    ProgramStep s{ProgramCode::Cell, 0, 0, 0};
    if (a.row_abs) {
      s.op |= ProgramStep::kFixedRow;
      s.row = int32_t(a.row);
    } else {
      s.row = int32_t(int64_t(a.row) - int64_t(row_));
    }
    if (a.col_abs) {
      s.op |= ProgramStep::kFixedCol;
      s.col = int32_t(a.col);
    } else {
      s.col = int32_t(int64_t(a.col) - int64_t(col_));
    }
    return step(s, 1);
  }

  bool step(const ProgramStep& s, int change) {
    program_.steps.push_back(s);
    depth_ += change;
    program_.stack_size = std::max(program_.stack_size, uint32_t(depth_));
    return program_.stack_size <= kMaxProgramStack;
  }

  uint32_t row_;
  uint32_t col_;
  int depth_ = 0;
  FormulaProgram& program_;
};

template <typename T>
void append_raw(std::string& out, const T& x) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &x, sizeof(T));
  out.append(bytes, sizeof(T));
}

}  // namespace

bool compile_formula_program_into(const Expr& tree, uint32_t row, uint32_t col, FormulaProgram& out) {
  if (row > core::kLastRow || col > core::kLastCol) return false;
  return Compiler(row, col, out).emit(tree, 0);
}

std::optional<FormulaProgram> compile_formula_program(const Expr& tree, uint32_t row, uint32_t col) {
  FormulaProgram program;
  if (!compile_formula_program_into(tree, row, col, program)) return std::nullopt;
  return program;
}

void program_shape_into(const FormulaProgram& program, std::string& out) {
  out.clear();
  append_raw(out, uint32_t(program.steps.size()));
  for (const ProgramStep& s : program.steps) {
    out.push_back(char(s.code));
    out.push_back(char(s.op));
    append_raw(out, s.row);
    append_raw(out, s.col);
  }
  for (const Value& v : program.constants) {
    out.push_back(char(v.kind()));
    switch (v.kind()) {
      case core::ValueKind::Number:
        append_raw(out, v.as_number());
        break;
      case core::ValueKind::Bool:
        out.push_back(v.as_bool() ? 1 : 0);
        break;
      case core::ValueKind::Error:
        out.push_back(char(v.as_error()));
        break;
      case core::ValueKind::Text:
        append_raw(out, uint64_t(v.as_text().size()));
        out.append(v.as_text());
        break;
      default:
        break;
    }
  }
}

std::string program_shape(const FormulaProgram& program) {
  std::string out;
  program_shape_into(program, out);
  return out;
}

}  // namespace calc
