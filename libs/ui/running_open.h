#pragma once

// An open of a file from the window reads and imports it on a thread of its
// own, so that a slow or hung file system never stops the frames; the
// workbook joins the documents in the frame that collects it. Past a moment
// the toast says what the open waits for, and Escape stops waiting: nothing
// is then opened.

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/cmd/file/open_job.h"
#include "ui/disk_wait.h"
#include "ui/running_save.h"

namespace tk {
class Context;
}

namespace ui {

struct GuiState;

inline constexpr std::string_view kOpenWaitToast = "Opening: waiting for the disk at ";

using OpenOutcome = engine::Outcome<engine::ReadForOpen>;

struct RunningOpen {
  DiskJob<OpenOutcome> job;
  engine::OpenPlan plan;
  JobDone done;  // none: the person's, whose outcome is shown
};

// Runs "file.open" with `params` as the window does. Without `done`: none
// once its read runs on (or while another open runs, which a toast says),
// else its answer. With `done`, the answer always goes there, now or later.
std::optional<engine::CommandResult> run_open_command(GuiState& state, nlohmann::json params, JobDone done = {});

// Ends an open whose read is done, shows the wait of one that is not, and
// stops waiting on Escape. Answers the seconds until it next needs a frame.
std::optional<double> running_open_step(GuiState& state, tk::Context& ctx);

}  // namespace ui
