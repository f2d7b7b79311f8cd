#pragma once

// What the Page Layout view and its header and footer editing read and
// write of the window: the engine, the view's own state between frames, the
// grid's place on screen, the ribbon tab that switches to Header & Footer
// while a band is edited, the request for the header editor, and the
// command runner.

#include <cstdint>
#include <optional>
#include <string>

#include "ui/command_runner.h"

namespace desktop {
enum class Language : uint8_t;
}
namespace engine {
struct Engine;
}
namespace painter {
struct Rect;
}

namespace ui {

struct PageViewState;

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
