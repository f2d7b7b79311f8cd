#pragma once

// What the Page Layout view and its header and footer editing read and
// write of the window: the engine, the view's own state between frames, the
// grid's place on screen, the ribbon tab that switches to Header & Footer
// while a band is edited, the request for the header editor, and the
// command runner.

#include <optional>
#include <string>

#include "desktop/ui_state.h"
#include "painter/geometry.h"
#include "ui/command_runner.h"
#include "ui/paper_view/page_view_state.h"

namespace engine {
struct Engine;
}

namespace ui {

struct PaperView {
  engine::Engine& engine;
  desktop::Language language;
  PageViewState& page_view;
  const std::optional<painter::Rect>& grid_rect;
  std::string& ribbon_tab;
  bool& ribbon_collapsed;
  // Header & Footer asked for the header editor; the view opens it and
  // clears this.
  bool& header_editor_requested;
  CommandRunner commands;
};

}  // namespace ui
