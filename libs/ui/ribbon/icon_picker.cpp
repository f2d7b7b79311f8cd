/*
 * Draws the icon keywords as a grid of clickable cells and hands the chosen keyword to
 * insert.icons. The keyword list is asked for again on each call, so the picker keeps no state of
 * its own.
 */
#include "ui/ribbon/icon_picker.h"

#include <nlohmann/json.hpp>

#include "toolkit/ui.h"
#include "ui/theme/palette.h"

namespace ui {
void icon_picker(const CommandRunner& commands, tk::Ui& ui) {
  const Palette pal = ui_palette(ui.ctx());
  const std::span<const IconKeyword> entries = icon_keywords();
  for (size_t start = 0; start < entries.size(); start += kIconPickerPerRow) {
    ui.horizontal([&](tk::Ui& row) {
      // The min cuts the last row short: with 34 keywords it starts at 30 and stops at 34, four
      // cells.
      for (size_t i = start; i < std::min(start + kIconPickerPerRow, entries.size()); ++i) {
        tk::Response cell =
            row.allocate_response({kIconPickerCell, kIconPickerCell}, tk::Sense::click_only());
        if (cell.hovered) row.painter().rect_filled(cell.rect, painter::CornerRadii::same(4), pal.hover_bg);
        paint_theme_icon(row.painter(), cell.rect.expand(-6), entries[i].icon, pal.text);
        cell.on_hover_text(entries[i].keyword);
        if (cell.clicked) {
          commands.run("insert.icons", {{"name", entries[i].keyword}});
          row.close_menu();
        }
      }
    });
  }
}

}  // namespace ui
