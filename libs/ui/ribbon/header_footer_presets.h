#pragma once

// The ready-made header and footer texts of the Header & Footer tab's
// Header and Footer menus, and its two page-variant boxes. The page-layout
// view owns the in-place editing; it hands in how to end it and how to
// change the edited sheet's setup.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/command_runner.h"
#include "ui/theme/language.h"

namespace tk {
class Ui;
}  // namespace tk

namespace ui {

struct HeaderFooterMenuInputs {
  std::string sheet_name;  // empty without a document or a valid sheet
  std::string file_name;   // the document's display name; empty without one
  uint8_t page_kind = 0;   // 0 odd (normal) pages, 1 even pages, 2 the first page
  uint8_t section = 0;     // 0 header, 1 footer
  // The edited sheet while in-place editing is active.
  std::optional<size_t> editing_sheet;
};

// The parameter of `pageLayout.headerFooter` a preset writes: "header",
// "evenFooter", "firstHeader", ... (any page kind past 1 is the first page).
std::string_view header_footer_param_key(uint8_t page_kind, uint8_t section);

struct HeaderFooterPreset {
  std::string label;
  std::string_view code;
};
// The seven presets in menu order; only "(none)" is translated.
std::vector<HeaderFooterPreset> header_footer_preset_list(Language language, std::string_view sheet_name,
                                                          std::string_view file_name);

// Each preset ends the editing (`leave_editing`) and then replaces the
// whole text of one header or footer of the edited sheet, or of sheet 0
// when editing has already ended.
void header_footer_presets(const CommandRunner& commands, Language language, tk::Ui& ui,
                           const HeaderFooterMenuInputs& in, const std::function<void()>& leave_editing);

// "Different First Page" and "Different Odd & Even Pages"; a change calls
// `edit` with `differentFirst` or `differentOddEven` and the new state.
void header_footer_page_options(tk::Ui& ui, bool different_first, bool different_odd_even, Language language,
                                const std::function<void(std::string_view key, bool on)>& edit);

}  // namespace ui
