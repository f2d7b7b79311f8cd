/*
 * Draws the number format and chart kind rows and applies clicks straight to the caller's state.
 * Both lists wrap their rows in a begin and end pair on the context, which must stay matched on
 * each path out.
 */
#include "ui/widgets/list_bodies.h"

#include "ui/chartview/chart_view.h"
#include "ui/icon_registry.h"

namespace ui {

void number_format_list(tk::Ui& ui, std::span<const FormatListEntry> entries, std::string& current) {
  ui.ctx().begin_keyed_list();
  for (const FormatListEntry& entry : entries)
    if (ui.selectable_label(entry.code == current, entry.text).clicked) current = std::string(entry.code);
  ui.ctx().end_keyed_list();
}

// The response is the name's alone, so a click on the icon cell is not reported.
tk::Response chart_kind_row(tk::Ui& ui, const ChartChoice& kind, size_t index, size_t selected,
                            PaintColor icon_colour) {
  tk::Response name;
  ui.horizontal_centered([&](tk::Ui& row) {
    const painter::Rect cell = row.allocate_space({22, 22});
    paint_theme_icon(row.painter(), cell.expand(-2), Icon(chartview::chart_kind_icon(kind.type)), icon_colour);
    name = row.selectable_label(index == selected, kind.label);
  });
  return name;
}

void chart_kind_list(tk::Ui& ui, const std::vector<ChartChoice>& kinds, Dialog& dialog, PaintColor icon_colour,
                     bool& confirm) {
  ui.ctx().begin_keyed_list();
  for (size_t i = 0; i < kinds.size(); ++i) {
    tk::Response r = chart_kind_row(ui, kinds[i], i, dialog.selected, icon_colour);
    // A double click chooses the row too, so `confirm` is set with the double-clicked kind already
    // chosen.
    if (r.clicked || r.double_clicked) choose_chart_entry(dialog, i);
    if (r.double_clicked) confirm = true;
  }
  ui.ctx().end_keyed_list();
}

}  // namespace ui
