#pragma once

// A stored formula: its tree, where the tree sits relative to the cell, and
// the text and array area the few formulas that need them keep.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/cell_ref.h"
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
  Formula(std::string stored_text, std::optional<core::RangeRef> array,
          std::shared_ptr<const formula::Expr> tree);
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

}  // namespace model
