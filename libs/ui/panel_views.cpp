/*
 * Fills each view by position from one GuiState and gives it a CommandRunner built from that same
 * state. The entries carry no names, so their order has to follow the view type's own, and two
 * neighbours of the same type could be swapped without the compiler noticing. The File screen and
 * the ribbon get a runner bound to a target, while the other views take the plain one.
 */
#include "ui/panel_views.h"

#include "ui/grid/grid_state.h"
#include "ui/paper_view/header_footer_tab.h"

namespace ui {

PaneView pane_view(GuiState& state) {
  // The last flag before the runner is one the Comments pane sets through its const view to have
  // the selection scrolled to.
  return {state.engine,
          state.task_pane,
          state.grid.task_pane,
          state.grid.selected_object,
          state.grid_requests.reveal_selection,
          CommandRunner(state)};
}

PivotPaneView pivot_pane_view(GuiState& state) {
  return {state.engine, state.ui.language, state.message_box, CommandRunner(state)};
}

PaperView paper_view(GuiState& state) {
  return {
      state.engine,        state.ui.language,         state.grid.page_view,          state.grid.grid_rect,
      state.ui.ribbon_tab, state.ui.ribbon_collapsed, state.header_editor_requested, CommandRunner(state)};
}

FileScreenView file_screen_view(GuiState& state, std::optional<PendingTarget> target) {
  // The fallback is looked up once, when the view is made.
  if (!target) target = active_workbook_target(state.engine);
  return {state.engine,
          state.ui,
          state.host,
          state.print,
          state.message_box,
          state.command_observer,
          CommandRunner(state).bound_to(std::move(target))};
}

DialogView dialog_view(GuiState& state) {
  return {state.engine,    state.ui,
          state.host,      state.dialog,
          state.task_pane, state.message_box,
          state.toast,     state.grid_requests.reveal_selection,
          state.grid.edit, CommandRunner(state)};
}

RibbonView ribbon_view(GuiState& state) {
  // The closing lambda holds the state by reference, so the view must not outlive it. It builds a
  // new paper view on each call.
  return {CommandRunner(state).bound_to(state.popup_target).sparing_cells_behind_object(),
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
  return {CommandRunner(state),
          state.engine,
          state.ui,
          state.grid,
          {state.renaming_sheet, state.rename_text, state.rename_original, state.rename_document},
          state.sheet_tab_layout};
}

}  // namespace ui
