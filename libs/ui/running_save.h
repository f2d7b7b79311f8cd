#pragma once

// A save from the window runs its disk steps (the folder test, the check
// that nobody else changed the file, the encoding and the write) on a thread
// of its own, so that a slow or hung file system never stops the frames.
// Past a moment the toast says what the save waits for, and Escape stops
// waiting: the file is then left as it was, unless it was already being
// replaced, in which case the save ends as usual.

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/cmd/file/save_job.h"
#include "ui/disk_wait.h"

namespace tk {
class Context;
}

namespace ui {

struct GuiState;

// How the toast shown meanwhile begins.
inline constexpr std::string_view kSaveWaitToast = "Saving: waiting for the disk at ";

using SaveOutcome = engine::Outcome<engine::SavedToDisk>;

struct RunningSave {
  DiskJob<SaveOutcome> job;
  engine::SavePlan plan;
  bool closes_file_screen = false;  // asked from the File screen, which closes once it lands
  JobDone done;                     // none: the person's, whose failure is shown
};

// Runs the disk steps of `plan` on a thread (here, when none can be
// started); one that ends within kDiskJobInFrameMs ends in this frame.
void start_running_save(GuiState& state, engine::SavePlan plan, JobDone done = {});

// Runs `plan` as the window runs a save: refused while another save runs.
// Without `done`: none once it started, else the refusal. With `done`, the
// answer always goes there, now or later.
std::optional<engine::CommandResult> run_save_plan(GuiState& state, engine::SavePlan plan, JobDone done = {});

// Runs the save command `id` as the window does. Without `done`: none once
// its disk steps run on (or while another save runs, which a toast says),
// else its answer. With `done`, the answer always goes there, now or later.
// With `refuse_existing`, a file already at its target is not replaced
// (engine::SavePlan::refuse_existing).
std::optional<engine::CommandResult> run_save_command(GuiState& state, std::string_view id,
                                                      nlohmann::json params, JobDone done = {},
                                                      bool refuse_existing = false);

// Whether the command `id` with `params` has disk steps that the window runs
// off the frame: a save, an export or a print to a file, a read of a file.
bool has_disk_steps(std::string_view id, const nlohmann::json& params);

// Runs the command `id` as the window does: the disk steps of a save, an
// export or a print to a file, and the read of a file a command names, go
// on a thread of their own (see running_read.h); any other command runs
// here. Without `done`: none once such steps run on, else the answer. With
// `done`, the answer always goes there, now or later.
std::optional<engine::CommandResult> run_command_off_frame(GuiState& state, std::string_view id,
                                                           nlohmann::json params, JobDone done = {});

// Ends a save whose disk steps are done, shows the wait of one that is not,
// and stops waiting on Escape. Answers the seconds until it next needs a frame.
std::optional<double> running_save_step(GuiState& state, tk::Context& ctx);

// Whether a save could start now: none runs, and an AutoSave under way is
// stopped for it (unless it is already replacing its file).
bool make_way_for_save(GuiState& state);

}  // namespace ui
