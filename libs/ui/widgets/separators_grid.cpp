/*
 * Lays out the caller's rows in a grid inside an enabled scope, with 18 px between columns and 6
 * between rows.
 */
#include "ui/widgets/separators_grid.h"

namespace ui {

void separators_grid_slot(tk::Ui& ui, bool enabled, size_t rows,
                          const std::function<void(tk::GridLayout::Row&, size_t)>& add_row) {
  tk::enabled_scope(ui, enabled, [&](tk::Ui& scoped) {
    tk::GridLayout(scoped.make_id("backstage_options_separators"), {18, 6}).show(scoped, rows, add_row);
  });
}

}  // namespace ui
