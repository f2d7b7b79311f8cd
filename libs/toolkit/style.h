#pragma once

// How widgets look: colours per widget state, corner radii, shadows, text
// styles and spacing, in a light and a dark variant.

#include <array>
#include <map>

#include "painter/font_setup.h"
#include "painter/mesh.h"

namespace tk {

using painter::CornerRadii;
using painter::FontKey;
using painter::LineStyle;
using painter::PaintColor;

struct Shadow {
  painter::Vec2 offset;
  float blur = 0;
  float spread = 0;
  PaintColor color;
};

struct WidgetVisuals {
  PaintColor bg_fill;       // checkbox boxes, slider rails
  PaintColor weak_bg_fill;  // what buttons paint behind their text
  LineStyle bg_stroke;      // outline
  CornerRadii corner_radius = CornerRadii::same(2);
  LineStyle fg_stroke;  // text and marks
  float expansion = 0;
};

struct WidgetStates {
  WidgetVisuals noninteractive, inactive, hovered, active, open;
};

struct Selection {
  PaintColor bg_fill;
  LineStyle stroke;
};

struct Visuals {
  bool dark = false;
  WidgetStates widgets;
  Selection selection;
  PaintColor hyperlink_color;
  PaintColor faint_bg_color;
  PaintColor extreme_bg_color;  // text field background
  PaintColor warn_fg_color;
  PaintColor error_fg_color;
  PaintColor window_fill;
  PaintColor panel_fill;
  LineStyle window_stroke;
  CornerRadii window_corner_radius = CornerRadii::same(6);
  CornerRadii menu_corner_radius = CornerRadii::same(6);
  Shadow window_shadow;
  Shadow popup_shadow;
  LineStyle text_cursor{2, {}};
  PaintColor disabled_text;  // texts and marks of widgets that take no input

  static Visuals light();
  static Visuals dark_default();
  PaintColor text_color() const { return widgets.noninteractive.fg_stroke.color; }
  // What a widget paints its text and marks in: its state's colour while it
  // takes input, the disabled colour when it does not.
  PaintColor widget_text(const WidgetVisuals& state, bool enabled) const {
    return enabled ? state.fg_stroke.color : disabled_text;
  }
};

enum class TextStyle : uint8_t { Small = 0, Body = 1, Monospace = 2, Button = 3, Heading = 4 };

struct Spacing {
  painter::Vec2 item_spacing{8, 3};
  painter::Vec2 button_padding{4, 1};
  painter::Vec2 interact_size{40, 18};  // minimum size of interactive widgets
  float indent = 18;
  float icon_width = 14;
  float icon_spacing = 4;
  float scroll_bar_width = 8;
  float menu_margin = 6;
  float window_margin = 6;
  float tooltip_width = 360;
};

struct Style {
  std::map<TextStyle, FontKey> text_styles;
  Spacing spacing;
  Visuals visuals;
  double tooltip_delay = 0.5;  // seconds the pointer rests before a tooltip shows

  static Style light();
  static Style dark();
  FontKey font(TextStyle s) const;
  const WidgetVisuals& widget_visuals(bool enabled, bool hovered, bool pressed) const;
};

}  // namespace tk
