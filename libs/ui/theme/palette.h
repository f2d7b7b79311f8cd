#pragma once

// The interface's two colour themes: the palette every panel asks for while
// it draws, and the toolkit visuals installed to match it.

#include "toolkit/context.h"

namespace ui {

using painter::PaintColor;

struct Palette {
  PaintColor chrome_bg, surface_bg, border, text, text_muted, text_disabled, accent, accent_deep, accent_soft,
      hover_bg, pressed_bg, separator, sheet_bg, fill_muted, gridline, header_bg, header_text, header_border,
      header_bg_selected, header_text_selected, header_bg_full, selection_fill, selection_border, input_bg,
      input_border, scrollbar_track, surface_alt, chrome_alt, black, window_bg, shadow, red, warning_bg,
      warning_border, info_bg, info_border;
  bool dark = false;
};

Palette light_palette();
Palette dark_palette();
// The palette of the style the context uses now.
Palette ui_palette(const tk::Context& ctx);

// Writes the program's colours, radii, shadows, text styles and spacing
// into the context's light and dark styles and selects one of them. The
// interface font families ("ui", "ui-bold", "mono") must be installed.
void install_visuals(tk::Context& ctx, bool dark);
void apply_interface_style(tk::Style& style);

}  // namespace ui
