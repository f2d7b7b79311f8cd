/*
 * Draws the Page Layout tab and sends its changes out as commands, dialog requests or a task-pane
 * choice. On each call page_layout_tab reads the active sheet's flags and the grid's selection,
 * then draws the page setup menus, the sheet options and the arrange buttons from them. It stores
 * no sheet state itself: a box or toggle shows the model's value and sends the opposite one when
 * used. Menu buttons are drawn first and their key-tip badges after, since a badge needs the
 * button's response.
 */
#include "ui/ribbon/page_layout_tab.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/document.h"
#include "engine/engine.h"
#include "ui/grid/grid_state.h"
#include "ui/grid/object_handles.h"
#include "ui/ribbon/ribbon_frame.h"
#include "ui/theme/language.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// The first three entries run one command with different presets; the last has a dialog target and
// no arguments. That second target is why kMarginsKeytips lists two strings.
constexpr MenuItem kMarginsMenu[] = {
    {"Normal", "pageLayout.margins", R"({"preset":"normal"})"},
    {"Wide", "pageLayout.margins", R"({"preset":"wide"})"},
    {"Narrow", "pageLayout.margins", R"({"preset":"narrow"})"},
    {"Custom Margins\xE2\x80\xA6", "dialog:pageSetup"},
};

constexpr MenuItem kOrientationMenu[] = {
    {"Portrait", "pageLayout.orientation", R"({"orientation":"portrait"})"},
    {"Landscape", "pageLayout.orientation", R"({"orientation":"landscape"})"},
};

// Both entries name the same command. Setting passes no arguments, and clearing is told apart by
// "clear" alone.
constexpr MenuItem kPrintAreaMenu[] = {
    {"Set Print Area", "pageLayout.printArea"},
    {"Clear Print Area", "pageLayout.printArea", R"({"clear":true})"},
};

// One command with three uses, chosen by which key is present in the arguments: insert, remove or
// reset.
constexpr MenuItem kPageBreaksMenu[] = {
    {"Insert Page Break", "pageLayout.breaks", R"({"insert":true})"},
    {"Remove Page Break", "pageLayout.breaks", R"({"remove":true})"},
    {"Reset All Page Breaks", "pageLayout.breaks", R"({"reset":true})"},
};

// Paper names go to the command exactly as shown.
constexpr std::string_view kPaperSizes[] = {"Letter", "Legal", "Tabloid", "Executive", "A3", "A4", "A5"};

// Arrays even where there is a single target, because the badge functions they are passed to take
// a list. The strings must match the targets used by the buttons and their menus.
constexpr std::string_view kThemeKeytip[] = {"pageLayout.theme"};
constexpr std::string_view kMarginsKeytips[] = {"pageLayout.margins", "dialog:pageSetup"};
constexpr std::string_view kPrintAreaKeytip[] = {"pageLayout.printArea"};
constexpr std::string_view kBreaksKeytips[] = {"pageLayout.breaks"};

// Splits a number laid out as 0xRRGGBB: 0x1F4E79 gives 31, 78 and 121. The casts to uint8_t keep
// the low eight bits of each shift, so anything above bit 23 is dropped.
painter::PaintColor rgb_colour(uint32_t rgb) {
  return painter::PaintColor::from_rgb(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
}

// A large button whose click, or a key tip naming `dropdown`, opens `menu`
// below it; so do the key tips of its `entries`, when the menu has them.
tk::Response page_menu_button(const RibbonView& view, tk::Ui& ui, Icon icon, std::string_view label,
                              std::string_view tip, std::string_view dropdown,
                              const std::function<void(tk::Ui&)>& menu, std::span<const MenuItem> entries = {}) {
  tk::Response r = large_button(ui, icon, 0, label, tip, true);
  // Worked out before the drop-down call, and take_dropdown_request stands first in the || there,
  // so both sources are consulted in a frame whichever of them opens the menu.
  const bool keyed = !entries.empty() && keytips_open_menu(view.keytips, ui, r, entries);
  dropdown_below(ui, r, take_dropdown_request(view.dropdown_request, dropdown) || keyed, menu);
  // The response goes back to the caller, which draws the badge itself, as the buttons use
  // different badge functions.
  return r;
}

// A sheet-options box: a click runs `command` with the new state; a key tip
// that left `command` as the pending drop-down flips the shown flag once.
void sheet_option_box(const RibbonView& view, tk::Ui& ui, bool shown, std::string_view text,
                      std::string_view command) {
  ribbon_control(view, ui, command, [&](tk::Ui& c) {
    // The checkbox flips this local copy. The box shows the new state once the command has changed
    // the sheet and the flags are read again.
    bool value = shown;
    tk::Response r = c.checkbox(value, text);
    keytip_badge(view.keytips, c, r, command);
    // At most one command runs per frame, and a click comes before a pending key-tip request. Both
    // ways send the same state: for a box shown ticked, the click sends the flipped copy, false,
    // and the key tip sends !shown, also false.
    if (r.changed && c.enabled())
      view.commands.run(command, Json{{"on", value}});
    else if (c.enabled() && take_dropdown_request(view.dropdown_request, command))
      view.commands.run(command, Json{{"on", !shown}});
  });
}

void strong_heading(const RibbonView& view, tk::Ui& ui, std::string_view text) {
  ui.strong(tr(view.settings.language, text));
}

}  // namespace

// Views of constant tables with static storage, so callers may keep the spans.
std::span<const std::string_view> paper_size_entries() { return kPaperSizes; }
std::span<const MenuItem> margins_menu_items() { return kMarginsMenu; }
std::span<const MenuItem> orientation_menu_items() { return kOrientationMenu; }
std::span<const MenuItem> print_area_menu_items() { return kPrintAreaMenu; }
std::span<const MenuItem> page_breaks_menu_items() { return kPageBreaksMenu; }

// Without a document, or with an active sheet index out of range, the result is a
// default-constructed set of flags, so the tab can still be drawn.
PageLayoutFlags page_layout_flags(const engine::Engine& engine) {
  PageLayoutFlags flags;
  const engine::Document* doc = engine::active_document_or_null(engine);
  if (!doc) return flags;
  const model::Workbook& book = *doc->workbook;
  if (book.active_sheet >= book.sheets.size()) return flags;
  const model::Sheet& sheet = *book.sheets[book.active_sheet];
  flags.view_gridlines = sheet.show_gridlines;
  flags.view_headings = sheet.show_headings;
  flags.print_gridlines = sheet.print.gridlines;
  flags.print_headings = sheet.print.headings;
  flags.right_to_left = sheet.right_to_left;
  return flags;
}

namespace {

// The active sheet, when an object is selected on the grid.
const model::Sheet* sheet_with_selected_object(const RibbonView& view) {
  // Checked first, and relied on by the callers: a non-null sheet means that selected_object holds
  // a value, so they dereference it without testing again.
  if (!view.grid.selected_object) return nullptr;
  const engine::Document* doc = engine::active_document_or_null(view.engine);
  if (!doc) return nullptr;
  const model::Workbook& book = *doc->workbook;
  // The pointer refers into the workbook and owns nothing; use it within the current call, before
  // a command can change the sheets.
  return book.active_sheet < book.sheets.size() ? &*book.sheets[book.active_sheet] : nullptr;
}

}  // namespace

std::optional<uint32_t> rotatable_shape(const RibbonView& view) {
  const model::Sheet* sheet = sheet_with_selected_object(view);
  if (!sheet) return std::nullopt;
  const uint32_t id = *view.grid.selected_object;
  // The id is looked up among the sheet's shapes alone. Another kind of object, or an id left over
  // from a different sheet, gives nothing and greys Rotate, while the stacking buttons may still
  // be live.
  const bool found = std::any_of(sheet->shapes.begin(), sheet->shapes.end(),
                                 [&](const model::Shape& s) { return s.id == id; });
  return found ? std::optional<uint32_t>(id) : std::nullopt;
}

// The object selected on the grid as the stacking commands name it (its
// kind and id); none when nothing on the active sheet is selected.
std::optional<Json> stacked_object(const RibbonView& view) {
  const model::Sheet* sheet = sheet_with_selected_object(view);
  if (!sheet) return std::nullopt;
  const uint32_t id = *view.grid.selected_object;
  // A null kind means the id was not recognised on the active sheet, and the result is then empty,
  // just as with no selection.
  const char* kind = grid::sheet_object_kind(*sheet, id);
  if (!kind) return std::nullopt;
  return Json{{"kind", kind}, {"id", id}};
}

// Bring Forward or Send Backward: moves the selected object one place in
// the stack; greyed while no object is selected. Its key tip leads here.
void stacking_button(const RibbonView& view, tk::Ui& ui, const std::optional<Json>& object, Icon icon,
                     std::string_view label, std::string_view name, std::string_view command) {
  // The group gives the button an area of its own, so disabling it does not reach the controls
  // drawn after it.
  ui.horizontal([&](tk::Ui& group) {
    if (!object) group.set_enabled(false);
    tk::Response r = large_button(group, icon, 0, label, name, false);
    // The veil is painted after the button because it has to lie over it and needs its rectangle;
    // the badge comes later still and so stays readable on top.
    if (!object) {
      const painter::PaintColor veil = ui_palette(group.ctx()).surface_bg.faded(0.6f);
      group.painter().rect_filled(r.rect, painter::CornerRadii::same(4), veil);
    }
    keytip_badge(view.keytips, group, r, command);
    if (object && r.clicked) view.commands.run(command, *object);
  });
}

// The two boxes are independent: one governs the lines on screen and runs a view command, the
// other those on paper and runs a page layout command. The box texts arrive already translated,
// while the heading is translated on the way.
void gridlines_column(const RibbonView& view, tk::Ui& ui, bool view_flag, bool print_flag,
                      std::string_view view_text, std::string_view print_text) {
  strong_heading(view, ui, "Gridlines");
  sheet_option_box(view, ui, view_flag, view_text, "view.gridlines");
  sheet_option_box(view, ui, print_flag, print_text, "pageLayout.printGridlines");
}

void headings_column(const RibbonView& view, tk::Ui& ui, bool view_flag, bool print_flag,
                     std::string_view view_text, std::string_view print_text) {
  strong_heading(view, ui, "Headings");
  sheet_option_box(view, ui, view_flag, view_text, "view.headings");
  sheet_option_box(view, ui, print_flag, print_text, "pageLayout.printHeadings");
}

void theme_preset_row(const RibbonView& view, tk::Ui& ui, const engine::PageThemePreset& preset) {
  ribbon_control(view, ui, "pageLayout.theme", [&](tk::Ui& row) {
    // Draws six swatches from positions 4 to 9, so a preset must have at least ten colours.
    for (size_t accent = 4; accent < 10; ++accent) {
      painter::Rect swatch = row.allocate_space({12, 12});
      row.painter().rect_filled(swatch, painter::CornerRadii::same(1), rgb_colour(preset.colors[accent]));
    }
    // Theme names are data, drawn as they stand.
    if (row.button(preset.name).clicked) {
      row.close_menu();
      // The preset is identified to the command by its name, the same text the button shows, so
      // two presets with one name could not be told apart.
      view.commands.run("pageLayout.theme", Json{{"name", preset.name}});
    }
  });
}

void page_theme_menu(const RibbonView& view, tk::Ui& ui) {
  for (const engine::PageThemePreset& preset : engine::page_theme_presets())
    theme_preset_row(view, ui, preset);
}

void margins_menu(const RibbonView& view, tk::Ui& ui) { command_menu_items(view, ui, kMarginsMenu); }
void orientation_menu(const RibbonView& view, tk::Ui& ui) { command_menu_items(view, ui, kOrientationMenu); }
void print_area_menu(const RibbonView& view, tk::Ui& ui) { command_menu_items(view, ui, kPrintAreaMenu); }
void page_breaks_menu(const RibbonView& view, tk::Ui& ui) { command_menu_items(view, ui, kPageBreaksMenu); }

// The rows share the control target pageLayout.size. Choosing A4 closes the menu and runs that
// command with "paper" set to "A4".
void paper_size_menu(const RibbonView& view, tk::Ui& ui) {
  for (std::string_view paper : kPaperSizes) {
    ribbon_control(view, ui, "pageLayout.size", [&](tk::Ui& row) {
      if (row.button(paper).clicked) {
        row.close_menu();
        view.commands.run("pageLayout.size", Json{{"paper", paper}});
      }
    });
  }
}

void rotate_menu(const RibbonView& view, tk::Ui& ui, uint32_t shape) {
  // The argument texts are named strings because the menu items only view them; they must live
  // until command_menu_items has returned. For shape 7 the first is
  // {"kind":"shape","id":7,"by":90}, and a turn to the left uses -90.
  const std::string id = std::to_string(shape);
  const std::string right = R"({"kind":"shape","id":)" + id + R"(,"by":90})";
  const std::string left = R"({"kind":"shape","id":)" + id + R"(,"by":-90})";
  const std::string vertical = R"({"kind":"shape","id":)" + id + R"(,"flip":"vertical"})";
  const std::string horizontal = R"({"kind":"shape","id":)" + id + R"(,"flip":"horizontal"})";
  const MenuItem items[] = {
      {"Rotate Right 90\xC2\xB0", "arrange.rotate", right},
      {"Rotate Left 90\xC2\xB0", "arrange.rotate", left},
      {"Flip Vertical", "arrange.rotate", vertical},
      {"Flip Horizontal", "arrange.rotate", horizontal},
      {"-"},
  };
  command_menu_items(view, ui, items);
  const Palette pal = ui_palette(ui.ctx());
  // This row is drawn by hand because it opens a task pane instead of running a command. The text
  // is laid out first so that its width can size the row.
  auto galley = ui.painter().layout(
      std::string(tr(view.settings.language, "More Rotation Options\xE2\x80\xA6")), ui_font(12.5f), pal.text);
  // At least 220 wide, growing with a long translation: a text of 180 needs 204 and gets 220, one
  // of 210 gets 234. The text starts 8 in from the left, which leaves at least 16 on the right.
  tk::Response r =
      ui.allocate_response({std::max(220.f, galley->size().x + 24), 22}, tk::Sense::click_only());
  if (r.hovered) ui.painter().rect_filled(r.rect, painter::CornerRadii::same(4), pal.hover_bg);
  ui.painter().galley({r.rect.min.x + 8, r.rect.center().y - galley->size().y / 2}, galley, pal.text);
  // Changes the view's task pane and nothing in the document.
  if (r.clicked) {
    ui.close_menu();
    view.task_pane = "formatShape";
  }
}

void page_layout_tab(const RibbonView& view, tk::Ui& ui) {
  // Read once up front, so the controls below show one state even if a command run partway through
  // changes the sheet. The change appears with the next call.
  const PageLayoutFlags flags = page_layout_flags(view.engine);

  tk::Response themes = page_menu_button(view, ui, Icon::Themes, "Themes", "Themes", "pageLayout.theme",
                                         [&](tk::Ui& body) { page_theme_menu(view, body); });
  keytip_badge_best(view.keytips, ui, themes, kThemeKeytip);
  ribbon_group_separator(ui);

  // Margins, Print Area and Breaks pass their entries along, so key tips leading to those entries
  // can open the menu too. Themes, Orientation and Size leave them out and open on a click or a
  // drop-down request.
  tk::Response margins = page_menu_button(view, ui, Icon::Margins, "Margins", "Margins", "pageLayout.margins",
                                          [&](tk::Ui& body) { margins_menu(view, body); }, kMarginsMenu);
  keytip_badge_prefixes(view.keytips, ui, margins, kMarginsKeytips);
  tk::Response orientation =
      page_menu_button(view, ui, Icon::PageOrientation, "Page Layout|Orientation", "Page Layout|Orientation",
                       "pageLayout.orientation", [&](tk::Ui& body) { orientation_menu(view, body); });
  keytip_badge(view.keytips, ui, orientation, "pageLayout.orientation");
  tk::Response size = page_menu_button(view, ui, Icon::PaperSize, "Size", "Paper Size", "pageLayout.size",
                                       [&](tk::Ui& body) { paper_size_menu(view, body); });
  keytip_badge(view.keytips, ui, size, "pageLayout.size");
  tk::Response area =
      page_menu_button(view, ui, Icon::PrintArea, "Print\nArea", "Print Area", "pageLayout.printArea",
                       [&](tk::Ui& body) { print_area_menu(view, body); }, kPrintAreaMenu);
  keytip_badge_best(view.keytips, ui, area, kPrintAreaKeytip);
  tk::Response breaks =
      page_menu_button(view, ui, Icon::PageBreaks, "Breaks", "Page Breaks", "pageLayout.breaks",
                       [&](tk::Ui& body) { page_breaks_menu(view, body); }, kPageBreaksMenu);
  keytip_badge_prefixes(view.keytips, ui, breaks, kBreaksKeytips);
  {
    tk::Response r = large_button(ui, Icon::PrintTitles, 0, "Print\nTitles", "Print Titles", false);
    // The key tip runs the command; a click opens the dialog on its Sheet tab.
    keytip_badge(view.keytips, ui, r, "pageLayout.printTitles");
    if (r.clicked) view.commands.open_dialog("pageSetup", Json{{"tab", "Sheet"}});
  }
  ribbon_group_separator(ui);

  // Translated here once and shared by both columns, because sheet_option_box passes its text to
  // the checkbox as given.
  const std::string view_text(tr(view.settings.language, "Sheet Options|View"));
  const std::string print_text(tr(view.settings.language, "Print"));
  ui.vertical([&](tk::Ui& column) {
    gridlines_column(view, column, flags.view_gridlines, flags.print_gridlines, view_text, print_text);
  });
  ui.vertical([&](tk::Ui& column) {
    headings_column(view, column, flags.view_headings, flags.print_headings, view_text, print_text);
  });
  // Works as a toggle: an outline marks a right-to-left sheet, and a click sends the opposite of
  // the flag read above.
  ribbon_control(view, ui, "view.rightToLeft", [&](tk::Ui& c) {
    tk::Response r = large_button(c, Icon::SheetRtl, 0, "Sheet\nRight-to-Left", "Sheet Right-to-Left", false);
    if (flags.right_to_left)
      c.painter().rect_stroke(r.rect.expand(-0.5f), painter::CornerRadii::same(5),
                              {1, ui_palette(c.ctx()).separator});
    if (r.clicked) view.commands.run("view.rightToLeft", Json{{"on", !flags.right_to_left}});
  });
  ribbon_group_separator(ui);

  // Looked up on each call, so the button follows the selection without being notified.
  const std::optional<uint32_t> shape = rotatable_shape(view);
  ui.horizontal([&](tk::Ui& group) {
    if (!shape) group.set_enabled(false);
    tk::Response r = large_button(group, Icon::Rotate, 0, "Rotate", "Rotate Objects", true);
    if (!shape) {
      // Faded like every greyed ribbon control.
      const painter::PaintColor veil = ui_palette(group.ctx()).surface_bg.faded(0.6f);
      group.painter().rect_filled(r.rect, painter::CornerRadii::same(4), veil);
    }
    keytip_badge(view.keytips, group, r, "arrange.rotate");
    // The menu exists only while there is a shape, which makes *shape valid inside it. The false
    // means that no drop-down request is taken for it here.
    if (shape) dropdown_below(group, r, false, [&](tk::Ui& body) { rotate_menu(view, body, *shape); });
  });
  // Computed once and passed to both stacking buttons, so they are greyed together and act on the
  // same object, even if the first one's command runs in this frame.
  const std::optional<Json> object = stacked_object(view);
  stacking_button(view, ui, object, Icon::BringForward, "Bring\nForward", "Bring Forward",
                  "arrange.bringForward");
  stacking_button(view, ui, object, Icon::SendBackward, "Send\nBackward", "Send Backward",
                  "arrange.sendBackward");
}

}  // namespace ui
