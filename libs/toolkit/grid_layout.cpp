/*
 * Lines up cells by padding each to its column's width from the previous pass, which show keeps in
 * the context's temporary data under the grid's id, while the cells measure the widths for the
 * next pass.
 */
#include "toolkit/grid_layout.h"

#include <algorithm>

namespace tk {

void GridLayout::Row::cell(const std::function<void(Ui&)>& add) {
  if (column_ >= measured_.size()) measured_.resize(column_ + 1, 0);
  float width = column_ < widths_.size() ? widths_[column_] : 0;
  Response placed = ui_.vertical(add);
  float used = placed.rect.width();
  measured_[column_] = std::max(measured_[column_], used);
  if (width > used) ui_.add_space(width - used);
  ui_.add_space(spacing_);
  ++column_;
}

void GridLayout::show(Ui& ui, size_t rows, const std::function<void(Row&, size_t)>& add_row) const {
  std::vector<float> widths =
      ui.ctx().data().get_temp<std::vector<float>>(id_).value_or(std::vector<float>{});
  std::vector<float> measured;
  ui.vertical([&](Ui& column) {
    for (size_t i = 0; i < rows; ++i) {
      if (i) column.add_space(spacing_.y);
      column.horizontal([&](Ui& line) {
        Row row(line, widths, measured, spacing_.x);
        add_row(row, i);
      });
    }
  });
  // A first pass has no widths, so nothing is padded; the difference from what was measured asks
  // for another frame that can use them.
  if (measured != widths) ui.ctx().request_repaint();
  ui.ctx().data().insert_temp(id_, std::move(measured));
}

void enabled_scope(Ui& ui, bool enabled, const std::function<void(Ui&)>& add) {
  ui.vertical([&](Ui& inner) {
    inner.set_enabled(enabled);
    add(inner);
  });
}

}  // namespace tk
