/*
 * Collects pointers to a formula's references, binary operations and calls in walk order, then
 * goes backwards through them, printing and evaluating each. Every part is evaluated from the tree
 * on its own, so no step uses an earlier step's result.
 */
#include "analysis/formula_steps.h"

#include <nlohmann/json.hpp>

#include "calc/eval_formula.h"
#include "docjson/bounded_value_json.h"
#include "formula/printer.h"
#include "formula/walk.h"

namespace analysis {

std::vector<nlohmann::json> evaluation_steps(const model::Workbook& wb, size_t sheet, uint32_t row,
                                             uint32_t col, const formula::Expr& tree, size_t max_steps) {
  // Pointers into the tree, which outlives them; nothing is copied until a
  // step is kept.
  std::vector<const formula::Expr*> parts;
  formula::walk_formula(tree, [&](const formula::Expr& e) {
    const formula::ExprKind kind = e.kind();
    if (kind == formula::ExprKind::Ref || kind == formula::ExprKind::Binary ||
        kind == formula::ExprKind::Call)
      parts.push_back(&e);
  });
  // With 250 parts and a limit of 200, first is 50 and the 50 parts walked earliest are left out.
  const size_t first = parts.size() > max_steps ? parts.size() - max_steps : 0;
  std::vector<nlohmann::json> steps;
  steps.reserve(parts.size() - first);
  for (size_t i = parts.size(); i-- > first;) {
    const formula::Expr& part = *parts[i];
    steps.push_back(
        {{"expression", formula::print_formula_string(part)},
         {"value", docjson::bounded_value_json(calc::eval_formula_at(wb, sheet, row, col, part))}});
  }
  return steps;
}

}  // namespace analysis
