#pragma once

// What the interface keeps for the control channel between frames: the
// request queue's receiving end, the synthetic input waiting to enter frames
// and the screenshot requests in flight. One record, so the interface state
// holds it whole.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "control/server.h"
#include "core/cell_ref.h"
#include "window/input_events.h"

namespace tessary {

using InputBatch = std::vector<window::InputEvent>;

// Synthetic input is bounded so a client cannot exhaust memory: a click
// repeats at most this often, a drag has at most this many steps, and the
// queue holds at most this many batches (the oldest wait; new ones are refused).
inline constexpr uint64_t kMaxClickCount = 10;
inline constexpr uint64_t kMaxDragSteps = 1000;
inline constexpr size_t kMaxQueuedBatches = 10000;

struct ScreenshotIssue {
  uint64_t id = 0;
  double due_ms = 0;
  uint32_t frames = 0;
};

struct PendingScreenshot {
  control::ControlReply reply;
  std::optional<std::string> path;
  uint64_t id = 0;
  double deadline_ms = 0;
};

// The active document's active sheet and cell.
struct CursorPlace {
  uint64_t document = 0;
  size_t sheet = 0;
  core::CellRef cell;
  friend bool operator==(const CursorPlace&, const CursorPlace&) = default;
};

struct ControlChannelState {
  std::optional<control::ControlRequestReceiver> receiver;
  std::deque<InputBatch> injected;
  // The frame being built carries a batch taken from `injected`.
  bool injecting = false;
  uint64_t screenshot_counter = 0;
  std::vector<ScreenshotIssue> issue;
  std::vector<PendingScreenshot> pending;
  // Requests for the texts painted, answered by the next drawn frame that
  // read its input after they came: a request served after the window read
  // the input of the frame being built (it may have come after input sent
  // before it) waits for the frame after. The first `drawn_texts_answerable`
  // were waiting when the last frame ended; the first
  // `drawn_texts_recorded_for` of those, when the current pass began, so
  // its texts are theirs.
  std::vector<control::ControlReply> drawn_text_replies;
  size_t drawn_texts_answerable = 0;
  size_t drawn_texts_recorded_for = 0;
  // A menu stood open when the last frame ended.
  bool menu_open = false;
  // The id of the dialog a request of the channel opened, while it is open:
  // the caller drives it, and it does not wait on the person.
  std::optional<std::string> dialog_opened;
  // The File screen was opened by a request of the channel, while it is open.
  bool backstage_opened = false;
  // Where the last request that moved the active cell left it. A panel the
  // cell's place brings up (the PivotTable field pane) is the caller's own
  // while the cell stays there, and waits on the person once they move it.
  std::optional<CursorPlace> cursor_placed;
};

// Wall-clock milliseconds since the Unix epoch (0 before it).
double wall_clock_ms();

}  // namespace tessary
