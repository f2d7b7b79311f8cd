#pragma once

// The Automate tab: macros, the command palette, agent control, the action
// journal and the About box, each a dialog.

#include <span>
#include <string_view>

#include "ui/icon_registry.h"
#include "ui/ribbon/ribbon_view.h"

namespace tk {
class Ui;
}  // namespace tk

namespace ui {

struct AutomateButton {
  Icon icon;
  std::string_view label;
  std::string_view tooltip;  // empty: none
  std::string_view dialog;
  std::string_view keytip;  // empty: no badge
};
std::span<const AutomateButton> automate_button_entries();

void automate_tab(const RibbonView& view, tk::Ui& ui);

}  // namespace ui
