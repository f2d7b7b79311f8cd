#pragma once

// The small custom widgets the ribbon, panes, dialogs and backstage are
// built from, and the two overlays drawn every frame: the message box and
// the toast. Each is called every frame and reports what happened in it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "model/color.h"
#include "sysfonts/cell_fonts.h"
#include "toolkit/ui.h"
#include "ui/icon_registry.h"

namespace ui {

using sysfonts::ui_bold_font;
using sysfonts::ui_font;

tk::Response small_button(tk::Ui& ui, Icon icon, PaintColor icon_colour, std::string_view tooltip,
                          float width, float height);
tk::Response gallery_button(tk::Ui& ui, Icon icon, std::string_view label, std::string_view tooltip,
                            bool chevron);
// (main part clicked, the arrow part's response). A `label` is drawn after
// the icon, inside the main part: a click on it is one on the button.
std::pair<bool, tk::Response> split_button(tk::Ui& ui, Icon icon, uint64_t bar_option,
                                           std::string_view tooltip, std::string_view label = {});
tk::Response toggle_icon_button(tk::Ui& ui, Icon icon, bool on, std::string_view tooltip,
                                std::string_view label = {});
tk::Response large_button(tk::Ui& ui, Icon icon, uint64_t bar_option, std::string_view label,
                          std::string_view tooltip, bool chevron);

// The keyboard position in the colour palette.
struct ColorPaletteCursor {
  bool set = false;
  uint8_t row = 0;  // 0-5 theme rows, 6 the standard row
  uint8_t column = 0;
};
inline constexpr std::array<std::string_view, 10> kStandardColours = {
    "#C00000", "#FF0000", "#FFC000", "#FFFF00", "#92D050",
    "#00B050", "#00B0F0", "#0070C0", "#002060", "#7030A0"};
// The colour picked: automatic from the top button; a theme slot with the
// row's tint from the theme rows, so that it follows the workbook's theme
// and is saved as theme and tint; or a standard RGB colour.
std::optional<model::Color> color_palette(tk::Ui& ui, const std::array<uint32_t, 12>& theme_colours,
                                          std::string_view top_label);
// The `color` parameter of a command for a picked colour: `automatic` ("none"
// or "auto", as the command names it) for the automatic colour, else
// {theme, tint} or "#RRGGBB".
nlohmann::json color_param_of(const model::Color& colour, std::string_view automatic);

// A one-line field whose text is committed only when it loses focus; Escape
// discards the edit.
std::optional<std::string> draft_text_edit(tk::Ui& ui, tk::Id id_source, const std::string& current,
                                           std::optional<float> width = std::nullopt);

// A 3 x 3 mosaic in a 40-point square.
void tile_mark(tk::Ui& ui);

// The message box: a modal card until OK, Enter or Escape clears `box`
// (title, text).
void message_box_step(tk::Context& ctx, std::optional<std::pair<std::string, std::string>>& box);
// A toast set at `toast.second` (milliseconds since the Unix epoch) shows
// over the bottom of `central` until 2.5 s have passed.
inline constexpr double kToastMilliseconds = 2500;
inline constexpr float kToastWidth = 320;
// The toast's text, wrapped at 320 points; the size it took.
painter::Vec2 toast_text(tk::Ui& ui, std::string_view text);
void toast_step(tk::Context& ctx, std::optional<std::pair<std::string, double>>& toast, double now_ms,
                painter::Rect central);

}  // namespace ui
