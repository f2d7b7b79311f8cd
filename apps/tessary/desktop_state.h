#pragma once

// Everything the desktop window works on: the interface state (the engine
// with its documents, the persisted settings, the host's operations, the
// overlays, the close sequence and the workers) and the control channel's
// fields, which only this program has.

#include <string>
#include <vector>

#include "control_channel.h"
#include "system_host.h"
#include "ui/command_routing.h"
#include "ui/documents.h"
#include "ui/gui_state.h"

namespace tessary {

struct DesktopState : ui::GuiState {
  DesktopState() = default;
  explicit DesktopState(ui::GuiState gui) : ui::GuiState(std::move(gui)) {}
  ControlChannelState control;
  // The files named on the command line. They open once the window has
  // drawn, so that a long calculation of their load has a window to show
  // and Escape to stop it; the control channel waits for them meanwhile.
  std::vector<std::string> opens_at_start;
};

using ui::execute_gui_command;
using ui::remember_recent;
using ui::unsaved_document_names;

}  // namespace tessary
