#pragma once

// What the ribbon's tabs, menus and galleries read and write: the engine
// they show, the interface settings, the key tips, the menu a key tip asked
// to open, and the few pieces of window state a control owns. Actions go
// through the command runner; nothing here reaches the rest of the window.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "desktop/ui_state.h"
#include "model/color.h"
#include "ui/command_runner.h"
#include "ui/keytips.h"

namespace engine {
struct Engine;
}
namespace tk {
class Ui;
}

namespace ui {

namespace grid {
struct GridState;
}
struct Backstage;

// The colours and border the split buttons of the Font group remember.
struct RememberedPicks {
  std::string& border_position;
  model::Color& fill;
  model::Color& font_colour;
};

struct RibbonView {
  CommandRunner commands;
  engine::Engine& engine;
  desktop::UiState& settings;
  KeyTipState& keytips;
  std::span<const KeyTipRow> keytip_rows;
  // The ribbon menu or gallery a key tip asked to open in this frame.
  std::optional<std::string>& dropdown_request;
  // The cell editor, the selected object and the page-layout view's mode.
  grid::GridState& grid;
  // The chart the Chart Design tab acts on.
  std::optional<uint32_t>& selected_chart;
  // The pane beside the grid a button opens ("watch", "formatChart", ...).
  std::optional<std::string>& task_pane;
  std::optional<std::pair<std::string, std::string>>& message_box;  // (title, text)
  // The last trace command's result, whose arrows the grid draws.
  std::optional<nlohmann::json>& trace_arrows;
  // Insert's Header & Footer asks the page-layout view for its editor.
  bool& header_editor_requested;
  // The File screen, while it is open.
  const std::optional<Backstage>& backstage;
  RememberedPicks picks;
  // The Header & Footer tab's field buttons, drawn by the page-layout view.
  std::function<void(tk::Ui&)> header_footer_fields;
};

}  // namespace ui
