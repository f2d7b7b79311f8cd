/*
 * Draws the page navigator and the Print tile, changing only the page number passed in. Both pass
 * their enabled state to the toolkit's scope and also hold back the click themselves, so a
 * disabled control cannot act.
 */
#include "ui/widgets/print_preview_nav.h"

#include <string>

#include "toolkit/grid_layout.h"
#include "ui/backstage/backstage_rows_tiles.h"
#include "ui/theme/language.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"

namespace ui {

namespace {

void replace_once(std::string& text, std::string_view from, std::string_view to) {
  // Only the first match is replaced, and a translation without the placeholder stays unchanged.
  if (size_t at = text.find(from); at != std::string::npos) text.replace(at, from.size(), to);
}

}  // namespace

bool nav_icon_button(tk::Ui& ui, Icon icon, bool enabled, std::string_view tooltip) {
  const Palette palette = ui_palette(ui.ctx());
  bool clicked = false;
  tk::enabled_scope(ui, enabled, [&](tk::Ui& scoped) {
    clicked = small_button(scoped, icon, enabled ? palette.text : palette.text_disabled, tooltip, 26, 24).clicked;
  });
  return enabled && clicked;
}

void print_preview_nav(tk::Ui& ui, size_t& page, size_t pages, size_t last, desktop::Language language) {
  ui.horizontal_centered([&](tk::Ui& row) {
    // `page` counts from 0 and the label from 1, so page 0 of 3 reads "Page 1 of 3". A click here
    // shows in the label at once, while one on Next, drawn after the label, shows in the next
    // frame.
    if (nav_icon_button(row, Icon::ChevronLeft, page > 0, "Previous page") && page > 0) --page;
    std::string label(tr(language, "Page {page} of {pages}"));
    replace_once(label, "{page}", std::to_string(page + 1));
    replace_once(label, "{pages}", std::to_string(pages));
    row.label(label);
    if (nav_icon_button(row, Icon::ChevronRight, page < last, "Next page") && page < last) ++page;
  });
}

tk::Response print_tile_slot(tk::Ui& ui, bool enabled, desktop::Language language) {
  tk::Response tile;
  tk::enabled_scope(ui, enabled,
                    [&](tk::Ui& scoped) { tile = backstage_tile(scoped, Icon::Print, tr(language, "Print")); });
  if (!enabled) {
    // The tile paints its own colours, so the dimming is laid over it.
    ui.painter().rect_filled(tile.rect, painter::CornerRadii::same(6), ui_palette(ui.ctx()).surface_bg.faded(0.55f));
    // Callers read `clicked` from the returned response, so it is cleared here.
    tile.clicked = false;
  }
  return tile;
}

}  // namespace ui
