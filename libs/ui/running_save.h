#pragma once

// A save from the window runs its disk steps (the folder test, the check
// that nobody else changed the file, the encoding and the write) on a thread
// of its own, so that a slow or hung file system never stops the frames.
// Past a moment the toast says what the save waits for, and Escape stops
// waiting: the file is then left as it was.

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "desktop/one_shot.h"
#include "engine/cmd/file/save_job.h"

namespace tk {
class Context;
}

namespace ui {

struct GuiState;

// How long the frame that asks for a save waits for it to end there.
inline constexpr double kSaveInFrameMs = 100;
// A save that ends sooner shows nothing.
inline constexpr double kSaveWaitShownAfterMs = 300;
inline constexpr double kSavePollSeconds = 0.05;
// How the toast shown meanwhile begins.
inline constexpr std::string_view kSaveWaitToast = "Saving: waiting for the disk at ";

struct RunningSave {
  desktop::OneShotReceiver<engine::Outcome<engine::SavedToDisk>> receiver;
  engine::SavePlan plan;
  std::shared_ptr<std::atomic<bool>> abandoned;
  double started_ms = 0;
  bool closes_file_screen = false;  // asked from the File screen, which closes once it lands
};

// Runs the disk steps of `plan` on a thread (here, when none can be
// started); one that ends within kSaveInFrameMs ends in this frame.
void start_running_save(GuiState& state, engine::SavePlan plan);

// Runs the save command `id` as the window does: none once its disk steps
// run on (or while another save runs, which a toast says), else its answer.
std::optional<engine::CommandResult> run_save_command(GuiState& state, std::string_view id,
                                                      nlohmann::json params);

// Ends a save whose disk steps are done, shows the wait of one that is not,
// and stops waiting on Escape. Answers the seconds until it next needs a frame.
std::optional<double> running_save_step(GuiState& state, tk::Context& ctx);

}  // namespace ui
