#include "model/formula_sharing.h"

#include "core/value.h"
#include "formula/parser.h"
#include "formula/printer.h"
#include "formula/rewrite.h"
#include "formula/walk.h"
#include "model/cell_store.h"
#include "model/formula_tree.h"

namespace model {

bool formula_node_reads_back(const formula::Expr& node) {
  if (const auto* n = node.get_if<formula::NumberNode>())
    return core::round_to_15_digits(n->value) == n->value;
  if (const auto* u = node.get_if<formula::UnaryNode>()) return u->op > formula::UnaryOp::TrimBoth;
  return true;
}

bool formula_tree_reads_back(const formula::Expr& tree) {
  bool kept = true;
  formula::walk_formula(tree, [&](const formula::Expr& e) {
    if (kept && !formula_node_reads_back(e)) kept = false;
  });
  return kept;
}

namespace {

// Whether `text` could be the print of a tree at the shape offsets (rows,
// cols): formula_from_text keeps a second "=" in the text, text past the
// parser's limit does not parse, and the offsets must be storable.
bool may_be_moved_print(std::string_view text, int64_t rows, int64_t cols) {
  if (text.empty() || text.front() == '=' || text.size() > formula::kMaxFormulaChars) return false;
  return shared_offsets_in_range(rows, cols);
}

}  // namespace

std::optional<Formula> formula_moved_to_text(const Formula& source, int64_t row_offset, int64_t col_offset,
                                             std::string_view text, bool source_reads_back) {
  if (!source.shape || !source_reads_back) return std::nullopt;
  const int64_t rows = int64_t(source.shape_rows) + row_offset;
  const int64_t cols = int64_t(source.shape_cols) + col_offset;
  if (!may_be_moved_print(text, rows, cols)) return std::nullopt;
  bool off_sheet = false;
  formula::PrintContext moved;
  moved.row_shift = rows;
  moved.col_shift = cols;
  moved.moved_off_sheet = &off_sheet;
  // Sized once: the moved print is the text itself whenever it matches.
  std::string printed;
  printed.reserve(text.size());
  formula::print_formula(printed, *source.shape, moved);
  // A reference leaving the sheet prints as an error the parse would not give back.
  if (off_sheet || printed != text) return std::nullopt;
  return Formula::printed(source.shape, int32_t(rows), int32_t(cols));
}

bool share_moved_tree(Formula& formula, const Formula& source, int64_t row_offset, int64_t col_offset) {
  if (!formula.shape || !source.shape || formula.shape == source.shape) return false;
  const int64_t rows = int64_t(source.shape_rows) + row_offset;
  const int64_t cols = int64_t(source.shape_cols) + col_offset;
  if (!shared_offsets_in_range(rows, cols) ||
      !formula::is_moved_copy(*source.shape, *formula.shape, rows, cols))
    return false;
  formula.shape = source.shape;
  formula.shape_rows = int32_t(rows);
  formula.shape_cols = int32_t(cols);
  return true;
}

void share_tree_with_cell_above(const CellStore& cells, uint32_t row, uint32_t col, Formula& formula) {
  if (row == 0 || formula.array() || formula.has_shifted_shape()) return;
  const CellView above = find_cell(cells, row - 1, col);
  const Formula* source = above ? above.formula() : nullptr;
  if (source && !source->array()) share_moved_tree(formula, *source, 1, 0);
}

std::optional<Formula> ColumnTreeSharing::moved_down(std::string_view text, uint32_t row, uint32_t col) {
  if (col >= columns_.size()) return std::nullopt;
  Last& last = columns_[col];
  if (!last.shape.shape || last.row >= row) return std::nullopt;
  if (last.reads_back == ReadsBackState::Unknown)
    last.reads_back = reads_back_(*last.shape.shape) ? ReadsBackState::Yes : ReadsBackState::No;
  if (last.reads_back == ReadsBackState::No) return std::nullopt;
  // The same comparison as formula_moved_to_text, with the tree printed
  // once for the whole column instead of once per cell.
  const int64_t rows = int64_t(last.shape.shape_rows) + (int64_t(row) - last.row);
  const int64_t cols = last.shape.shape_cols;
  if (!may_be_moved_print(text, rows, cols)) return std::nullopt;
  if (!last.printed_ready) {
    formula::print_formula_template(last.printed, *last.shape.shape);
    last.printed_ready = true;
  }
  // A reference leaving the sheet prints as an error the parse would not give back.
  if (!formula::moved_template_is(text, last.printed, rows, cols)) return std::nullopt;
  last.shape.shape_rows = int32_t(rows);
  last.row = row;
  return Formula::printed(last.shape.shape, int32_t(rows), int32_t(cols));
}

void ColumnTreeSharing::share(Formula& formula, uint32_t row, uint32_t col) {
  if (!formula.shape || formula.array() || formula.has_shifted_shape()) return;
  if (columns_.size() <= col) columns_.resize(size_t(col) + 1);
  Last& last = columns_[col];
  if (last.shape.shape && last.row < row) share_moved_tree(formula, last.shape, int64_t(row) - last.row, 0);
  if (last.shape.shape != formula.shape) {
    last.reads_back = ReadsBackState::Unknown;
    last.printed_ready = false;
  }
  last.shape.shape = formula.shape;
  last.shape.shape_rows = formula.shape_rows;
  last.shape.shape_cols = formula.shape_cols;
  last.row = row;
}

void ColumnTreeSharing::give_tree(Formula& formula, uint32_t row, uint32_t col) {
  if (!formula.shape && !formula.array()) {
    // Its text is the moved print, so it need not be kept.
    if (std::optional<Formula> moved = moved_down(formula.text(), row, col)) {
      formula = std::move(*moved);
      return;
    }
  }
  if (!formula.shape) {
    formula.shape = formula_ast(formula);
    formula.forget_text_if_printed();
  }
  share(formula, row, col);
}

TreeRebase ColumnTreeSharing::join_apart(std::optional<Formula>& formula, std::string_view text, uint32_t row,
                                         uint32_t col) {
  const formula::Expr* own = formula ? formula->shape.get() : nullptr;
  if (std::optional<Formula> moved = moved_down(text, row, col)) formula = std::move(moved);
  if (!formula) return {};
  share(*formula, row, col);
  // The tree was its own, written for this cell: offsets (0, 0).
  if (own == nullptr || formula->shape.get() == own) return {};
  return TreeRebase{own, formula->shape, formula->shape_rows, formula->shape_cols};
}

void ColumnTreeSharing::continue_from(const ColumnTreeSharing& apart, std::span<const TreeRebase> rebases) {
  if (columns_.size() < apart.columns_.size()) columns_.resize(apart.columns_.size());
  for (size_t col = 0; col < apart.columns_.size(); ++col) {
    const Last& theirs = apart.columns_[col];
    if (!theirs.shape.shape) continue;
    Last& last = columns_[col];
    last.shape.shape = theirs.shape.shape;
    last.shape.shape_rows = theirs.shape.shape_rows;
    last.shape.shape_cols = theirs.shape.shape_cols;
    if (col < rebases.size() && rebases[col].applies_to(last.shape)) rebases[col].apply(last.shape);
    last.row = theirs.row;
    last.reads_back = ReadsBackState::Unknown;
    last.printed_ready = false;
  }
}

}  // namespace model
