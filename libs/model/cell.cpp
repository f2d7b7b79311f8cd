#include "model/cell.h"

#include "formula/printer.h"
#include "model/formula_tree.h"

namespace model {

// A filled column holds one record per cell.
static_assert(sizeof(Formula) <= 32, "a formula record must stay 32 bytes");

Formula::Formula(std::string stored_text, std::shared_ptr<const formula::Expr> tree) : shape(std::move(tree)) {
  set_text(std::move(stored_text));
}

Formula::Formula(std::string stored_text, std::optional<core::RangeRef> array,
                 std::shared_ptr<const formula::Expr> tree)
    : Formula(std::move(stored_text), std::move(tree)) {
  set_array(array);
}

Formula Formula::printed(std::shared_ptr<const formula::Expr> tree, int32_t rows, int32_t cols) {
  Formula f;
  f.shape = std::move(tree);
  f.shape_rows = rows;
  f.shape_cols = cols;
  return f;
}

Formula::Formula(const Formula& other)
    : shape(other.shape),
      shape_rows(other.shape_rows),
      shape_cols(other.shape_cols),
      extra_(other.extra_ ? std::make_unique<Extra>(*other.extra_) : nullptr) {}

Formula& Formula::operator=(const Formula& other) {
  if (this != &other) *this = Formula(other);
  return *this;
}

std::string Formula::text() const {
  if (extra_ && extra_->text) return *extra_->text;
  std::string out;
  append_text(out);
  return out;
}

void Formula::append_text(std::string& out) const {
  if (extra_ && extra_->text) {
    out += *extra_->text;
  } else if (shape) {
    append_printed(out);
  }
}

void Formula::append_printed(std::string& out) const {
  formula::PrintContext moved;
  moved.row_shift = shape_rows;
  moved.col_shift = shape_cols;
  formula::print_formula(out, *shape, moved);
}

void Formula::set_text(std::string stored_text) { extra().text = std::move(stored_text); }

void Formula::forget_text_if_printed() {
  if (!shape || !extra_ || !extra_->text) return;
  std::string printed;
  printed.reserve(extra_->text->size());
  append_printed(printed);
  if (printed != *extra_->text) return;
  extra_->text.reset();
  drop_empty_extra();
}

void Formula::set_array(std::optional<core::RangeRef> area) {
  if (area) {
    extra().array = area;
  } else if (extra_) {
    extra_->array.reset();
    drop_empty_extra();
  }
}

Formula::Extra& Formula::extra() {
  if (!extra_) extra_ = std::make_unique<Extra>();
  return *extra_;
}

void Formula::drop_empty_extra() {
  if (extra_ && !extra_->text && !extra_->array) extra_.reset();
}

Cell new_formula_cell(FormulaPtr formula) {
  Cell c;
  c.formula = std::move(formula);
  return c;
}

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
  return *formula_ast(a) == *formula_ast(b);
}

bool formula_ptrs_equal(const FormulaPtr& a, const FormulaPtr& b) {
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
      auto text = core::coerce_to_text(value);
      return text.ok() ? std::move(text.value()) : std::string();
    }
  }
}

}  // namespace model
