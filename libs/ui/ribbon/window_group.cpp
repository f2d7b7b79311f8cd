#include "ui/ribbon/window_group.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/document.h"
#include "engine/engine.h"
#include "ui/ribbon/ribbon_frame.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"
#include "ui/widgets/choice_rows.h"

namespace ui {

namespace {

constexpr std::string_view kSwitchWindows = "view.switchWindows";

bool hidden_window(const engine::Engine& engine, size_t index) {
  return std::ranges::find(engine.hidden_windows, index) != engine.hidden_windows.end();
}

}  // namespace

void switch_windows_menu(const RibbonView& view, tk::Ui& ui) {
  const engine::Engine& engine = view.engine;
  const PaintColor tick = ui_palette(ui.ctx()).text;
  for (size_t i = 0; i < engine.documents.size(); ++i) {
    if (hidden_window(engine, i)) continue;
    const bool active = i == engine.active;
    bool chosen = false;
    ui.horizontal([&](tk::Ui& row) {
      const painter::Rect slot = row.allocate_space({16, 16});
      if (active) paint_theme_icon(row.painter(), slot, Icon::Check, tick);
      chosen = list_entry(row, active, engine::document_window_title(engine.documents[i]));
    });
    if (chosen && !active) view.commands.run("window.activate", nlohmann::json{{"index", i}});
  }
}

void window_group(const RibbonView& view, tk::Ui& ui) {
  ribbon_control(view, ui, "view.newWindow", [&](tk::Ui& c) {
    tk::Response r = large_button(c, Icon::New, 0, "New\nWindow", "New Window", false);
    keytip_badge(view.keytips, c, r, "view.newWindow");
    if (r.clicked) view.commands.run("view.newWindow", nlohmann::json::object());
  });
  ribbon_control(view, ui, kSwitchWindows, [&](tk::Ui& c) {
    tk::Response r = large_button(c, Icon::SheetList, 0, "Switch\nWindows", "Switch Windows", true);
    keytip_badge(view.keytips, c, r, kSwitchWindows);
    dropdown_below(c, r, take_dropdown_request(view.dropdown_request, kSwitchWindows),
                   [&](tk::Ui& body) { switch_windows_menu(view, body); });
  });
}

}  // namespace ui
