/*
 * Evaluates a formula on behalf of a cell without storing anything, building a new context and
 * frame for each evaluation. Text goes through one parse helper, and the value path then hands the
 * tree to eval_formula_at, while the single-cell path keeps the raw result so that a reference is
 * not turned into its value. A thread-local pointer links eval_formula_at to the innermost live
 * SharedCallBudget.
 */
#include "calc/eval_formula.h"

#include "calc/calc_context.h"
#include "calc/evaluator.h"
#include "core/local_clock.h"
#include "formula/parser.h"

namespace calc {

double current_date_serial() { return core::local_clock_serial(); }

namespace {

thread_local uint64_t* t_shared_calls = nullptr;

}  // namespace

// outer_ takes the old pointer before the body replaces it, so budgets form a stack and must be
// destroyed in reverse order of creation. The thread holds the address of calls_left_, so the
// object must stay where it was built.
SharedCallBudget::SharedCallBudget(uint64_t calls) : calls_left_(calls), outer_(t_shared_calls) {
  t_shared_calls = &calls_left_;
}

SharedCallBudget::SharedCallBudget() : SharedCallBudget(kMaxCallsPerEvaluation) {}

SharedCallBudget::~SharedCallBudget() { t_shared_calls = outer_; }

core::Value eval_formula_at(const model::Workbook& wb, uint64_t sheet, uint32_t row, uint32_t col,
                            const formula::Expr& tree) {
  static const FormulaTrees kNoFormulas;
  uint64_t random_state = kOutsideRandomState;
  CalcContext context = new_eval_context(wb, kNoFormulas, random_state, current_date_serial());
  EvalFrame frame(context, sheet, row, col, 1);
  if (t_shared_calls != nullptr) frame.calls_left = *t_shared_calls;
  EvalResult result = eval_expr(frame, tree);
  // What is left goes back for the next evaluation: with 16,777,216 calls at the start and 1,000
  // used here, the next formula begins with 16,776,216.
  if (t_shared_calls != nullptr) *t_shared_calls = frame.calls_left;
  --frame.depth;
  return result_to_value(frame, std::move(result));
}

namespace {

formula::ParseResult<formula::Expr> parse_formula_text(std::string_view text) {
  // Only one sign is dropped, so "==A1" reaches the parser as "=A1".
  if (!text.empty() && text.front() == '=') text.remove_prefix(1);
  return formula::parse_formula(text, U'.', false);
}

}  // namespace

core::Value eval_formula_text(const model::Workbook& wb, uint64_t sheet, uint32_t row, uint32_t col,
                              std::string_view text) {
  auto parsed = parse_formula_text(text);
  if (!parsed) return core::Value::error(core::CellError::Name);
  return eval_formula_at(wb, sheet, row, col, *parsed);
}

std::optional<model::CellKey> formula_single_cell(const model::Workbook& wb, uint64_t sheet, uint32_t row,
                                                  uint32_t col, std::string_view text) {
  auto parsed = parse_formula_text(text);
  if (!parsed) return std::nullopt;
  static const FormulaTrees kNoFormulas;
  uint64_t random_state = kOutsideRandomState;
  CalcContext context = new_eval_context(wb, kNoFormulas, random_state, current_date_serial());
  EvalFrame frame(context, sheet, row, col, 1);
  const EvalResult result = eval_expr(frame, *parsed);
  // The order of the tests matters: refs() may be read only on a reference, and front() means an
  // area only when the list is not empty.
  if (!result.is_refs() || result.refs().size() != 1 || !result.refs().front().is_single_cell())
    return std::nullopt;
  const RefArea& area = result.refs().front();
  return model::CellKey{area.sheet, area.first_row, area.first_col};
}

std::optional<std::string> formula_text_syntax_error(std::string_view text) {
  auto parsed = parse_formula_text(text);
  if (parsed) return std::nullopt;
  return parsed.error().message;
}

}  // namespace calc
