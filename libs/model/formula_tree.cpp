#include "model/formula_tree.h"

#include <string>

#include "core/cell_ref.h"
#include "formula/parser.h"
#include "formula/printer.h"
#include "formula/rewrite.h"

namespace model {

namespace {

// Parses formula text exactly as stored. The parser drops one leading "=",
// so a stored text that begins with "=" gets one put in front to keep its own.
formula::ParseResult<formula::Expr> parse_stored(std::string_view text) {
  if (!text.empty() && text.front() == '=')
    return formula::parse_formula("=" + std::string(text), U'.', false);
  return formula::parse_formula(text, U'.', false);
}

}  // namespace

Formula formula_from_text(std::string_view typed) {
  std::string_view rest = typed;
  if (!rest.empty() && rest.front() == '=') rest.remove_prefix(1);
  auto parsed = parse_stored(rest);
  if (!parsed) return Formula(std::string(rest));
  return formula_from_ast(std::move(parsed).value());
}

Formula formula_from_ast(formula::Expr tree) {
  return Formula::printed(std::make_shared<const formula::Expr>(std::move(tree)));
}

Formula formula_moved_by(const Formula& source, int64_t row_offset, int64_t col_offset) {
  if (!source.shape) {
    // Stored text read back without its tree still moves when it parses.
    auto parsed = parse_stored(source.text());
    if (!parsed) return Formula(source.text());
    return formula_from_ast(formula::shift_formula_references(std::move(parsed).value(), row_offset, col_offset));
  }
  const int64_t rows = int64_t(source.shape_rows) + row_offset;
  const int64_t cols = int64_t(source.shape_cols) + col_offset;
  if (!shared_offsets_in_range(rows, cols) || !formula::references_shift_inside(*source.shape, rows, cols))
    return formula_from_ast(formula::shift_formula_references(*source.shape, rows, cols));
  // Its text is printed moved from the shared tree, which is not copied.
  return Formula::printed(source.shape, int32_t(rows), int32_t(cols));
}

bool shared_offsets_in_range(int64_t rows, int64_t cols) {
  return rows >= -int64_t(core::kMaxRows) && rows <= int64_t(core::kMaxRows) && cols >= -int64_t(core::kMaxCols) &&
         cols <= int64_t(core::kMaxCols);
}

std::shared_ptr<const formula::Expr> formula_ast(const Formula& f) {
  if (f.shape && f.has_shifted_shape())
    return std::make_shared<const formula::Expr>(
        formula::shift_formula_references(*f.shape, f.shape_rows, f.shape_cols));
  if (f.shape) return f.shape;
  auto parsed = parse_stored(f.text());
  if (!parsed) return nullptr;
  return std::make_shared<const formula::Expr>(std::move(parsed).value());
}

std::optional<formula::Expr> formula_ast_owned(const Formula& f) {
  if (f.shape) return formula::shift_formula_references(*f.shape, f.shape_rows, f.shape_cols);
  auto parsed = parse_stored(f.text());
  if (!parsed) return std::nullopt;
  return std::move(parsed).value();
}

}  // namespace model
