#pragma once

// Sharing one parsed tree among formulas given cell by cell (read from a
// file that writes a filled column out in full, or typed one cell at a
// time) when each is the one above it moved down, as a filled column shares
// it: a formula then costs its text and two offsets instead of a tree.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "formula/expr.h"
#include "formula/print_template.h"
#include "model/cell.h"

namespace model {

class CellStore;

// Whether the tree is what its own printed text parses to, so that text
// equal to its print stands for the very tree. Numbers beyond 15 significant
// digits print rounded and a trim over one cell prints in its function form.
bool formula_tree_reads_back(const formula::Expr& tree);
// The same test for one node, children aside.
bool formula_node_reads_back(const formula::Expr& node);

// `text` (stored form, without the leading "=") as the formula of the cell
// `row_offset` rows and `col_offset` columns away from `source`'s, when it is
// exactly the text formula_moved_by gives there: it shares `source`'s tree,
// found by printing it moved instead of parsing, and is the formula
// formula_from_text would build from the text. None when the text is anything
// else. `source_reads_back` is formula_tree_reads_back of `source`'s tree (or
// a stricter test of the caller's).
std::optional<Formula> formula_moved_to_text(const Formula& source, int64_t row_offset, int64_t col_offset,
                                             std::string_view text, bool source_reads_back);

// Makes `formula`, which holds a tree of its own, take `source`'s tree
// instead when its own is that one moved by the offsets (nothing else
// changes). True when it did.
bool share_moved_tree(Formula& formula, const Formula& source, int64_t row_offset, int64_t col_offset);

// Makes `formula`, typed into the cell at (row, col) of `cells`, take the
// tree of the formula in the cell above when its own is that one moved down.
void share_tree_with_cell_above(const CellStore& cells, uint32_t row, uint32_t col, Formula& formula);

// Where the formulas of a run of rows read apart (see ColumnTreeSharing's
// join_apart) stand once the run is joined to the rows before it: those
// holding the tree `from` hold `to` instead, their offsets moved by
// (rows, cols), as reading the rows in one go would have left them.
struct TreeRebase {
  const formula::Expr* from = nullptr;
  std::shared_ptr<const formula::Expr> to;
  int32_t rows = 0;
  int32_t cols = 0;

  bool applies_to(const Formula& formula) const { return from != nullptr && formula.shape.get() == from; }
  void apply(Formula& formula) const {
    formula.shape = to;
    formula.shape_rows += rows;
    formula.shape_cols += cols;
  }
};

// The last formula met in each column of a sheet read row by row, for the
// next one down the column to share its tree.
//
// A run of rows may be read apart (on another thread) with a sharing of its
// own that starts empty. Joined in order to the sharing of the rows before
// it, it gives what one sharing over all the rows gives: only the formulas
// the run read while its own sharing had nothing in their column can come
// out otherwise, and join_apart gives each of those the outcome it would
// have had here; the tree such a formula read on its own then stands for
// the one it takes here, in every later formula of the run (see
// TreeRebase), because a tree shared down a column is a moved copy of it.
class ColumnTreeSharing {
 public:
  using ReadsBack = bool (*)(const formula::Expr&);
  // `reads_back` decides whether a tree can stand for text equal to its
  // print (a reader whose file text differs from the model's passes a
  // stricter test).
  explicit ColumnTreeSharing(ReadsBack reads_back = formula_tree_reads_back) : reads_back_(reads_back) {}

  // The formula for `text` (stored form) at the cell when it is the
  // column's last formula moved down; it then becomes the column's last.
  std::optional<Formula> moved_down(std::string_view text, uint32_t row, uint32_t col);
  // Gives `formula`, at the cell, the column's last tree when its own is
  // that one moved down, and makes it the column's last. A formula without
  // a tree, an array formula or one already sharing a tree is left alone.
  void share(Formula& formula, uint32_t row, uint32_t col);
  // A formula read back as stored text, without its tree: it takes the
  // column's last tree when its text is that one's moved print, else the
  // tree of its own text (as formula_ast parses it) given to share. Its text
  // stays as stored.
  void give_tree(Formula& formula, uint32_t row, uint32_t col);

  // Whether the column has a last formula for the next one to share.
  bool has_last(uint32_t col) const { return col < columns_.size() && columns_[col].shape.shape; }
  // For a formula of a run read apart, read there while the run's sharing
  // had nothing in its column (it is then the formula its text parses to,
  // or none), at the cell given by `text` (stored form): makes it what
  // moved_down and share would have made it here, and returns how the
  // run's later formulas of the column are to be rebased (nothing to do
  // when its tree stayed its own).
  TreeRebase join_apart(std::optional<Formula>& formula, std::string_view text, uint32_t row, uint32_t col);
  // Takes, for each column where the run read apart has a last formula,
  // that one, rebased by `rebases` (indexed by column; shorter is fine).
  void continue_from(const ColumnTreeSharing& apart, std::span<const TreeRebase> rebases);

 private:
  enum class ReadsBackState : uint8_t { Unknown, Yes, No };
  struct Last {
    Formula shape;  // tree and offsets only, no text
    uint32_t row = 0;
    ReadsBackState reads_back = ReadsBackState::Unknown;  // asked once per tree, when first needed
    // The tree's text printed once, filled at each cell's offsets; built
    // when first compared with.
    formula::FormulaTemplate printed;
    bool printed_ready = false;
  };
  ReadsBack reads_back_;
  std::vector<Last> columns_;  // indexed by column, grown as needed
};

}  // namespace model
