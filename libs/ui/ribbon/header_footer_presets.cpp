/*
 * Builds the preset menu and the page-variant boxes for headers and footers. A clicked preset ends
 * in-place editing, then its code is sent as one parameter of `pageLayout.headerFooter`, under the
 * key that the page kind and section select.
 */
#include "ui/ribbon/header_footer_presets.h"

#include <nlohmann/json.hpp>

#include "toolkit/ui.h"
#include "ui/theme/language.h"

namespace ui {

// Any section other than 1 counts as the header: (1, 1) gives "evenFooter" and (2, 0) gives
// "firstHeader".
std::string_view header_footer_param_key(uint8_t page_kind, uint8_t section) {
  const bool footer = section == 1;
  switch (page_kind) {
    case 0: return footer ? "footer" : "header";
    case 1: return footer ? "evenFooter" : "evenHeader";
    default: return footer ? "firstFooter" : "firstHeader";
  }
}

// Each `code` views a string literal, so it outlives the returned list, while labels are owned
// copies. "&CPage &P of &N" prints centred as "Page 2 of 5" on the second of five pages.
std::vector<HeaderFooterPreset> header_footer_preset_list(Language language, std::string_view sheet_name,
                                                          std::string_view file_name) {
  // The labels show the names; the codes name the fields, so a renamed
  // sheet or a saved copy shows its own name.
  return {{std::string(tr(language, "(none)")), ""},
          {"Page 1", "&CPage &P"},
          {"Page 1 of ?", "&CPage &P of &N"},
          {std::string(sheet_name), "&C&A"},
          {std::string(file_name), "&C&F"},
          {std::string(sheet_name) + ", Page 1", "&C&A, Page &P"},
          {std::string(file_name) + ", Page 1", "&C&F, Page &P"}};
}

void header_footer_presets(const CommandRunner& commands, Language language, tk::Ui& ui,
                           const HeaderFooterMenuInputs& in, const std::function<void()>& leave_editing) {
  for (const HeaderFooterPreset& p : header_footer_preset_list(language, in.sheet_name, in.file_name)) {
    if (!ui.button(p.label).clicked) continue;
    // Read before `leave_editing` runs, because that call ends the editing this index belongs to.
    const size_t sheet = in.editing_sheet.value_or(0);
    if (leave_editing) leave_editing();
    nlohmann::json params{{"sheet", sheet}};
    params[std::string(header_footer_param_key(in.page_kind, in.section))] = p.code;
    commands.run("pageLayout.headerFooter", std::move(params));
    ui.close_menu();
  }
}

void header_footer_page_options(tk::Ui& ui, bool different_first, bool different_odd_even, Language language,
                                const std::function<void(std::string_view key, bool on)>& edit) {
  // The checkbox flips only the local `on`. The caller's state changes through `edit` alone, and
  // the next frame draws whatever the caller passes in then.
  struct Box {
    std::string_view label, key;
    bool on;
  } boxes[] = {{"Different First Page", "differentFirst", different_first},
               {"Different Odd & Even Pages", "differentOddEven", different_odd_even}};
  for (Box& b : boxes)
    if (ui.checkbox(b.on, tr(language, b.label)).changed && edit) edit(b.key, b.on);
}

}  // namespace ui
