#pragma once

// Rows of cells whose columns line up: each column is as wide as its widest
// cell was in the last frame, so the grid settles after one frame.

#include <functional>
#include <vector>

#include "toolkit/ui.h"

namespace tk {

class GridLayout {
 public:
  GridLayout(Id id, Vec2 spacing) : id_(id), spacing_(spacing) {}
  // `add_row(row, index)` places the row's cells with `row.cell(...)`.
  class Row {
   public:
    void cell(const std::function<void(Ui&)>& add);
    // Content across the whole row that sets no column's width.
    void span(const std::function<void(Ui&)>& add) { ui_.vertical(add); }

   private:
    friend class GridLayout;
    Row(Ui& ui, std::vector<float>& widths, std::vector<float>& measured, float spacing)
        : ui_(ui), widths_(widths), measured_(measured), spacing_(spacing) {}
    Ui& ui_;
    std::vector<float>& widths_;
    std::vector<float>& measured_;
    float spacing_;
    size_t column_ = 0;
  };
  void show(Ui& ui, size_t rows, const std::function<void(Row&, size_t)>& add_row) const;

 private:
  Id id_;
  Vec2 spacing_;
};

// Draws `add` with its widgets disabled when `enabled` is false.
void enabled_scope(Ui& ui, bool enabled, const std::function<void(Ui&)>& add);

}  // namespace tk
