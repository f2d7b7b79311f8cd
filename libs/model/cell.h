#pragma once

// A stored cell: a value, an optional shared formula and a style index.
// Copies of a cell share its formula, and every holder of a formula shares
// its parsed tree, so a formula is parsed once however often it is copied.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/cell_ref.h"
#include "core/value.h"
#include "formula/expr.h"

namespace model {

// A stored formula. Its text is kept only where the tree cannot give it back:
// a formula whose text is the print of its tree (every formula built from a
// tree, and the filled copies sharing one) prints it when asked, so a filled
// column costs no text per cell.
class Formula {
 public:
  Formula() = default;
  // Text as stored (without the leading "="), kept as it is, and the tree it
  // stands for, if any.
  explicit Formula(std::string stored_text, std::shared_ptr<const formula::Expr> tree = nullptr);
  Formula(std::string stored_text, std::optional<core::RangeRef> array, std::shared_ptr<const formula::Expr> tree);
  // The formula whose text is the print of `tree` moved by the offsets.
  static Formula printed(std::shared_ptr<const formula::Expr> tree, int32_t rows = 0, int32_t cols = 0);

  Formula(const Formula& other);
  Formula& operator=(const Formula& other);
  Formula(Formula&&) noexcept = default;
  Formula& operator=(Formula&&) noexcept = default;

  // Without the leading "="; for text that parsed, the printed normal form.
  std::string text() const;
  void append_text(std::string& out) const;
  // Keeps `stored_text` as the formula's text whatever its tree prints.
  void set_text(std::string stored_text);
  // Stops keeping the text when it is the print of the tree.
  void forget_text_if_printed();
  // Whether the text is the print of the tree rather than kept.
  bool text_is_printed() const { return shape && !(extra_ && extra_->text); }

  // The area of a multi-cell array formula anchored here.
  const std::optional<core::RangeRef>& array() const { return extra_ ? extra_->array : kNoArray; }
  void set_array(std::optional<core::RangeRef> area);

  // Runtime only: the parsed tree, absent when the text did not parse. Cells
  // filled from one formula share one tree, written for the cell `shape_rows`
  // rows and `shape_cols` columns away from this one: this formula's own tree
  // is that tree with its relative references moved by the offsets, which
  // never take a reference off the sheet. Both offsets are 0 for a tree of
  // its own. A formula whose text is printed prints it from these, so they
  // change together with the text or not at all.
  std::shared_ptr<const formula::Expr> shape;
  int32_t shape_rows = 0;
  int32_t shape_cols = 0;

  bool has_shifted_shape() const { return (shape_rows | shape_cols) != 0; }

 private:
  static constexpr std::optional<core::RangeRef> kNoArray{};

  // What few formulas need, out of line.
  struct Extra {
    std::optional<std::string> text;  // kept text; none when printed
    std::optional<core::RangeRef> array;
  };
  Extra& extra();
  void append_printed(std::string& out) const;
  void drop_empty_extra();

  std::unique_ptr<Extra> extra_;
};

using FormulaPtr = std::shared_ptr<const Formula>;

struct Cell {
  core::Value value;
  FormulaPtr formula;  // null for a constant
  uint32_t style = 0;  // index into the workbook's style table; 0 is the default
};

// Empty cells (no value, no formula, default style) are never stored.
inline bool cell_is_empty(const Cell& c) { return c.value.is_empty() && !c.formula && c.style == 0; }

struct CellPicture {
  std::vector<uint8_t> data;
  std::string mime;
  std::string alt;
};

using CellPicturePtr = std::shared_ptr<const CellPicture>;

// A cell with value Empty, the formula and style 0.
Cell new_formula_cell(FormulaPtr formula);

// Same text, same array area and structurally equal trees; a formula
// without its tree counts with the parse of its text, and two without trees
// are equal by their text.
bool formulas_equal(const Formula& a, const Formula& b);
bool formula_ptrs_equal(const FormulaPtr& a, const FormulaPtr& b);
// Same value variant and payload (NaN never equal), equal formulas, same style.
bool cells_equal(const Cell& a, const Cell& b);

// The text the formula bar shows and the editor starts from.
std::string cell_input_text(const core::Value& value, const Formula* formula);
inline std::string cell_input_text(const Cell& c) { return cell_input_text(c.value, c.formula.get()); }

}  // namespace model
