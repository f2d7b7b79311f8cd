#include "ui/ribbon/icon_picker.h"

#include <nlohmann/json.hpp>

#include "ui/command_routing.h"
#include "ui/theme/palette.h"

namespace ui {
namespace {

constexpr IconPickerEntry kIconPickerEntries[] = {
    {"check", Icon::Check},
    {"close", Icon::Close},
    {"plus", Icon::Plus},
    {"minus", Icon::Minus},
    {"chart", Icon::Chart},
    {"line chart", Icon::ChartLine},
    {"pie chart", Icon::ChartPie},
    {"scatter", Icon::ChartScatter},
    {"table", Icon::Table},
    {"sum", Icon::AutoSum},
    {"filter", Icon::Filter},
    {"lock", Icon::ProtectSheet},
    {"comment", Icon::NewComment},
    {"note", Icon::Note},
    {"picture", Icon::Picture},
    {"book", Icon::WorkbookFile},
    {"folder", Icon::Folder},
    {"search", Icon::Search},
    {"calculator", Icon::Calculator},
    {"link", Icon::Link},
    {"pen", Icon::Pen},
    {"share", Icon::Share},
    {"settings", Icon::Options},
    {"home", Icon::Home},
    {"save", Icon::Save},
    {"theme", Icon::Themes},
    {"shapes", Icon::Shapes},
    {"text", Icon::TextBox},
    {"trace", Icon::TracePrecedents},
    {"validation", Icon::DataValidation},
    {"warning", Icon::Warning},
    {"calendar", Icon::Date},
    {"clock", Icon::Time},
    {"print", Icon::Print},
};

}  // namespace

std::span<const IconPickerEntry> icon_picker_entries() { return kIconPickerEntries; }

void icon_picker(GuiState& state, tk::Ui& ui) {
  const Palette pal = ui_palette(ui.ctx());
  const std::span<const IconPickerEntry> entries = kIconPickerEntries;
  for (size_t start = 0; start < entries.size(); start += kIconPickerPerRow) {
    ui.horizontal([&](tk::Ui& row) {
      for (size_t i = start; i < std::min(start + kIconPickerPerRow, entries.size()); ++i) {
        tk::Response cell =
            row.allocate_response({kIconPickerCell, kIconPickerCell}, tk::Sense::click_only());
        if (cell.hovered) row.painter().rect_filled(cell.rect, painter::CornerRadii::same(4), pal.hover_bg);
        paint_theme_icon(row.painter(), cell.rect.expand(-6), entries[i].icon, pal.text);
        cell.on_hover_text(entries[i].caption);
        if (cell.clicked) {
          run_command(state, "insert.icons", {{"name", entries[i].caption}});
          row.close_menu();
        }
      }
    });
  }
}

}  // namespace ui
