#pragma once

// Waiting for a file picker without blocking the window. The picker runs in
// a program of its own; the window keeps drawing and answering its control
// channel, takes no input of its own meanwhile (it is modal to the picker)
// and carries out what the answer is for in the frame the answer arrives.

#include <functional>
#include <optional>
#include <string>

#include "desktop/file_pick.h"
#include "ui/command_runner.h"
#include "ui/gui_state.h"

namespace ui {

// Starts waiting for `pick`. The answer of a picker that has answered
// already is returned and `later` is dropped; otherwise `later` gets the
// answer in a later frame. A null pick (none started), or one asked for
// while another picker is open, answers as cancelled at once.
std::optional<desktop::PickAnswer> start_pick(GuiState& state, desktop::FilePickPtr pick, PickThen later);
// The same with `then` for an answer given at once too.
void await_pick(GuiState& state, desktop::FilePickPtr pick, const PickThen& then);

bool picker_open(const GuiState& state);
// Once a frame: an answer that arrived goes to what it is for.
void poll_pick(GuiState& state);

}  // namespace ui
