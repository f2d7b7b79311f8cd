/*
 * Places two bodies side by side with a gap the caller picks; the left one runs first, so the
 * right one can use what it changed.
 */
#include "ui/widgets/dialog_columns.h"

namespace ui {

void two_columns(tk::Ui& ui, float gap, const ColumnBody& left, const ColumnBody& right) {
  ui.horizontal([&](tk::Ui& row) {
    row.vertical(left);
    row.add_space(gap);
    row.vertical(right);
  });
}

void number_tab_columns(tk::Ui& ui, const ColumnBody& categories, const ColumnBody& details) {
  two_columns(ui, 14, categories, details);
}

void insert_chart_columns(tk::Ui& ui, const ColumnBody& kinds, const ColumnBody& previews) {
  two_columns(ui, 12, kinds, previews);
}

}  // namespace ui
