#include "ui/panel_views.h"

#include "ui/grid/grid_state.h"

namespace ui {

PaneView pane_view(GuiState& state) {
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

FileScreenView file_screen_view(GuiState& state) {
  return {state.engine,        state.ui, state.host, state.print, state.message_box, state.command_observer,
          CommandRunner(state)};
}

DialogView dialog_view(GuiState& state) {
  return {state.engine,    state.ui,
          state.host,      state.dialog,
          state.task_pane, state.message_box,
          state.toast,     state.grid_requests.reveal_selection,
          state.grid.edit, CommandRunner(state)};
}

}  // namespace ui
