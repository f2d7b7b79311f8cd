#pragma once

// A headless window for the grid: a toolkit context with the embedded
// faces under every family the grid asks for, an engine with one blank
// workbook, and frames run with injected input.

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/execution.h"
#include "engine/testing/execute_text.h"
#include "interface_fonts.h"
#include "toolkit/area.h"
#include "ui/grid/grid_widget.h"
#include "ui/theme/palette.h"

namespace ui::grid::testing {

struct GridWindow {
  tk::Context ctx{ui::testing::interface_test_fonts()};
  engine::Engine engine = engine::engine_new();
  GridState grid;
  std::optional<std::pair<std::string, std::string>> message_box;
  std::optional<std::pair<std::string, double>> toast;
  double time = 1;
  painter::Vec2 size{800, 600};
  float ppp = 1;
  bool animations = false;
  tk::Modifiers held;  // the keys held down in every frame, as the window reports them
  // With keep_textures, every frame's texture changes since the window
  // opened, for a renderer that starts after the first frames.
  bool keep_textures = false;
  painter::TextureChanges textures_so_far;
  // Set to see the commands of object gestures instead of running them.
  std::function<core::Result<nlohmann::json>(std::string_view, const nlohmann::json&)> dispatch;
  // Set to see which context menu items run instead of running them.
  std::function<void(const std::string&)> menu_command;
  // Set to see the texts of paste events the grid takes.
  std::function<void(const std::string&)> paste;

  GridWindow() {
    install_visuals(ctx, false);
    engine::create_blank_document(engine);
  }

  engine::Document& doc() { return engine.documents[engine.active]; }
  const model::Sheet& sheet() { return *doc().workbook->sheets[doc().workbook->active_sheet]; }

  void run(std::string_view id, nlohmann::json params) {
    auto r = engine::engine_execute_text(engine, id, std::move(params));
    if (!r) ADD_FAILURE() << id << ": " << r.error();
  }
  void set(const std::string& cell, const std::string& input) {
    run("cell.set", {{"cell", cell}, {"input", input}});
  }

  tk::FullOutput frame(std::vector<tk::Event> events = {}, const std::function<void(tk::Ui&)>& after = {}) {
    tk::RawInput in;
    in.screen_rect = painter::Rect{{0, 0}, size};
    in.native_pixels_per_point = ppp;
    in.time = time;
    time += 1.0 / 60;
    in.events = std::move(events);
    in.modifiers = held;
    tk::FullOutput out = ctx.run(in, [&](tk::Context& c) {
      tk::Panel::central().frame(tk::Frame::none()).show(c, [&](tk::Ui& ui) {
        GridHost host{engine, animations, true,     false, false, &message_box, &toast, nullptr,
                      false,  {},         dispatch, {},    {},    menu_command, {},     paste};
        grid_widget(grid, host, ui);
        if (after) after(ui);
      });
    });
    if (keep_textures) {
      painter::TextureChanges copy = out.textures;
      painter::texture_changes_merge(textures_so_far, std::move(copy));
    }
    return out;
  }

  // A click at the centre of a cell as the last frame drew it.
  std::vector<tk::Event> click_cell(core::CellRef cell) {
    auto at = grid_cell_center_on_screen(grid, sheet(), cell);
    if (!at) {
      ADD_FAILURE() << "cell not visible";
      return {};
    }
    return {tk::PointerMovedEvent{*at}, tk::PointerButtonEvent{*at, tk::PointerButton::Primary, true, {}},
            tk::PointerButtonEvent{*at, tk::PointerButton::Primary, false, {}}};
  }
};

inline tk::KeyEvent key(tk::Key k, tk::Modifiers m = {}) { return tk::KeyEvent{k, k, true, false, m}; }

}  // namespace ui::grid::testing
