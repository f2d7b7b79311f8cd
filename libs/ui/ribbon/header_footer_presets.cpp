#include "ui/ribbon/header_footer_presets.h"

#include <string>

#include <nlohmann/json.hpp>

#include "ui/command_routing.h"
#include "ui/paper_view/header_footer_edit.h"
#include "ui/theme/language.h"

namespace ui {

void header_footer_presets(tk::Ui& ui, GuiState& state, std::string_view sheet_name, std::string_view file_name,
                           uint8_t page_kind, uint8_t section) {
  const std::string s(sheet_name), f(file_name);
  const std::pair<std::string, std::string_view> presets[] = {
      {std::string(tr(state.ui.language, "(none)")), ""},
      {"Page 1", "&CPage &P"},
      {"Page 1 of ?", "&CPage &P of &N"},
      {s, "&C&A"},
      {f, "&C&F"},
      {s + ", Page 1", "&C&A, Page &P"},
      {f + ", Page 1", "&C&F, Page &P"}};
  const HeaderFooterVariant variant = page_kind == 0   ? HeaderFooterVariant::Default
                                      : page_kind == 1 ? HeaderFooterVariant::Even
                                                       : HeaderFooterVariant::First;
  for (const auto& [label, code] : presets) {
    if (!ui.button(label).clicked) continue;
    const auto& edit = state.grid.page_view.header_footer_edit;
    const size_t sheet = edit ? edit->sheet : engine::active_document_or_null(state.engine)
                                                  ? engine::active_document_or_null(state.engine)->workbook->active_sheet
                                                  : 0;
    leave_header_footer_mode(state);
    nlohmann::json params{{"sheet", sheet}};
    params[std::string(header_footer_key(variant, section == 1))] = std::string(code);
    run_command(state, "pageLayout.headerFooter", std::move(params));
    ui.close_menu();
  }
}

void header_footer_page_options(tk::Ui& ui, bool different_first, bool different_odd_even, GuiState& state) {
  const Language lang = state.ui.language;
  ui.vertical([&](tk::Ui& col) {
    bool first = different_first, odd_even = different_odd_even;
    if (col.checkbox(first, tr(lang, "Different First Page")).changed)
      edit_header_footer(state, "differentFirst", first);
    if (col.checkbox(odd_even, tr(lang, "Different Odd & Even Pages")).changed)
      edit_header_footer(state, "differentOddEven", odd_even);
  });
}

}  // namespace ui
