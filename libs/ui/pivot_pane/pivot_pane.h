#pragma once

// The PivotTable field pane: a side panel while the active cell lies on a
// PivotTable report, listing its source fields with check boxes and the four
// areas with the fields placed in them, each with a menu of pivot commands.

#include <memory>
#include <optional>
#include <string>

#include "toolkit/context.h"
#include "toolkit/ui.h"
#include "ui/pivot_pane/pivot_fields_view.h"
#include "ui/pivot_pane/pivot_pane_view.h"

namespace ui {

// The name of the first PivotTable of the active sheet whose last report
// holds the active cell or whose anchor is the active cell: the one the pane
// is shown for.
std::optional<std::string> current_pivot_name(const engine::Engine& engine);
std::optional<std::string> current_pivot_name(const PivotPaneView& pane);

// The field list of the current PivotTable, asked of the engine once per
// document, workbook version and PivotTable name; none when there is no
// current PivotTable or the engine refused. `queries` counts the asks.
struct PivotPaneAnswer {
  std::string pivot;
  std::shared_ptr<const PivotFieldsView> view;  // stays valid if the cache refills
};
std::optional<PivotPaneAnswer> pivot_pane_answer(const PivotPaneView& pane, tk::Context& ctx);
size_t pivot_fields_queries_for_testing(tk::Context& ctx);

// Called once a frame; draws nothing outside a PivotTable.
// True while the pane holds the keys (see grid::pane_holds_keys).
bool pivot_pane(const PivotPaneView& pane, tk::Context& ctx);

void pivot_pane_body(const PivotPaneView& pane, tk::Ui& ui, const std::string& pivot,
                     const PivotFieldsView& view);
void pivot_field_list(const PivotPaneView& pane, tk::Ui& ui, const std::string& pivot,
                      const PivotFieldsView& view);
void pivot_area_boxes(const PivotPaneView& pane, tk::Ui& ui, const std::string& pivot,
                      const PivotFieldsView& view);
void pivot_area_items(const PivotPaneView& pane, tk::Ui& ui, const std::string& pivot,
                      const PivotFieldsView& view, PivotArea area);
void pivot_field_menu(const PivotPaneView& pane, tk::Ui& ui, const std::string& pivot, PivotArea area,
                      const std::string& caption);
void pivot_pane_actions(const PivotPaneView& pane, tk::Ui& ui, const std::string& pivot);
void pivot_layout_items(const PivotPaneView& pane, tk::Ui& ui, const std::string& pivot);

}  // namespace ui
