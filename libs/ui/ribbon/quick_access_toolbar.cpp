/*
 * Draws the left part of the title bar and the document title, and turns clicks into commands,
 * dialogs or a change of setting. The controls are placed one after another through the ui's
 * cursor, so the order of the calls is the order on screen, and what is left of the bar goes to
 * the command strip on the right. Button states, undo labels and the title are read from the
 * active document at each call, and each of these reads copes with there being no document.
 */
#include "ui/ribbon/quick_access_toolbar.h"

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "sysfonts/cell_fonts.h"
#include "toolkit/popup.h"
#include "ui/grid/editor.h"
#include "ui/grid/grid_state.h"
#include "ui/keymap/shown_shortcuts.h"
#include "ui/keytips/keytip_badges.h"
#include "ui/ribbon/ribbon_controls.h"
#include "ui/ribbon/title_menus.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// Caps the rows of the Undo list, and so also the largest `steps` that the menu can send.
constexpr size_t kUndoListLength = 20;
// Width and height of the square buttons; title_command_strip gets it too, so both ends of the bar
// work from one size.
constexpr float kToolbarButton = 26;

// `idle` is the icon colour of Undo and Redo while they have nothing to act on; `on` belongs to
// the AutoSave switch.
struct ToolbarColours {
  painter::PaintColor title, icon, idle, on;
};

ToolbarColours toolbar_colours(bool dark) {
  // Splits a 0xRRGGBB number into its bytes, the cast dropping the higher bits: 0x107C41 gives 16,
  // 124, 65.
  auto rgb = [](uint32_t c) {
    return painter::PaintColor::from_rgb(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c));
  };
  return dark ? ToolbarColours{rgb(0xEEEEEE), rgb(0xB0B0B0), rgb(0x707070), rgb(0x5CC587)}
              : ToolbarColours{rgb(0x242424), rgb(0x616161), rgb(0xB0B0B0), rgb(0x107C41)};
}

// Draws a 30 by 16 pill whose knob sits 8 px from the right end when on and from the left end when
// off. The state is read before the click is handled, so a flip shows the next time the switch is
// drawn.
void autosave_switch(const RibbonView& view, tk::Ui& ui, const ToolbarColours& colours) {
  tk::Response r = ui.allocate_response({30, 16}, tk::Sense::click_only());
  const bool on = view.settings.autosave;
  tk::Painter& p = ui.painter();
  if (on) p.rect_filled(r.rect, painter::CornerRadii::same(8), colours.on);
  p.rect_stroke(r.rect.expand(-0.5f), painter::CornerRadii::same(8), {1, on ? colours.on : colours.icon});
  const float cy = r.rect.center().y;
  if (on)
    p.circle_filled({r.rect.max.x - 8, cy}, 5, painter::PaintColor::white());
  else
    p.circle_filled({r.rect.min.x + 8, cy}, 5, colours.icon);
  r.on_hover_text("AutoSave: save after every change (workbooks saved to a file)");
  if (r.clicked) view.settings.autosave = !view.settings.autosave;
}

void save_now(const RibbonView& view) {
  grid::GridHost host = view.commands.grid_host();
  // Text still in the cell editor has to reach the sheet first, or the file would lack it. When
  // the commit reports false, nothing is saved.
  if (!grid::commit_cell_edit(view.grid, host, 0, 0, false, false)) return;
  view.commands.run("file.save", Json::object());
}

}  // namespace

std::string document_title_text(const engine::Engine& engine) {
  const engine::Document* doc = engine::active_document_or_null(engine);
  if (!doc) return {};
  std::string title = engine::document_window_title(*doc);
  if (doc->dirty()) title += " \xE2\x80\xA2";
  return title;
}

std::vector<std::string> undo_history_labels(const engine::Engine& engine) {
  std::vector<std::string> labels;
  const engine::Document* doc = engine::active_document_or_null(engine);
  if (!doc) return labels;
  // New entries sit at the back of `undo`, hence the reverse walk: of 25 entries it lists the 25th
  // down to the 6th.
  for (auto it = doc->undo.rbegin(); it != doc->undo.rend() && labels.size() < kUndoListLength; ++it)
    labels.push_back(it->label);
  return labels;
}

void undo_history_menu(const RibbonView& view, tk::Ui& ui) {
  std::vector<std::string> labels = undo_history_labels(view.engine);
  if (labels.empty()) {
    ui.label("Can't Undo");
    return;
  }
  // Counts from 1 so that `n` is itself the number of steps: the third row sends 3 and takes back
  // its own entry and the two newer ones. `labels` is a copy, so the loop can go on after the
  // command has changed the undo list.
  for (size_t n = 1; n <= labels.size(); ++n) {
    if (ui.button("Undo " + labels[n - 1]).clicked) {
      ui.close_menu();
      // `edit.undo` counts the entries it takes back in `steps`.
      view.commands.run("edit.undo", Json{{"steps", n}});
    }
  }
}

void more_commands_menu(const RibbonView& view, tk::Ui& ui) {
  static constexpr std::pair<std::string_view, std::string_view> kEntries[] = {
      {"New Workbook", "file.new"},
      {"Open\xE2\x80\xA6", "file.open"},
      {"Save As\xE2\x80\xA6", "file.saveAs"},
      {"Sort A to Z", "data.sortAscending"},
      {"Calculate Now", "formulas.calculateNow"},
  };
  for (auto [label, command] : kEntries) {
    if (ui.button(label).clicked) {
      ui.close_menu();
      // Goes through run_ribbon_target because these rows are not greyed out beforehand: a command
      // without a handler then ends in a message box.
      run_ribbon_target(view, command, Json::object());
    }
  }
  if (ui.button("Print\xE2\x80\xA6").clicked) {
    ui.close_menu();
    // Printing is submitted directly and hands back a Result, so a failure has to be shown here.
    core::Result<Json> result = view.commands.submit_print_job(Json::object());
    if (!result) view.commands.show_error(result.error());
  }
}

void quick_access_toolbar(const RibbonView& view, tk::Ui& ui, painter::Rect bar) {
  const ToolbarColours colours = toolbar_colours(ui_palette(ui.ctx()).dark);
  const engine::Document* doc = engine::active_document_or_null(view.engine);
  const bool can_undo = doc && !doc->undo.empty();
  const bool can_redo = doc && !doc->redo.empty();

  ui.add_space(8);
  autosave_switch(view, ui, colours);
  ui.add_space(6);
  tk::Response home = small_button(ui, Icon::Home, colours.icon, "Home", kToolbarButton, kToolbarButton);
  // `typed` is unset while no key tips are shown, and then no badge is looked up for Home.
  if (const std::optional<std::string>& typed = view.keytips.typed)
    if (auto keys = keytip_label(*typed, "start"))
      paint_keytip(ui.ctx(), typed, *keys, {home.rect.center().x, home.rect.max.y});
  if (home.clicked) view.commands.open_dialog("start", Json::object());
  if (small_button(ui, Icon::Save, colours.icon, tip_with_shortcut("Save"), kToolbarButton, kToolbarButton)
          .clicked)
    save_now(view);
  // The button is drawn in the idle colour but not disabled, so the click is checked against
  // `can_undo`. That check must stay last: placed first, it would skip small_button and the button
  // would vanish whenever there is nothing to undo. Redo follows the same pattern.
  if (small_button(ui, Icon::Undo, can_undo ? colours.icon : colours.idle, tip_with_shortcut("Undo"),
                   kToolbarButton, kToolbarButton)
          .clicked &&
      can_undo)
    view.commands.run("edit.undo", Json::object());
  // The arrow works with an empty history as well; the menu then holds the "Can't Undo" label.
  tk::Response list = small_button(ui, Icon::ChevronDown, colours.icon, "Undo list", 14, kToolbarButton);
  dropdown_below(ui, list, false, [&](tk::Ui& body) { undo_history_menu(view, body); });
  if (small_button(ui, Icon::Redo, can_redo ? colours.icon : colours.idle, tip_with_shortcut("Redo"),
                   kToolbarButton, kToolbarButton)
          .clicked &&
      can_redo)
    view.commands.run("edit.redo", Json::object());
  tk::Response more =
      small_button(ui, Icon::More, colours.icon, "More commands", kToolbarButton, kToolbarButton);
  dropdown_below(ui, more, false, [&](tk::Ui& body) { more_commands_menu(view, body); });

  // The right-side controls take the rest of the bar from its right edge.
  painter::Rect rest{{ui.cursor().x + 8, bar.min.y}, bar.max};
  // `rest` starts from the cursor, so this has to come after the controls on the left. With the
  // right-to-left direction, the first control added stands at the right edge.
  tk::Ui right = ui.child(rest, tk::Direction::RightToLeft, "title_right");
  right.set_center_cross(true);
  title_command_strip(view, right, kToolbarButton);

  // Centred on the whole bar, not on the gap between the two groups, so the title stays put when
  // either group changes width.
  const std::string title = document_title_text(view.engine);
  if (!title.empty())
    ui.painter().text(bar.center(), tk::Align2::center_center(), title, sysfonts::ui_bold_font(13),
                      colours.title);
}

}  // namespace ui
