#pragma once

// The Page Layout view's two rulers (one segment per visible page, zero at
// the page's margin, in inches or centimetres) and the arithmetic of
// dragging a margin on them.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/ui_state.h"
#include "toolkit/paint.h"
#include "ui/grid/viewport.h"
#include "ui/paper_view/page_view_state.h"
#include "ui/theme/palette.h"

namespace ui {

inline constexpr float kRulerBand = 18;

// The JSON key of a margin in "pageLayout.pageSetup".
std::string_view margin_key(MarginKind kind);
std::string_view margin_label(MarginKind kind);
float margin_value(const std::array<float, 6>& margins, MarginKind kind);

// The new margin in inches, rounded to hundredths, for a pointer `distance`
// points from the dragged page's near edge: it stops half an inch short of
// the opposite margin, the top and bottom margins never cross the header
// and footer ones. None when the page or the pointer is not usable.
std::optional<float> margin_from_pointer(MarginKind kind, double distance, double width_points,
                                         double height_points, const std::array<float, 6>& margins);

// Inches in an English interface, centimetres in any other.
bool ruler_metric(desktop::Language language);
// "Left Margin: 0.70 in".
std::string margin_tooltip_text(bool metric, desktop::Language language, MarginKind kind, float inches);

// One mark on a ruler segment: a number (label > 0) or a tick of a length.
struct RulerMark {
  float pos = 0;
  float length = 0;
  uint32_t label = 0;
};
struct RulerScale {
  float unit = 96;  // pixels per inch or centimetre
  uint32_t subdivisions = 4;
  uint32_t label_step = 1;
  bool metric = false;
};
RulerScale ruler_scale(float zoom, float print_scale, bool metric);
// The marks from one printable edge to the other, counted from `p0`.
std::vector<RulerMark> ruler_marks(const RulerScale& scale, float p0, float p1);

// The rulers exist when the grid left a band above its headers for them.
bool page_rulers_shown(const std::optional<grid::Rect>& grid_rect, const grid::GridViewport& vp);

void paint_page_rulers(tk::Painter& p, const grid::Rect& grid_rect, const grid::GridViewport& vp,
                       const Palette& palette, bool metric);

}  // namespace ui
