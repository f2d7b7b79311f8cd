#pragma once

// A small workbook and helpers for the tests of the evaluator's forms:
// formulas are written as text and their results shown in a compact text
// form, so that a table row reads like the formula it checks.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "calc/calc_context.h"
#include "calc/eval_context.h"
#include "calc/eval_formula.h"
#include "calc/eval_types.h"
#include "calc/evaluator.h"
#include "calc_test_support.h"
#include "core/cell_ref.h"
#include "core/value.h"
#include "formula/parser.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace calc::test {

// Numbers in General form, text in quotes, arrays as {a,b;c,d}.
inline std::string show(const core::Value& v) { return calc_test::show(v); }

// A reference result as "Sheet!A1:B2" areas joined by ","; other results by
// their value (a lambda as "<lambda>").
inline std::string show(const EvalResult& r) {
  if (r.is_lambda()) return "<lambda>";
  if (r.is_value()) return show(r.value());
  std::string s;
  for (const RefArea& a : r.refs()) {
    if (!s.empty()) s += ',';
    s += std::to_string(a.sheet) + "!" + core::cell_ref_text(core::CellRef{a.first_row, a.first_col});
    if (!a.is_single_cell()) s += ":" + core::cell_ref_text(core::CellRef{a.last_row, a.last_col});
  }
  return "refs " + s;
}

// Reads the workbook through a calculation context and counts the volatile
// calls it is told about, which shows whether an argument was evaluated.
class CountingContext final : public EvalContext {
 public:
  explicit CountingContext(CalcContext& inner) : inner_(inner) {}

  const model::Workbook& context_workbook() const override { return inner_.context_workbook(); }
  core::Value context_cell_value(uint64_t sheet, uint32_t row, uint32_t col) override {
    return inner_.context_cell_value(sheet, row, col);
  }
  double context_now() override { return inner_.context_now(); }
  double context_next_random() override { return inner_.context_next_random(); }
  void context_note_volatile_call(EvalFrame& frame, std::span<const formula::Expr> args) override {
    ++volatile_calls;
    inner_.context_note_volatile_call(frame, args);
  }
  std::optional<core::RangeRef> context_spill_range(uint64_t sheet, uint32_t row, uint32_t col) override {
    return inner_.context_spill_range(sheet, row, col);
  }
  void context_range_values(uint64_t sheet, const core::RangeRef& rect,
                            std::vector<core::Value>& out) override {
    inner_.context_range_values(sheet, rect, out);
  }
  std::optional<core::RangeRef> context_used_range(uint64_t sheet) override {
    return inner_.context_used_range(sheet);
  }
  bool context_visit_range_values(uint64_t sheet, const core::RangeRef& rect,
                                  ValueVisitor& visitor) override {
    return inner_.context_visit_range_values(sheet, rect, visitor);
  }

  int volatile_calls = 0;

 private:
  CalcContext& inner_;
};

class FormTest : public ::testing::Test {
 protected:
  FormTest() : wb(model::new_workbook_model()) {}

  void set(std::string_view a1, core::Value v, size_t sheet = 0) {
    auto ref = core::parse_cell_ref(a1);
    ASSERT_TRUE(ref.has_value()) << a1;
    model::set_cell_value(*model::sheet_mut(wb, sheet), ref->row, ref->col, std::move(v));
  }
  void set(std::string_view a1, double x) { set(a1, core::Value::number(x)); }
  void set(std::string_view a1, std::string_view text) { set(a1, core::Value::text(text)); }
  void define(std::string name, std::string formula) {
    wb.names.mut().push_back(model::DefinedName{std::move(name), {}, std::move(formula), "", false});
  }

  // The formula's value as a cell at `at` of the first sheet would get it.
  std::string eval(std::string_view text, std::string_view at = "Z100") {
    auto cell = core::parse_cell_ref(at);
    return show(eval_formula_text(wb, 0, cell->row, cell->col, text));
  }

  // The formula's unconverted result: references and lambdas stay as they are.
  std::string eval_result(std::string_view text) {
    auto tree = formula::parse_formula_default(text);
    if (!tree) return "parse error";
    return show(evaluate(*tree));
  }

  EvalResult evaluate(const formula::Expr& tree) {
    FormulaTrees none;
    uint64_t random_state = kOutsideRandomState;
    CalcContext calc_context = new_eval_context(wb, none, random_state, 45000.0);
    CountingContext context(calc_context);
    EvalFrame frame(context, 0, 99, 25, 1);
    EvalResult r = eval_expr(frame, tree);
    EXPECT_EQ(frame.depth, 1u) << "the nesting count must come back";
    EXPECT_TRUE(frame.bindings.empty()) << "no local name may leak out";
    volatile_calls = context.volatile_calls;
    return r;
  }

  model::Workbook wb;
  int volatile_calls = 0;  // of the last evaluate()
};

struct Case {
  std::string_view formula;
  std::string_view want;
};

}  // namespace calc::test
