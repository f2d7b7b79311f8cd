#pragma once

// Sharing one parsed tree among formulas given cell by cell (read from a
// file that writes a filled column out in full, or typed one cell at a
// time) when each is the one above it moved down, as a filled column shares
// it: a formula then costs its text and two offsets instead of a tree.

#include <cstdint>
#include <memory>
#include <optional>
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

// The last formula met in each column of a sheet read row by row, for the
// next one down the column to share its tree.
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
