/*
 * Draws the ribbon controls for an open header or footer edit and turns clicks into calls on the
 * editing functions. What the frame shows about the edit and its sheet is copied into locals
 * first, and the menus, field buttons, go-to buttons and page options then work from those copies.
 * Without an open edit nothing is drawn.
 */
#include "ui/paper_view/header_footer_tab.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "ui/paper_view/header_footer_edit.h"
#include "ui/paper_view/paper_view.h"
#include "ui/paper_view/page_view_state.h"
#include "ui/ribbon/header_footer_presets.h"
#include "ui/ribbon/ribbon_controls.h"
#include "ui/ribbon/ribbon_frame.h"
#include "ui/widgets.h"

namespace ui {
namespace {

struct FieldButton {
  Icon icon;
  std::string_view label, tooltip, token;
};

// The token is the text handed to insert_header_footer_field; File Path inserts two tokens with
// one click.
constexpr FieldButton kFields[] = {
    {Icon::PageNumber, "Page\nNumber", "Page Number", "&[Page]"},
    {Icon::PageCount, "Number\nof Pages", "Number of Pages", "&[Pages]"},
    {Icon::Date, "Current\nDate", "Current Date", "&[Date]"},
    {Icon::Time, "Current\nTime", "Current Time", "&[Time]"},
    {Icon::Folder, "File\nPath", "File Path", "&[Path]&[File]"},
    {Icon::FileName, "File\nName", "File Name", "&[File]"},
    {Icon::SheetName, "Sheet\nName", "Sheet Name", "&[Tab]"},
};

}  // namespace

void header_footer_field_buttons(const PaperView& view, tk::Ui& ui) {
  if (!view.page_view.header_footer_edit) return;
  // The flags as they were when the frame began: a button may end the edit.
  const HeaderFooterEdit& edit = *view.page_view.header_footer_edit;
  // The reference points into the optional, so code after the first button reads these copies
  // instead of it.
  const bool footer = edit.footer;
  const uint8_t kind = uint8_t(edit.variant);
  const size_t sheet_index = edit.sheet;
  const engine::Document* doc = engine::active_document_or_null(view.engine);
  // Without a document or sheet the names below stay empty and both flags are false, and the
  // controls are still drawn.
  const model::Sheet* sheet = doc ? model::sheet_at(*doc->workbook, sheet_index) : nullptr;
  const std::string sheet_name = sheet ? sheet->name : std::string();
  const std::string file_name = doc ? engine::document_display_name(*doc) : std::string();
  const bool different_first = sheet && sheet->print.different_first;
  const bool different_odd_even = sheet && sheet->print.different_odd_even;

  // The loop index doubles as the band number passed to the presets: 0 is the header, 1 the
  // footer.
  for (uint8_t band = 0; band < 2; ++band) {
    const tk::Response r = large_button(ui, band == 0 ? Icon::Header : Icon::Footer, 0,
                                        band == 0 ? "Header" : "Footer", band == 0 ? "Header" : "Footer", true);
    dropdown_below(ui, r, false, [&](tk::Ui& body) {
      const HeaderFooterMenuInputs in{sheet_name, file_name, kind, band, sheet_index};
      header_footer_presets(view.commands, view.language, body, in, [&] { leave_header_footer_mode(view); });
    });
  }
  ribbon_group_separator(ui);
  for (const FieldButton& b : kFields)
    if (large_button(ui, b.icon, 0, b.label, b.tooltip, false).clicked)
      insert_header_footer_field(view, b.token);
  ribbon_group_separator(ui);
  // The button call comes first in the condition, so the button is drawn whichever band is open; a
  // click for the band already being edited does nothing.
  if (large_button(ui, Icon::Header, 0, "Go to\nHeader", "Go to Header", false).clicked && footer)
    go_to_header_or_footer(view, false);
  if (large_button(ui, Icon::Footer, 0, "Go to\nFooter", "Go to Footer", false).clicked && !footer)
    go_to_header_or_footer(view, true);
  ribbon_group_separator(ui);
  header_footer_page_options(ui, different_first, different_odd_even, view.language,
                             [&](std::string_view key, bool on) { edit_header_footer(view, key, on); });
}

}  // namespace ui
