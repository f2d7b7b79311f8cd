/*
 * Draws one large button per table row and opens the dialog that row names, with empty arguments.
 * The same table is handed out as a span, so what is drawn and what others read cannot differ.
 */
#include "ui/ribbon/automate_tab.h"

#include <nlohmann/json.hpp>

#include "ui/keymap/shown_shortcuts.h"
#include "ui/ribbon/ribbon_controls.h"
#include "ui/widgets.h"

namespace ui {
namespace {

constexpr AutomateButton kAutomateButtons[] = {
    {Icon::Macros, "Macros", "Macros and scripts in this workbook", "macros", ""},
    {Icon::CommandPalette, "Command\nPalette", "Search and run any command", "commandSearch",
     "commandSearch"},
    {Icon::AgentControl, "Agent\nControl", "How agents drive Varnell (MCP / control channel)", "agents",
     "agents"},
    {Icon::ActionJournal, "Action\nJournal", "Every command run in this session (replayable)", "journal",
     "journal"},
    {Icon::About, "About\nVarnell", "", "about", "about"},
};

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const AutomateButton> automate_button_entries() { return kAutomateButtons; }

void automate_tab(const RibbonView& view, tk::Ui& ui) {
  // Every button opens its dialog, with or without a document.
  for (const AutomateButton& b : kAutomateButtons) {
    tk::Response r = large_button(ui, b.icon, 0, b.label, tip_with_shortcut(b.tooltip), false);
    // The badge is placed from the button's response, so the button is drawn first. Macros has an
    // empty key tip and gets no badge.
    if (!b.keytip.empty()) keytip_badge(view.keytips, ui, r, b.keytip);
    if (r.clicked) view.commands.open_dialog(b.dialog, nlohmann::json::object());
  }
}

}  // namespace ui
