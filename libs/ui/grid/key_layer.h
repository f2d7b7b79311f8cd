#pragma once

// Who takes the keyboard: the topmost open layer, and nothing beneath it.
// Every consumer of keys (the grid, the cell editor, the window's
// shortcuts) asks this one rule before reading the frame's keys, so a key
// pressed over a pop-up never also reaches the cells behind it.

#include <cstdint>
#include <vector>

#include "toolkit/context.h"

namespace ui::grid {

struct GridHost;
struct GridState;

// From the bottom up; a layer takes the keys only while none above it is open.
enum class KeyLayer : uint8_t { Grid, Editor, Completion, Menu, Popup, Dialog, MessageBox };

// What lies over the grid that the grid's own state does not hold.
struct WindowLayers {
  bool message_box = false;
  // A dialog, the File screen or a panel that holds the window modally.
  bool dialog = false;
};

KeyLayer key_layer_on_top(const GridState& gs, const tk::Context& ctx, WindowLayers window);
// The same, with what the grid's host says lies over the grid.
KeyLayer key_layer_on_top(const GridState& gs, const tk::Context& ctx, const GridHost& host);

// A pane beside the grid (a task pane, the PivotTable fields) holds the
// keys after a press on its empty part, where no widget takes the focus,
// until a press elsewhere; once it is no longer `shown` it gives them back,
// so that they never stay with a pane that is gone. True while the focus
// is with the pane: on it, or on one of its widgets, those laid out since
// the frame's widget `first_widget`.
bool pane_holds_keys(tk::Context& ctx, tk::Id pane, const painter::Rect& area, bool shown,
                     size_t first_widget);

// Takes the keyboard's events (keys, text, compositions, clipboard) out of
// `events`, in order, for a layer over the caller to have once it is drawn;
// the pointer's stay.
std::vector<tk::Event> take_keyboard_events(std::vector<tk::Event>& events);

}  // namespace ui::grid
