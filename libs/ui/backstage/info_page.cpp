/*
 * Draws the active workbook's name, place, protection tile and property fields, and turns property
 * edits into a command. The values shown are copied out of the document before the first widget,
 * and a changed property is sent only after the grid is done. The edit buffers live in the
 * backstage between frames: a focused field keeps its typed text, while the others are refilled
 * from the document.
 */
#include "ui/backstage/info_page.h"

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "toolkit/grid_layout.h"
#include "toolkit/text_edit.h"
#include "ui/backstage/backstage_nav.h"
#include "ui/backstage/backstage_rows_tiles.h"
#include "ui/command_routing.h"
#include "ui/theme/language.h"
#include "ui/theme/palette.h"
#include "ui/ui_effects.h"

namespace ui {
namespace {

// Labels, kInfoPropertyKeys, the values of property_values and the backstage's edit buffers are
// matched by index alone; index 3 is the company in each. A property added or moved must change in
// all of them.
constexpr std::array<std::string_view, 6> kInfoPropertyLabels = {"Title",   "Subject",  "Author",
                                                                 "Company", "Keywords", "Description"};

std::array<std::string, 6> property_values(const model::DocProps& p) {
  return {p.title, p.subject, p.author, p.company, p.keywords, p.description};
}

// The text is laid out first, so that the space claimed is exactly its size, and the same galley
// is then painted there.
void info_text(tk::Ui& ui, std::string_view text, std::string_view family, float size, PaintColor colour) {
  auto galley =
      ui.painter().layout(std::string(text), {size, painter::FontFamily::named(std::string(family))}, colour);
  painter::Rect r = ui.allocate_space(galley->size());
  ui.painter().galley(r.min, galley, colour);
}

}  // namespace

void info_title_block(tk::Ui& ui, std::string_view title, PaintColor title_colour,
                      const std::optional<std::string>& path, desktop::Language language) {
  info_text(ui, title, "ui-bold", 16, title_colour);
  backstage_label(ui, path ? std::string_view(*path) : tr(language, "Not saved yet"));
}

void protect_workbook_text(tk::Ui& ui, desktop::Language language, PaintColor heading_colour,
                           bool structure_protected) {
  ui.add_space(14);
  info_text(ui, tr(language, "Protect Workbook"), "ui-bold", 13.5f, heading_colour);
  backstage_label(ui, tr(language, structure_protected
                                       ? "Sheet structure is locked: sheets can't be added, moved, renamed or deleted."
                                       : "Lock the sheet structure so sheets can't be added, moved, renamed or deleted."));
}

void protect_workbook_toggle(const FileScreenView& screen) {
  // The lock is read from the document at the click, not taken from the page's copy. Without a
  // document the code falls through to the dialog that offers protection.
  const engine::Document* doc = engine::active_document_or_null(screen.engine);
  if (doc && doc->workbook->protected_structure) {
    if (!doc->workbook->structure_password)
      screen.commands.run("review.protectWorkbook", {{"on", false}});
    else
      screen.commands.open_dialog("unprotectWorkbook", nlohmann::json::object());
    return;
  }
  screen.commands.open_dialog("protectWorkbook", nlohmann::json::object());
}

void info_page(const FileScreenView& screen, tk::Ui& ui, Backstage& backstage, desktop::Language lang) {
  const engine::Document* doc = engine::active_document_or_null(screen.engine);
  if (!doc) {
    backstage_label(ui, tr(lang, "No workbook is open."));
    return;
  }
  const Palette palette = ui_palette(ui.ctx());
  // Copies, because the protection tile below can run a command halfway through the page; `doc`
  // isn't read again once these are taken.
  const std::string name = engine::document_display_name(*doc);
  const std::optional<std::string> path = doc->path ? std::optional(doc->path->string()) : std::nullopt;
  const size_t sheets = doc->workbook->sheets.size();
  const bool locked = doc->workbook->protected_structure;
  const std::array<std::string, 6> values = property_values(doc->workbook->props);
  const std::string where = path ? *path : std::string(tr(lang, "Not saved yet"));

  ui.horizontal([&](tk::Ui& row) {
    painter::Rect icon = row.allocate_space({28, 28});
    paint_theme_icon(row.painter(), icon, Icon::WorkbookFile, palette.text);
    row.add_space(10);
    row.vertical([&](tk::Ui& block) { info_title_block(block, name, palette.text, path, lang); });
  });
  ui.add_space(18);
  ui.horizontal([&](tk::Ui& row) {
    if (backstage_tile(row, Icon::ProtectWorkbook, tr(lang, "Protect Workbook")).clicked)
      protect_workbook_toggle(screen);
    row.add_space(12);
    row.vertical([&](tk::Ui& block) { protect_workbook_text(block, lang, palette.text, locked); });
  });
  ui.add_space(22);
  backstage_heading(ui, lang, "Properties");

  // Holds one change per frame, the last one found. The command waits until the grid is drawn, so
  // that all fields of a frame compare with the same values.
  std::optional<std::pair<std::string_view, std::string>> changed;
  tk::GridLayout(ui.make_id("backstage_props"), {18, 8})
      .show(ui, 2 + values.size(), [&](tk::GridLayout::Row& row, size_t i) {
        if (i == 0) {
          row.cell([&](tk::Ui& c) { c.colored_label(palette.text_muted, tr(lang, "Location")); });
          row.cell([&](tk::Ui& c) { c.label(where); });
          return;
        }
        if (i == 1) {
          row.cell([&](tk::Ui& c) { c.colored_label(palette.text_muted, tr(lang, "Sheets")); });
          row.cell([&](tk::Ui& c) { c.label(std::to_string(sheets)); });
          return;
        }
        // Rows 0 and 1 are the read-only ones, so row 4 edits property 2, the author.
        const size_t p = i - 2;
        row.cell([&](tk::Ui& c) { c.colored_label(palette.text_muted, tr(lang, kInfoPropertyLabels[p])); });
        row.cell([&](tk::Ui& c) {
          const tk::Id id = tk::Id::make("backstage_prop").with(kInfoPropertyKeys[p]);
          // Remembers for each field whether it had the focus at the end of its last drawing.
          const tk::Id had_id = id.with("had_focus");
          tk::Context& ctx = c.ctx();
          std::string& edit = backstage.property_edits[p];
          // Tab moves the focus between frames: the field learns of it only
          // here, before its buffer is refreshed from the document.
          const bool had = ctx.data().get_temp<bool>(had_id).value_or(false);
          const bool has = ctx.has_focus(id);
          // Focus left between frames. With "Q1" stored and "Q2" typed, Tab makes `had` true and
          // `has` false, and "Q2" is sent. This must come before the next line, which overwrites
          // the buffer.
          if (had && !has && edit != values[p]) changed = {kInfoPropertyKeys[p], edit};
          // The old value shows for the rest of this frame even after a change was noted; the next
          // frame reads what the document then holds, so a refused edit disappears.
          if (!has) edit = values[p];
          tk::TextEditOutput out = tk::TextEdit(edit).id(id).desired_width(360).show(c);
          // Focus left while the field was being drawn. The buffer still holds the typed text, and
          // requiring `has` keeps this case apart from the one above.
          if (out.response.lost_focus && has && edit != values[p]) changed = {kInfoPropertyKeys[p], edit};
          // Read again after drawing: a field that lost the focus in this frame stores false, so
          // the next frame doesn't send the same edit twice.
          ctx.data().insert_temp(had_id, ctx.has_focus(id));
        });
      });
  if (changed) screen.commands.run("file.properties", {{std::string(changed->first), changed->second}});
}

}  // namespace ui
