/*
 * Builds the ribbon's and the tab strip's views from one GuiState with positional brace lists, so
 * the values must keep the order the view types expect.
 */
#include "ui/chrome_views.h"

#include "ui/panel_views.h"
#include "ui/paper_view/header_footer_tab.h"

namespace ui {

RibbonView ribbon_view(GuiState& state) {
  // The closing lambda holds `state` by reference and makes the paper view only when called, so
  // the ribbon view must not outlive the state.
  return {CommandRunner(state),
          state.engine,
          state.ui,
          state.keytips,
          state.keytip_rows,
          state.dropdown_request,
          state.grid,
          state.selected_chart,
          state.task_pane,
          state.message_box,
          state.trace_arrows,
          state.header_editor_requested,
          state.backstage,
          {state.picker_position, state.picker_fill, state.picker_font_colour},
          [&state](tk::Ui& ui) { header_footer_field_buttons(paper_view(state), ui); }};
}

SheetTabsView sheet_tabs_view(GuiState& state) {
  return {CommandRunner(state), state.engine, state.ui, state.grid,
          {state.renaming_sheet, state.rename_text, state.rename_original}};
}

}  // namespace ui
