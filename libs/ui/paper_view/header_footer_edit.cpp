/*
 * Runs the editing of one header or footer band, whose state is the single optional
 * `header_footer_edit` of the page view. Beginning an edit splits the stored text into three
 * sections with readable tokens and switches the ribbon to its own tab; committing joins them back
 * into codes and sends a command. Leaving drops the changes. Moving to the other band or switching
 * an option commits first, then looks the sheet up again and reopens.
 */
#include "ui/paper_view/header_footer_edit.h"

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/engine.h"
#include "page_layout/header_footer.h"
#include "toolkit/text_edit.h"
#include "ui/paper_view/page_view_state.h"

namespace ui {
namespace {

using Json = nlohmann::json;

const model::Sheet* document_sheet(const PaperView& view, size_t index) {
  const engine::Document* doc = engine::active_document_or_null(view.engine);
  return doc ? model::sheet_at(*doc->workbook, index) : nullptr;
}

// Goes back only if the editing tab is still showing; a tab the user has since chosen is kept.
void restore_ribbon_tab(const PaperView& view, const HeaderFooterEdit& edit) {
  if (view.ribbon_tab == kHeaderFooterTab) view.ribbon_tab = edit.saved_ribbon_tab;
}

}  // namespace

HeaderFooterVariant page_header_footer_variant(const page_layout::PaperLayout& layout, uint64_t page_row,
                                               uint64_t page_col, const model::PrintSettings& settings) {
  const auto number = page_layout::page_number_in_print(layout, page_row, page_col);
  // A page without a printed number counts as page 1, so it takes the First variant when that is
  // switched on.
  const uint64_t page = number ? number->first : 1;
  // Page 1 is odd, so this test and the next never compete. With both options on, pages 1, 2 and 3
  // give First, Even and Default.
  if (page == 1 && settings.different_first) return HeaderFooterVariant::First;
  if (page % 2 == 0 && settings.different_odd_even) return HeaderFooterVariant::Even;
  return HeaderFooterVariant::Default;
}

// Returns a reference into the settings, which must outlive its use.
const std::string& stored_header_footer(const model::PrintSettings& s, HeaderFooterVariant variant,
                                        bool footer) {
  switch (variant) {
    case HeaderFooterVariant::Even:
      return footer ? s.even_footer : s.even_header;
    case HeaderFooterVariant::First:
      return footer ? s.first_footer : s.first_header;
    default:
      return footer ? s.footer : s.header;
  }
}

// Has to pair variant and side just as `stored_header_footer` does, or a commit would write to a
// different text than the one that was opened.
std::string_view header_footer_key(HeaderFooterVariant variant, bool footer) {
  switch (variant) {
    case HeaderFooterVariant::Even:
      return footer ? "evenFooter" : "evenHeader";
    case HeaderFooterVariant::First:
      return footer ? "firstFooter" : "firstHeader";
    default:
      return footer ? "footer" : "header";
  }
}

void begin_header_footer_edit(const PaperView& view, size_t sheet_index, const model::Sheet& sheet,
                              uint64_t page_row, uint64_t page_col, uint8_t section, bool footer) {
  // The section indexes an array of three, so larger numbers are held at the last one.
  section = std::min<uint8_t>(section, 2);
  std::optional<HeaderFooterEdit>& current = view.page_view.header_footer_edit;
  // The band is already open: what has been typed stays, and only the section may change. A new
  // section gets the caret at its end, the same section keeps its caret, and both ask for the
  // focus.
  if (current && current->sheet == sheet_index && current->page_row == page_row &&
      current->page_column == page_col && current->footer == footer) {
    if (current->section != section) {
      current->section = section;
      current->caret = tk::utf8_char_count(current->sections[section]);
      current->pending_caret = current->caret;
    }
    current->focus_request = true;
    return;
  }
  if (current) commit_header_footer_edit(view);
  // If the cell edit cannot be committed, no band is opened; an earlier header or footer edit has
  // been committed by then.
  if (!view.commands.commit_cell_edit()) return;
  const model::PrintSettings& settings = sheet.print;
  HeaderFooterVariant variant = HeaderFooterVariant::Default;
  const PageLayoutCacheEntry& cache = view.page_view.page_cache;
  // The cached layout is used only when it belongs to this sheet. Without it the printed number is
  // unknown, so just the first page can be told apart, and any other page opens the Default text.
  if (cache.layout && cache.sheet_index == sheet_index)
    variant = page_header_footer_variant(*cache.layout, page_row, page_col, settings);
  else if (page_row == 0 && page_col == 0 && settings.different_first)
    variant = HeaderFooterVariant::First;
  const std::string& stored = stored_header_footer(settings, variant, footer);
  HeaderFooterEdit edit;
  const page_layout::HeaderFooterSections parts = page_layout::parse_header_footer_sections(stored);
  edit.sections = {page_layout::header_footer_codes_to_tokens(parts.left),
                   page_layout::header_footer_codes_to_tokens(parts.center),
                   page_layout::header_footer_codes_to_tokens(parts.right)};
  // Kept for comparison at commit, so that opening and closing a band unchanged sends no command.
  edit.entry_sections = edit.sections;
  // The editor reads only the first part of a longer text; committing what
  // it read would cut the rest, so such a band is shown but never sent.
  edit.read_only = stored.size() > page_layout::kHeaderFooterMaxLength;
  if (edit.read_only)
    view.commands.show_warning(
        std::string(footer ? "This footer" : "This header") +
        " is longer than 10,000 characters and opens read-only, so that none of it is lost.");
  // If the editing tab is already showing there is no earlier tab to remember, and "Home" stands
  // in for it.
  edit.saved_ribbon_tab = view.ribbon_tab == kHeaderFooterTab ? "Home" : view.ribbon_tab;
  edit.sheet = sheet_index;
  edit.page_row = page_row;
  edit.page_column = page_col;
  edit.section = section;
  // Carets count characters, not bytes.
  edit.caret = tk::utf8_char_count(edit.sections[section]);
  edit.pending_caret = edit.caret;
  edit.footer = footer;
  edit.focus_request = true;
  edit.variant = variant;
  current = std::move(edit);
  view.ribbon_tab = std::string(kHeaderFooterTab);
  view.ribbon_collapsed = false;
}

void commit_header_footer_edit(const PaperView& view) {
  // The state is taken out and cleared before any command runs, so nothing that command triggers
  // can find the edit still open and commit it again.
  std::optional<HeaderFooterEdit> taken = std::move(view.page_view.header_footer_edit);
  view.page_view.header_footer_edit.reset();
  if (!taken) return;
  restore_ribbon_tab(view, *taken);
  // The tokens are compared, not the codes, so text that would merely be written differently after
  // conversion does not count as a change.
  if (taken->read_only || taken->sections == taken->entry_sections) return;
  page_layout::HeaderFooterSections parts{page_layout::header_footer_tokens_to_codes(taken->sections[0]),
                                          page_layout::header_footer_tokens_to_codes(taken->sections[1]),
                                          page_layout::header_footer_tokens_to_codes(taken->sections[2])};
  Json params{{"sheet", taken->sheet}};
  // Only the edited variant and side are sent, under a single key.
  params[std::string(header_footer_key(taken->variant, taken->footer))] =
      page_layout::join_header_footer_sections(parts);
  view.commands.run("pageLayout.headerFooter", std::move(params));
}

// Discards what was typed: the tab is restored as in a commit, but no command is sent.
void leave_header_footer_mode(const PaperView& view) {
  std::optional<HeaderFooterEdit> taken = std::move(view.page_view.header_footer_edit);
  view.page_view.header_footer_edit.reset();
  if (taken) restore_ribbon_tab(view, *taken);
}

void go_to_header_or_footer(const PaperView& view, bool footer) {
  const std::optional<HeaderFooterEdit>& edit = view.page_view.header_footer_edit;
  if (!edit || edit->footer == footer) return;
  // Copied first, because `edit` refers to the very state that the commit clears.
  const size_t sheet = edit->sheet;
  const uint64_t row = edit->page_row, col = edit->page_column;
  const uint8_t section = edit->section;
  commit_header_footer_edit(view);
  // Looked up after the commit, whose command may have replaced the workbook. The section carries
  // over, so the left part of the header leads to the left part of the footer.
  if (const model::Sheet* s = document_sheet(view, sheet))
    begin_header_footer_edit(view, sheet, *s, row, col, section, footer);
}

void insert_header_footer_field(const PaperView& view, std::string_view token) {
  std::optional<HeaderFooterEdit>& edit = view.page_view.header_footer_edit;
  if (!edit || edit->read_only) return;
  std::string& text = edit->sections[std::min<uint8_t>(edit->section, 2)];
  const size_t count = tk::utf8_char_count(text);
  // The stored caret may lie beyond the text, so it is limited to the end.
  const size_t caret = std::min(edit->caret, count);
  // The caret is turned into a byte offset, so a token never lands inside a multi-byte character.
  // Inserting a token of 7 characters at caret 3 moves the caret to 10.
  text.insert(tk::utf8_byte_offset(text, caret), token);
  edit->caret = caret + tk::utf8_char_count(token);
  edit->pending_caret = edit->caret;
  edit->focus_request = true;
}

void edit_header_footer(const PaperView& view, std::string_view key, bool value) {
  const std::optional<HeaderFooterEdit>& edit = view.page_view.header_footer_edit;
  if (!edit) return;
  const size_t sheet = edit->sheet;
  const uint64_t row = edit->page_row, col = edit->page_column;
  const uint8_t section = edit->section;
  const bool footer = edit->footer;
  // Committed before the option changes, so the typed text goes to the variant it was read from.
  // The reopened editor then picks the variant anew and may show a different text for the same
  // page.
  commit_header_footer_edit(view);
  Json params{{"sheet", sheet}};
  params[std::string(key)] = value;
  view.commands.run("pageLayout.headerFooter", std::move(params));
  if (const model::Sheet* s = document_sheet(view, sheet))
    begin_header_footer_edit(view, sheet, *s, row, col, section, footer);
}

}  // namespace ui
