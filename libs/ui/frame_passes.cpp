#include "ui/frame_passes.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>

#include "calc/eval_formula.h"
#include "core/number_locale.h"
#include "core/version.h"
#include "engine/command_lookup.h"
#include "engine/document.h"
#include "model/base64.h"
#include "numfmt/number_settings.h"
#include "pdf/font_registry.h"
#include "sysfonts/system_fonts.h"
#include "toolkit/area.h"
#include "ui/about/more_info_window.h"
#include "ui/backstage/backstage_nav.h"
#include "ui/chart_selection.h"
#include "ui/clipboard.h"
#include "ui/command_port.h"
#include "ui/command_routing.h"
#include "ui/command_runner.h"
#include "ui/cursor_indicator.h"
#include "ui/dialogs/window.h"
#include "ui/file_picks.h"
#include "ui/grid/decorations.h"
#include "ui/grid/formula_bar.h"
#include "ui/grid/grid_state.h"
#include "ui/grid/grid_widget.h"
#include "ui/grid/key_layer.h"
#include "ui/grid/object_handles.h"
#include "ui/grid/popup_hosting.h"
#include "ui/grid_menu_items.h"
#include "ui/keymap/handle_keys.h"
#include "ui/keymap/shortcut_command.h"
#include "ui/keymap/workbook_chords.h"
#include "ui/notice_bar.h"
#include "ui/panel_views.h"
#include "ui/panes/task_pane.h"
#include "ui/paper_view/page_layout_view.h"
#include "ui/pivot_pane/pivot_pane.h"
#include "ui/recovery_panel.h"
#include "ui/ribbon/ribbon_frame.h"
#include "ui/running_open.h"
#include "ui/running_read.h"
#include "ui/running_save.h"
#include "ui/save_changes_answers.h"
#include "ui/sheet_changes.h"
#include "ui/shown_error.h"
#include "ui/tabs/sheet_tabs.h"
#include "ui/theme/language.h"
#include "ui/theme/palette.h"
#include "ui/ui_effects.h"
#include "ui/widgets.h"
#include "ui/workers.h"

namespace ui {

namespace {

using Json = nlohmann::json;

void update_fonts(GuiState& state, tk::Context& ctx) {
  FontStages& fonts = state.fonts;
  bool non_japanese = state.ui.language != desktop::Language::ja;
  // Printed han takes the forms the grid shows.
  pdf::shared_font_registry()->japanese_han.store(!non_japanese, std::memory_order_relaxed);
  if (fonts.non_japanese && *fonts.non_japanese != non_japanese) {
    fonts.stage_one = false;
    fonts.ready = false;
  }
  if (!fonts.stage_one) {
    apply_fonts_and_visuals(ctx, state.ui.dark, state.ui.language, state.install_fonts);
    fonts.stage_one = true;
    fonts.families.clear();
    fonts.compared = {0, 0};
    fonts.compared_book.reset();
    fonts.non_japanese = non_japanese;
    ctx.request_repaint();
    return;
  }
  if (!fonts.ready) {
    fonts.ready = true;
    return;
  }
  if (fonts.rebuilt) {
    fonts.rebuilt = false;
    return;
  }
  // Workbook fonts are matched against the scanned list: wait for it, gently.
  if (!sysfonts::system_fonts_ready()) {
    ctx.request_repaint_after(0.25);
    return;
  }
  const engine::Document* doc = engine::active_document_or_null(state.engine);
  std::pair<uint64_t, uint64_t> pair =
      doc ? std::pair{doc->id, doc->version} : std::pair<uint64_t, uint64_t>{0, 0};
  if (pair == fonts.compared) return;
  fonts.compared = pair;
  engine::WorkbookPtr book = doc ? doc->workbook : nullptr;
  const bool same_fonts = book && fonts.compared_book && names_the_same_fonts(*fonts.compared_book, *book);
  fonts.compared_book = book;
  if (same_fonts) return;
  std::vector<std::string> families = book ? workbook_font_families(*book) : std::vector<std::string>{};
  if (families == fonts.families) return;
  ctx.set_fonts(state.install_fonts(!non_japanese, families));
  fonts.families = std::move(families);
  fonts.rebuilt = true;
  ctx.request_repaint();
}

void update_theme(GuiState& state, tk::Context& ctx) {
  if (state.desktop_theme) {
    std::optional<uint8_t> last;
    uint8_t value = 0;
    using State = desktop::OneShotReceiver<uint8_t>::State;
    State received = state.desktop_theme->try_receive(value);
    if (received == State::Arrived) last = value;
    if (received == State::Disconnected) state.desktop_theme.reset();
    if (last && *last != 2) state.system_dark = *last == 1;
  }
  std::optional<bool> system_dark = state.system_dark;
  if (std::optional<tk::Theme> reported = ctx.input().system_theme())
    system_dark = *reported == tk::Theme::Dark;
  tk::ThemePreference preference = theme_preference_for(state.ui, system_dark);
  if (preference != ctx.theme_preference()) {
    std::unique_lock lock(ctx.lock());
    ctx.set_theme_preference(preference);
    ctx.request_repaint();
  }
  switch (preference) {
    case tk::ThemePreference::Dark:
      state.effective_dark = true;
      break;
    case tk::ThemePreference::Light:
      state.effective_dark = false;
      break;
    case tk::ThemePreference::System:
      state.effective_dark = ctx.input().system_theme().value_or(ctx.fallback_theme()) == tk::Theme::Dark;
      break;
  }
}

void open_handed_over_files(GuiState& state) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  {
    std::lock_guard lock(state.handed_over->mutex);
    files.swap(state.handed_over->files);
  }
  for (auto& [name, bytes] : files) {
    Json params = {{"name", name}, {"base64", model::base64_encode_bytes(bytes)}};
    engine::CommandResult result = run_gui_command(state, "file.open", params);
    if (result) {
      state.backstage.reset();
      show_open_warnings(state, *result);
    } else if (asks_for_password(result.error())) {
      state.backstage.reset();
      ask_for_password(state, params, result.error());
    } else {
      state.message_box = {"Varnell", shown_error_text(result.error())};
    }
    apply_ui_effects(state);
  }
}

// Widgets that call the engine directly (the grid, the formula bar's fx, the
// panes) leave what their commands queued for the interface: it is carried
// out in the frame that queued it, never by whatever runs a command next.
void carry_out_queued_effects(GuiState& state, tk::Context& ctx) {
  if (state.engine.ui_effects.empty()) return;
  apply_ui_effects(state);
  ctx.request_repaint();
}

bool shortcuts_live(const GuiState& state, const tk::Context& ctx) {
  if (state.dialog || state.message_box) return false;
  // Key tips walk into the menus they open; otherwise a layer over the
  // grid keeps the window's shortcuts from its keys.
  if (state.keytips.typed) return true;
  if (grid::key_layer_on_top(state.grid, ctx, {false, !state.recovered.empty()}) != grid::KeyLayer::Grid)
    return false;
  const tk::Id focus = ctx.focused();
  return focus.is_null() || focus == state.grid.widget_id;
}

// A row's parameters are table constants; an unreadable text is a table
// fault and runs nothing rather than something else.
std::optional<Json> row_params(std::string_view text) {
  if (text.empty()) return Json::object();
  Json params = Json::parse(text, nullptr, false);
  if (!params.is_object()) return std::nullopt;
  return params;
}

bool is_stacking(std::string_view id) { return id == "arrange.bringForward" || id == "arrange.sendBackward"; }

// The stacking keys act on the object selected on the grid, as the pane's
// buttons do; without one the window says what to do first.
Json with_selected_object(const GuiState& state, std::string_view id, Json params) {
  if (!is_stacking(id)) return params;
  if (params.contains("id") || !state.grid.selected_object) return params;
  const engine::Document* doc = engine::active_document_or_null(state.engine);
  if (!doc || doc->workbook->active_sheet >= doc->workbook->sheets.size()) return params;
  const model::Sheet& sheet = *doc->workbook->sheets[doc->workbook->active_sheet];
  if (const char* kind = grid::sheet_object_kind(sheet, *state.grid.selected_object)) {
    params["kind"] = kind;
    params["id"] = *state.grid.selected_object;
  }
  return params;
}

void perform_shortcuts(GuiState& state, tk::Context& ctx) {
  KeyTipTable table(state.keytip_rows);
  // Key tips press the ribbon's buttons: a selected object hides the cells.
  const CommandRunner commands = CommandRunner(state).sparing_cells_behind_object();
  for (ShortcutAction& action : handle_shortcuts(state.keytips, ctx, shortcuts_live(state, ctx), table)) {
    // A menu the keys opened on their way closes once they run its entry.
    if ((action.kind == 1 || action.kind == 3) && ctx.any_popup_open()) ctx.close_popup();
    switch (action.kind) {
      case 0:
        run_command(state, "ui.ribbonTab", Json{{"tab", action.target}});
        state.ui.ribbon_collapsed = false;
        break;
      case 1:
        if (action.target == "edit.copy" || action.target == "edit.cut")
          commands.copy_to_clipboard(action.target);
        else if (action.target == "edit.paste")
          commands.paste();
        else if (std::optional<Json> params = row_params(action.params)) {
          Json given = with_selected_object(state, action.target, std::move(*params));
          if (is_stacking(action.target) && !given.contains("id"))
            state.message_box = {std::string(core::kProductName), "Select a shape, picture or chart first."};
          else
            commands.run(action.target, std::move(given));
        }
        break;
      case 2:
        if (std::optional<Json> params = row_params(action.params))
          commands.open_dialog(action.target, *params);
        break;
      case 3:
        if (engine::find_command(action.target))
          if (std::optional<Json> params = row_params(action.params))
            commands.run(action.target, std::move(*params));
        break;
      case 4:
        state.dropdown_request = action.target;
        break;
    }
  }
}

void recovery_step(GuiState& state, tk::Context& ctx, Language language) {
  settle_recovered_copies(state);
  if (state.recovered.empty()) return;
  std::optional<RecoveryAction> action = recovery_panel(
      ctx, state.recovered, [language](std::string_view text) { return translate_owned(language, text); });
  if (!action) return;
  switch (action->kind) {
    case RecoveryAction::Kind::Open:
      if (auto opened = open_recovered_document(state, action->index); !opened)
        state.message_box = {"Varnell", shown_error_text(opened.error())};
      break;
    case RecoveryAction::Kind::Delete:
      if (action->index < state.recovered.size()) {
        if (state.recovery) state.recovery->delete_recovered_document(state.recovered[action->index]);
        state.recovered.erase(state.recovered.begin() + std::ptrdiff_t(action->index));
      }
      break;
    case RecoveryAction::Kind::Close:
      state.recovered.clear();
      break;
  }
}

}  // namespace

namespace {
bool shapes_name_fonts(const model::Workbook& book, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i)
    for (const model::Shape& shape : book.sheets[i]->shapes)
      if (shape.format.font) return true;
  return false;
}
}  // namespace

bool names_the_same_fonts(const model::Workbook& before, const model::Workbook& after) {
  if (before.styles.get() != after.styles.get() || before.theme.get() != after.theme.get()) return false;
  const ChangedSheets run = changed_sheets(&before, &after);
  return !shapes_name_fonts(before, run.head, run.before_end) &&
         !shapes_name_fonts(after, run.head, run.after_end);
}

std::vector<std::string> workbook_font_families(const model::Workbook& book) {
  std::vector<std::string> families;
  for (const model::Style& style : book.styles->styles) families.push_back(style.font.name);
  families.push_back(book.theme->major_font);
  families.push_back(book.theme->minor_font);
  for (const model::SheetSlot& sheet : book.sheets)
    for (const model::Shape& shape : sheet->shapes)
      if (shape.format.font) families.push_back(*shape.format.font);
  return families;
}

void apply_fonts_and_visuals(
    tk::Context& ctx, bool dark, desktop::Language language,
    const std::function<painter::FontSetup(bool, const std::vector<std::string>&)>& install) {
  sysfonts::ensure_font_scan();
  ctx.set_fonts(install(language == desktop::Language::ja, {}));
  install_visuals(ctx, dark);
}

tk::ThemePreference theme_preference_for(const desktop::UiState& ui, std::optional<bool> system_dark) {
  if (ui.system_theme) {
    if (system_dark) return *system_dark ? tk::ThemePreference::Dark : tk::ThemePreference::Light;
    return tk::ThemePreference::System;
  }
  return ui.dark ? tk::ThemePreference::Dark : tk::ThemePreference::Light;
}

float zoom_for_interface_scale(int percent) { return float(std::clamp(percent, 75, 200)) / 100.0f; }

std::optional<std::string> window_title_for(const engine::Engine& engine) {
  const engine::Document* doc = engine::active_document_or_null(engine);
  if (!doc) return std::nullopt;
  std::string title = engine::document_window_title(*doc);
  if (doc->dirty()) title += " \xE2\x80\x94 Edited";
  return title;
}

CloseDecision before_frame(GuiState& state, tk::Context& ctx,
                           const std::function<void()>& serve_control_channel) {
  core::set_locale(numfmt::apply_number_settings(state.ui.number_format));
  update_fonts(state, ctx);
  update_theme(state, ctx);
  float zoom = zoom_for_interface_scale(state.ui.interface_scale);
  if (std::fabs(zoom - ctx.zoom_factor()) > 0.001f) {
    ctx.set_zoom_factor(zoom);
    ctx.request_repaint();
  }
  if (serve_control_channel) serve_control_channel();
  poll_pick(state);
  open_handed_over_files(state);
  if (!state.engine.has_active_document()) engine::create_blank_document(state.engine);
  bool requested = state.close_requested;
  state.close_requested = false;
  CloseDecision decision = window_close_step(state, requested);
  if (decision == CloseDecision::CancelRepaint) ctx.request_repaint();
  return decision;
}

namespace {

GridViewGeometry view_geometry(const grid::GridViewport& vp, const model::Sheet& sheet) {
  GridViewGeometry view;
  view.cells_left = vp.origin.x;
  view.cells_right = vp.right;
  view.frozen_width = vp.frozen_extent_x;
  view.zoom = vp.zoom;
  view.right_to_left = vp.right_to_left;
  view.area_left = vp.grid.min.x;
  view.area_right = vp.grid.max.x;
  // The callers use these within the key's own frame, while vp and sheet live.
  view.cell_rect = [&vp, &sheet](uint32_t row, uint32_t col) {
    return grid::grid_cell_rect(vp, sheet, row, col);
  };
  view.filter_button_rect = [&vp, &sheet](uint32_t row, uint32_t col) {
    return grid::filter_button_rect(vp, sheet, row, col);
  };
  return view;
}

// The keyboard's reveal requests of the last frame, handed to the grid
// before it lays out.
void take_reveal_requests(GuiState& state) {
  GridRequests& requests = state.grid_requests;
  if (!requests.reveal_selection) return;
  state.grid.scroll_into_view = true;
  state.grid.scroll_mode = requests.reveal_moving_end ? 1 : 0;
  requests.reveal_selection = false;
  requests.reveal_moving_end = false;
}

// The pop-ups a key asked for (Alt+Down, Shift+F10) open in the grid pass
// that is running: its pop-ups are drawn after its keys.
void open_requested_popups(GuiState& state) {
  GridRequests& requests = state.grid_requests;
  grid::PopupState& popups = state.grid.popups;
  const bool any =
      requests.pending_validation_list || requests.pending_filter_menu || requests.pending_context_menu;
  if (any) {
    popups.menu.reset();
    popups.filter.reset();
    popups.validation_list = requests.pending_validation_list;
  }
  if (const std::optional<FilterMenuRequest>& r = requests.pending_filter_menu)
    popups.filter = grid::FilterDropdownState{r->col, r->row, r->at};
  if (requests.pending_context_menu)
    popups.menu = grid::ContextMenuState{grid::ContextMenuState::Kind::Cells, *requests.pending_context_menu};
  requests.pending_validation_list.reset();
  requests.pending_filter_menu.reset();
  requests.pending_context_menu.reset();
}

// A pane holding the keys leaves the workbook's own chords to the
// workbook, as the grid would run them; a text field in the pane keeps
// undo and redo for its text. A menu or dialog over the pane keeps them all.
void workbook_chords_from_pane(GuiState& state, tk::Context& ctx) {
  if (grid::key_layer_on_top(state.grid, ctx,
                             {state.message_box.has_value(),
                              state.dialog.has_value() || !state.recovered.empty()}) != grid::KeyLayer::Grid)
    return;
  const bool text_field = ctx.focus_on_text_field();
  std::vector<tk::Event>& events = ctx.input().events_mut();
  for (size_t i = 0; i < events.size(); ++i) {
    const auto* k = std::get_if<tk::KeyEvent>(&events[i]);
    if (!k || !k->pressed || !is_workbook_chord(k->key, k->physical_key, k->modifiers)) continue;
    if (text_field && is_history_chord(k->key, k->physical_key, k->modifiers)) continue;
    const tk::KeyEvent key = *k;
    events.erase(events.begin() + ptrdiff_t(i--));
    if (!handle_keys(state, ctx, key.key, key.physical_key, key.modifiers, {}, nullptr, key.character))
      shortcut_command(state, key.key, key.modifiers);
    ctx.request_repaint();
  }
}

// The grid offers its keys to the keyboard map first and, with Ctrl held,
// what it left to the Ctrl shortcuts.
void attach_keyboard(grid::GridHost& host, GuiState& state, tk::Context& ctx) {
  host.chord_key = [&state, &ctx](const tk::KeyEvent& key, const grid::GridViewport& vp,
                                  const model::Sheet& sheet) {
    bool taken = handle_keys(state, ctx, key.key, key.physical_key, key.modifiers, view_geometry(vp, sheet),
                             &sheet, key.character);
    if (taken) {
      open_requested_popups(state);
      ctx.request_repaint();
    }
    return taken;
  };
  host.shortcut_key = [&state, &ctx](const tk::KeyEvent& key) {
    shortcut_command(state, key.key, key.modifiers);
    ctx.request_repaint();
  };
}

}  // namespace

grid::GridHost grid_host(GuiState& state) {
  return {state.engine,
          state.ui.animations,
          state.ui.autocomplete,
          state.ui.language == desktop::Language::es,
          state.scripted_input,
          &state.message_box,
          &state.toast,
          &state.ui.formula_bar_expanded,
          state.dialog.has_value() || !state.recovered.empty(),
          [&state]() -> const std::vector<std::string>& {
            return grid::completion_function_names(state.grid.completion_names, state.engine,
                                                   state.ui.language == desktop::Language::es);
          },
          {},
          {},
          {},
          [&state](const std::string& id) { run_grid_menu_item(state, id); },
          [&state](tk::Ui& ui, const tk::Response& grid, const grid::GridViewport& vp) {
            return page_layout_view(paper_view(state), ui, grid, vp);
          },
          [&state](const std::string& text) { paste_clipboard_text(state, text); }};
}

namespace {

// The arrows the Formulas tab's trace buttons stored, handed to the grid's
// overlay while their document is the active one; copied only when they
// change.
void share_trace_arrows(GuiState& state) {
  std::shared_ptr<const nlohmann::json>& shown = state.grid.trace_arrows;
  const engine::Document* doc = engine::active_document_or_null(state.engine);
  if (!state.trace_arrows ||
      (state.trace_arrows_document && (!doc || doc->id != state.trace_arrows_document)))
    shown.reset();
  else if (!shown || *shown != *state.trace_arrows)
    shown = std::make_shared<const nlohmann::json>(*state.trace_arrows);
}

}  // namespace

void central_grid_panel(GuiState& state, tk::Ui& ui) {
  take_reveal_requests(state);
  share_trace_arrows(state);
  grid::GridHost host = grid_host(state);
  attach_keyboard(host, state, ui.ctx());
  grid::grid_widget(state.grid, host, ui);
  follow_grid_selection(state);
  state.perf.grid_ms = state.grid.grid_ms;
}

namespace {

// The action leaves the notice in place; Dismiss removes it.
void notice_bar_step(GuiState& state, tk::Context& ctx) {
  if (!state.notice) return;
  NoticeBarClicks clicks = notice_bar(ctx, *state.notice);
  if (clicks.action_dialog) open_dialog(state, *clicks.action_dialog, nlohmann::json::object());
  if (clicks.dismissed) state.notice.reset();
}

}  // namespace

bool frame_draws(const GuiState& state) { return state.fonts.ready && !state.fonts.rebuilt; }

namespace {

// Taken once the frame that opened a pop-up has run, before any other
// caller's command can switch the workbook under it.
void hold_popup_target(GuiState& state, const tk::Context& ctx) {
  const uint64_t open = ctx.open_popup_id().value;
  if (open != state.popup_opened)
    state.popup_target = open ? active_workbook_target(state.engine) : std::nullopt;
  state.popup_opened = open;
}

bool update_frame_passes(GuiState& state, tk::Context& ctx) {
  poll_print_status(state);
  // A discovery or job in progress is looked at again without user input.
  if (state.print.discovery || state.print.submission || state.close_after_print)
    ctx.request_repaint_after(0.1);
  if (picker_open(state)) ctx.request_repaint_after(0.05);
  if (!frame_draws(state)) {
    ctx.lay_out_nothing();
    ctx.request_repaint();
    return false;
  }
  double start = now_ms();
  // A command between frames (another window's, an agent's) may have shown
  // another workbook or sheet: its ids would name other objects there.
  grid::forget_objects_of_another_sheet(state.grid, state.engine);
  follow_grid_selection(state);
  set_current_language(ctx, state.ui.language);
  // First, so that Escape stops a save's wait before anything else takes it.
  if (std::optional<double> wait = running_save_step(state, ctx)) ctx.request_repaint_after(*wait);
  if (std::optional<double> wait = running_open_step(state, ctx)) ctx.request_repaint_after(*wait);
  if (std::optional<double> wait = running_read_step(state, ctx)) ctx.request_repaint_after(*wait);
  // The More info window sits above the File screen and the About dialog,
  // which would otherwise take its Escape and close themselves instead.
  close_more_info_on_escape(ctx);
  if (!state.backstage) perform_shortcuts(state, ctx);
  title_bar(ribbon_view(state), ctx);
  if (!state.backstage) ribbon(ribbon_view(state), ctx);
  // A menu that key tips opened and Enter picked from is done with them: the
  // typed keys would open it again.
  if (ctx.menu_picked()) state.keytips.typed.reset();
  // A drop-down asked for after the ribbon was drawn (from a dialog) opens
  // in the next frame; one the ribbon did not take is dropped.
  state.dropdown_request.reset();
  // The File screen takes the window below the title bar while it is open.
  if (state.backstage) {
    grid::close_grid_popups(state.grid.popups);
    backstage_nav(state, ctx);
  } else {
    notice_bar_step(state, ctx);
    if (state.engine.prefs.formula_bar) {
      grid::GridHost host = grid_host(state);
      grid::formula_bar(state.grid, host, ctx);
    }
    // The strips along the bottom claim their space before the grid.
    if (state.ui.status_bar) status_bar(sheet_tabs_view(state), ctx);
    sheet_tabs(sheet_tabs_view(state), ctx);
    const bool task_pane_keys = task_pane(pane_view(state), ctx);
    if (pivot_pane(pivot_pane_view(state), ctx) || task_pane_keys) workbook_chords_from_pane(state, ctx);
    tk::Panel::central().frame(tk::Frame::none()).show(ctx, [&](tk::Ui& ui) {
      central_grid_panel(state, ui);
    });
  }
  // A dialog one of the panels asked for is drawn in this frame.
  carry_out_queued_effects(state, ctx);
  show_dialog_window(state, ctx);
  recovery_step(state, ctx, state.ui.language);
  open_about_more_info(ctx);
  message_box_step(ctx, state.message_box);
  carry_out_queued_effects(state, ctx);
  toast_step(ctx, state.toast, now_ms(), ctx.screen_rect());
  if (state.clipboard_output) {
    ctx.copy_text(std::move(*state.clipboard_output));
    state.clipboard_output.reset();
  }

  double end = now_ms();
  FrameFigures& perf = state.perf;
  perf.frame_ms = end - start;
  if (perf.last_end_ms > 0 && end - perf.last_end_ms > 0)
    perf.fps = perf.fps * 0.9 + 100 / (end - perf.last_end_ms);
  perf.last_end_ms = end;

  if (std::optional<double> wait = autorecover_step(state)) ctx.request_repaint_after(*wait);
  if (std::optional<double> wait = autosave_step(state, end)) ctx.request_repaint_after(*wait);
  hold_popup_target(state, ctx);
  if (auto title = window_title_for(state.engine); title && title != state.last_title) {
    state.last_title = title;
    ctx.send_viewport_command({tk::ViewportCommand::Kind::Title, *title, 0});
  }
  return true;
}

}  // namespace

bool update_frame(GuiState& state, tk::Context& ctx) {
  // The rules drawn (conditional formats, above all) share one budget of
  // calls per frame, however many cells they are drawn for.
  const calc::SharedCallBudget drawn_rules;
  bool drew = update_frame_passes(state, ctx);
  // Last, after every widget has asked for its pointer shape.
  cursor_indicator(ctx, true);
  return drew;
}

core::Result<void> open_recovered_document(GuiState& state, size_t index) {
  if (index >= state.recovered.size()) return core::fail(std::string("no such recovered document"));
  const desktop::RecoveredDocument& entry = state.recovered[index];
  core::Result<std::string> bytes = desktop::read_recovered_copy(entry);
  if (!bytes) return core::fail(bytes.error());
  std::string stem = std::filesystem::path(entry.name).stem().string();
  if (stem.empty()) stem = "Book";
  std::string ext = desktop::file_extension(entry);
  if (ext.empty()) ext = "xlsx";
  std::span<const uint8_t> raw(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
  engine::CommandResult opened = run_gui_command(
      state, "file.open", Json{{"name", stem + "." + ext}, {"base64", model::base64_encode_bytes(raw)}});
  if (!opened) return core::fail(error_message(opened.error()));
  if (!state.engine.has_active_document()) return core::fail(std::string("no workbook"));
  engine::Document& doc = state.engine.documents[state.engine.active];
  doc.path.reset();
  doc.title = stem + " (Recovered)";
  // The recovered work is saved nowhere yet: closing must ask.
  doc.saved.reset();
  state.backstage.reset();
  state.recovered_open.emplace_back(doc.id, entry);
  state.recovered.erase(state.recovered.begin() + std::ptrdiff_t(index));
  return {};
}

void settle_recovered_copies(GuiState& state) {
  std::erase_if(state.recovered_open, [&](const std::pair<uint64_t, desktop::RecoveredDocument>& open) {
    for (const engine::Document& doc : state.engine.documents)
      if (doc.id == open.first && doc.dirty()) return false;
    if (state.recovery) state.recovery->delete_recovered_document(open.second);
    return true;
  });
}

}  // namespace ui
