#pragma once

// Two-column rows of the dialogs: each column in its own area laid out top
// to bottom, the columns side by side and aligned to the top.

#include <functional>

#include "toolkit/ui.h"

namespace ui {

using ColumnBody = std::function<void(tk::Ui&)>;

// `left`, `gap` px of space, `right`.
void two_columns(tk::Ui& ui, float gap, const ColumnBody& left, const ColumnBody& right);

// Format Cells' Number tab: the category list, 14 px, the sample, type and
// options.
void number_tab_columns(tk::Ui& ui, const ColumnBody& categories, const ColumnBody& details);
// Insert Chart: the chart kind list, 12 px, the previews.
void insert_chart_columns(tk::Ui& ui, const ColumnBody& kinds, const ColumnBody& previews);

}  // namespace ui
