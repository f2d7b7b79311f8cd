#pragma once

// The outline gutter left of the row headers and above the column headers:
// a bar per expanded group, a toggle button beside each group's summary line
// and the numbered level buttons. The layout is computed afresh from the
// frame's viewport for painting and for every hit test; it keeps no state.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/sheet.h"
#include "toolkit/paint.h"
#include "ui/grid/viewport.h"
#include "ui/theme/palette.h"

namespace ui::grid {

struct OutlineButton {
  enum class Kind : uint8_t { Level, Toggle };
  Kind kind = Kind::Level;
  bool rows = true;           // the axis: rows, else columns
  uint32_t level_number = 0;  // a level button's level, 1 .. highest + 1
  uint32_t first = 0;         // a toggle's group, 0-based lines
  uint32_t last = 0;
  uint8_t level = 0;
  bool collapsed = false;
  Rect square;
};

struct OutlineBar {
  Vec2 from;
  Vec2 to;
  std::optional<std::pair<Vec2, Vec2>> tick;
  bool rows = true;
};

struct OutlineLayout {
  std::vector<OutlineButton> buttons;
  std::vector<OutlineBar> bars;
};

// Both axes, rows first.
OutlineLayout outline_layout(const GridViewport& vp, const model::Sheet& sheet);
// The first button whose square, grown by 1.5 points, holds the point, when
// the point lies in one of the gutters.
std::optional<OutlineButton> outline_button_at(const GridViewport& vp, const model::Sheet& sheet, float x,
                                               float y);
// The command a click on the button runs and its parameters.
std::pair<std::string, nlohmann::json> outline_button_command(const OutlineButton& button);
std::string outline_button_label(const OutlineButton& button);
void paint_outline_gutter(tk::Painter& p, const GridViewport& vp, const model::Sheet& sheet,
                          const Palette& palette);

}  // namespace ui::grid
