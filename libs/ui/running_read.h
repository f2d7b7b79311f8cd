#pragma once

// A command that reads a file the caller names (Insert Picture's file, a
// text to import) has the window read it on a thread of its own first, so
// that a slow or hung file system never stops the frames; the command runs
// with those bytes in the frame that collects them. Past a moment the toast
// says what the read waits for, and Escape stops waiting: the command is
// then not run.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "ui/disk_wait.h"

namespace tk {
class Context;
}

namespace ui {

struct GuiState;

using ReadOutcome = engine::Outcome<std::string>;

struct RunningRead {
  DiskJob<ReadOutcome> job;
  std::string id;
  nlohmann::json params;
  std::string path;
  JobDone done;  // none: the person's, whose failure is shown
};

// Runs `id`, a command that reads the file `params` names
// (engine::command_reads_file), as the window does. Without `done`: none
// once its read runs on (or while another runs, which a toast says), else
// its answer. With `done`, the answer always goes there, now or later.
std::optional<engine::CommandResult> run_read_command(GuiState& state, std::string_view id,
                                                      nlohmann::json params, JobDone done = {});

// Runs the command whose read is done, shows the wait of one that is not,
// and stops waiting on Escape. Answers the seconds until it next needs a frame.
std::optional<double> running_read_step(GuiState& state, tk::Context& ctx);

}  // namespace ui
