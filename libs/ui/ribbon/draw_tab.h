#pragma once

// The Draw tab: select objects, the pen presets, the eraser and ink to shape.

#include <span>
#include <string_view>

#include "ui/ribbon/ribbon_view.h"

namespace tk {
class Ui;
}  // namespace tk

namespace ui {

struct PenPreset {
  std::string_view label;
  std::string_view colour;
  bool highlighter = false;
};
std::span<const PenPreset> pen_preset_entries();

// Whether the engine's ink state shows this preset as the pen in use.
bool pen_preset_active(const engine::Engine& engine, const PenPreset& preset);

void draw_tab(const RibbonView& view, tk::Ui& ui);

}  // namespace ui
