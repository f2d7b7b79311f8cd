/*
 * Builds, copies and prints formulas whose text has two possible sources. A string kept in extra_
 * wins when present, even an empty one; otherwise the tree is printed at the shape offsets. Kept
 * text and array area share one heap block, which extra() makes on first need and
 * drop_empty_extra() frees once both are gone.
 */
#include "model/formula.h"

#include "formula/printer.h"

namespace model {

// A filled column holds one record per cell.
static_assert(sizeof(Formula) <= 32, "a formula record must stay 32 bytes");

Formula::Formula(std::string stored_text, std::shared_ptr<const formula::Expr> tree)
    : shape(std::move(tree)) {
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

// The copy shares the const tree but clones extra_, so changing one formula's text or array leaves
// the other alone.
Formula::Formula(const Formula& other)
    : shape(other.shape),
      shape_rows(other.shape_rows),
      shape_cols(other.shape_cols),
      extra_(other.extra_ ? std::make_unique<Extra>(*other.extra_) : nullptr) {}

Formula& Formula::operator=(const Formula& other) {
  // The full copy is made before the noexcept move, so a failed allocation leaves this formula
  // unchanged.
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

// Needs a non-null shape, which both callers check first. With shape_rows 2, a relative A1 in the
// tree prints as A3.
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
  // The block stays if an array area is still set.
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

}  // namespace model
