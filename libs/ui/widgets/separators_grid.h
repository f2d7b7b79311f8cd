#pragma once

// The grid that holds the Options page's decimal and thousands separator
// rows: two columns, label and field. It is dimmed and ignores input while
// the system's separators are in use.

#include <cstddef>
#include <functional>

#include "toolkit/grid_layout.h"

namespace ui {

void separators_grid_slot(tk::Ui& ui, bool enabled, size_t rows,
                          const std::function<void(tk::GridLayout::Row&, size_t)>& add_row);

}  // namespace ui
