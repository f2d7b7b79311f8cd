#pragma once

// The Data tab: getting data, sorting and filtering, data tools, forecasts,
// outlines, analysis and Solver.

#include <span>

#include "ui/ribbon/ribbon_controls.h"
#include "ui/ribbon/ribbon_view.h"

namespace tk {
class Ui;
}  // namespace tk

namespace ui {

void data_tab(const RibbonView& view, tk::Ui& ui);

// The small-button columns, each drawn top to bottom in `ui`.
void sort_buttons_column(const RibbonView& view, tk::Ui& ui);
void filter_buttons_column(const RibbonView& view, tk::Ui& ui);
void outline_buttons_column(const RibbonView& view, tk::Ui& ui);
void detail_buttons_column(const RibbonView& view, tk::Ui& ui);

// The entries of the Data Validation and What-If Analysis drop-downs.
std::span<const MenuItem> data_validation_menu_items();
std::span<const MenuItem> what_if_menu_items();

}  // namespace ui
