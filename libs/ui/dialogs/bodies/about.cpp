/*
 * Draws two informational dialogs, one about the program and one on how agents can control it.
 * Neither body runs a command or takes a confirm flag; the second prints the lines from
 * agent_control_lines, which needs no drawing context.
 */
#include <nlohmann/json.hpp>

#include "core/version.h"
#include "engine/catalogue.h"
#include "ui/about/about_box.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/dialog_view.h"
#include "ui/theme/language.h"
#include "ui/widgets.h"

namespace ui {

std::vector<std::string> agent_control_lines() {
  return {"tessary --control                # JSON-lines control channel (port 31002, or a free one)",
          "tessary-cli mcp --connect auto   # MCP bridged to this window",
          "tessary-cli mcp                  # headless MCP server"};
}

void about_body(tk::Ui& ui, Dialog& dialog, const DialogView&) {
  // Set again on every draw, so another value stored in the tab does not last.
  dialog.tab = "About";
  ui.horizontal([&](tk::Ui& row) {
    tile_mark(row);
    row.vertical([&](tk::Ui& col) {
      col.heading("Varnell");
      col.label(std::string("Version ") + core::kVersion);
    });
  });
  ui.add_space(4);
  ui.label("A fast spreadsheet for people and agents, made by Ombrath.");
  ui.add_space(8);
  // The shared About section: its Info button opens the More info window.
  const Language language = ui_language_or_english(ui.ctx());
  (void)show_about(ui, program_about_info(),
                   [language](std::string_view text) { return std::string(tr(language, text)); });
}

void agents_body(tk::Ui& ui, Dialog&, const DialogView&) {
  ui.label_wrapped("Varnell is fully drivable by agents. Every menu item, button and gesture is a command:");
  ui.add_space(4);
  for (const std::string& line : agent_control_lines()) ui.label_with_style(line, tk::TextStyle::Monospace);
  ui.add_space(4);
  // Counted from the catalogue at each draw, so the number follows the commands without being
  // edited here.
  ui.label_wrapped(std::to_string(engine::command_catalogue().size()) +
                   " engine commands are available. See docs/mcp.md and docs/control-protocol.md.");
}

}  // namespace ui
