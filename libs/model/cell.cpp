/*
 * Compares formulas and cells, and produces the text an editor starts from. Formula comparison
 * goes from cheap to costly: identity, array area, printed state, text, and trees last, with
 * formula_ast called only when the stored shapes cannot settle it. Cell comparison builds on that
 * through a pointer form that accepts null.
 */
#include "model/cell.h"

#include "model/formula_tree.h"

namespace model {

bool formulas_equal(const Formula& a, const Formula& b) {
  if (&a == &b) return true;
  if (a.array() != b.array()) return false;
  // Printed from the same tree at the same offsets: the same text.
  if (a.text_is_printed() && b.text_is_printed() && a.shape == b.shape && a.shape_rows == b.shape_rows &&
      a.shape_cols == b.shape_cols)
    return true;
  if (a.text() != b.text()) return false;
  if (!a.shape && !b.shape) return true;
  if (!a.shape || !b.shape) {
    // A tree not parsed yet is the parse of the text.
    const auto tree_a = formula_ast(a), tree_b = formula_ast(b);
    return tree_a && tree_b && *tree_a == *tree_b;
  }
  if (a.shape_rows == b.shape_rows && a.shape_cols == b.shape_cols)
    return a.shape == b.shape || *a.shape == *b.shape;
  // Shapes held at different offsets cannot be compared directly, so the full trees are compared
  // instead.
  return *formula_ast(a) == *formula_ast(b);
}

bool formula_ptrs_equal(const FormulaPtr& a, const FormulaPtr& b) {
  // Two constants match here; a formula never equals a missing one.
  if (!a || !b) return !a && !b;
  return formulas_equal(*a, *b);
}

bool cells_equal(const Cell& a, const Cell& b) {
  return a.style == b.style && a.value == b.value && formula_ptrs_equal(a.formula, b.formula);
}

std::string cell_input_text(const core::Value& value, const Formula* formula) {
  if (formula) {
    std::string text = "=";
    formula->append_text(text);
    return text;
  }
  switch (value.kind()) {
    case core::ValueKind::Text:
      return std::string(value.as_text());
    case core::ValueKind::Error:
      return std::string(core::error_display_text(value.as_error()));
    default: {
      // A value that cannot be turned into text gives an empty string.
      auto text = core::coerce_to_text(value);
      return text.ok() ? std::move(text.value()) : std::string();
    }
  }
}

}  // namespace model
