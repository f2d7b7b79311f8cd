#include "ui/workers.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/cmd/file/save_job.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/file/workbook_encode.h"
#include "platform/log.h"
#include "ui/backstage/backstage.h"
#include "ui/grid/grid_state.h"

namespace ui {

namespace {

constexpr const char* kRecoveryTarget = "tessary::ui::recovery";
// Saves run on their own thread; a finished one is collected this often.
constexpr double kAutoSavePollSeconds = 0.1;

std::string autosave_stopped_text(const std::string& path) {
  return "AutoSave is off: another program or window saved " +
         std::filesystem::path(path).filename().string() +
         " since this window last did, and AutoSave does not replace that save. Save to choose whether to "
         "replace it.";
}

// The save lands on the document it was started for, which counts as saved
// only while it is still the active one, at that path, with no other save
// since; else the document stays unsaved, though it learns what its file
// now holds.
void land_autosave(GuiState& state, AutoSaveJob job, SaveOutcome outcome) {
  if (!outcome) {
    // Another program or window saved the file since this window last read
    // or wrote it: AutoSave never replaces that save, so every try would
    // fail; it turns off and says why. Any other failure is left to the
    // person's own save to tell.
    if (outcome.error().kind == engine::EngineErrorKind::OutputOccupied) {
      state.ui.autosave = false;
      state.notice = Notice{autosave_stopped_text(job.plan.target), NoticeKind::Warning, std::nullopt};
    }
    return;
  }
  engine::Document* doc = engine::active_document_or_null(state.engine);
  if (doc && doc->id == job.plan.document_id && doc->path && doc->path->string() == job.plan.target &&
      doc->saved == job.saved) {
    // The notices of a save the person did not ask for are not shown.
    const size_t effects = state.engine.ui_effects.size();
    (void)engine::finish_save(state.engine, job.plan, std::move(outcome));
    state.engine.ui_effects.resize(effects);
    return;
  }
  for (engine::Document& other : state.engine.documents)
    if (other.id == job.plan.document_id) other.disk_identity = outcome.value().identity;
}

void receive_autosave(GuiState& state) {
  if (!state.autosave) return;
  // A job that could not be stopped for a save of the person's is left to land.
  std::optional<SaveOutcome> outcome = disk_job_answer(
      state.autosave->job, SaveOutcome(engine::failed_error("AutoSave ended without an answer")));
  if (!outcome) return;
  AutoSaveJob job = std::move(*state.autosave);
  state.autosave.reset();
  land_autosave(state, std::move(job), std::move(*outcome));
}

}  // namespace

bool autosave_path_eligible(const std::string& path) { return path.ends_with(".xlsx"); }

std::optional<double> autosave_step(GuiState& state, double now) {
  receive_autosave(state);
  // A running save answers in a later frame.
  if (state.autosave) return kAutoSavePollSeconds;
  if (!state.ui.autosave) return std::nullopt;
  // A pending in-cell edit holds the save back: the file would miss it, and
  // ending the edit is input that draws a frame anyway.
  if (state.grid.edit || !state.engine.has_active_document()) return std::nullopt;
  engine::Document& doc = state.engine.documents[state.engine.active];
  if (!doc.dirty() || !doc.path || !autosave_path_eligible(doc.path->string())) return std::nullopt;
  const double waited = now - state.last_autosave_start;
  // Due once strictly more than the interval has passed; the window may be
  // left alone, so it is woken just after that.
  if (waited <= kAutoSaveIntervalMs) return (kAutoSaveIntervalMs - waited + 1) / 1000;
  // One save at a time: the person's own goes first.
  if (state.running_save) return kAutoSavePollSeconds;
  state.last_autosave_start = now;
  grid::store_scroll_positions(state.grid, state.engine);
  std::variant<engine::SavePlan, engine::CommandResult> planned =
      engine::plan_save(state.engine, nlohmann::json::object());
  engine::SavePlan* plan = std::get_if<engine::SavePlan>(&planned);
  if (!plan) return std::nullopt;
  std::optional<DiskJob<SaveOutcome>> job = start_disk_job<SaveOutcome>(
      "autosave", [plan = *plan](engine::StopSwitch* stop) { return engine::save_to_disk(plan, stop); }, now);
  if (!job) return std::nullopt;
  state.autosave = AutoSaveJob{std::move(*job), std::move(*plan), doc.saved};
  return kAutoSavePollSeconds;
}

namespace {

// Copies run on their own threads; finished ones are collected this often.
constexpr double kRecoveryPollSeconds = 0.1;

void start_recovery_copies(desktop::RecoveryStore& store, const engine::Engine& engine) {
  for (const engine::Document& doc : engine.documents) {
    if (!doc.dirty()) continue;
    std::string key = std::to_string(doc.id);
    std::optional<uint64_t> generation = store.begin_copy(key, doc.version);
    if (!generation) continue;
    auto [sender, receiver] = desktop::make_copy_channel();
    std::string name = engine::document_display_name(doc);
    std::optional<std::string> original;
    if (doc.path) original = doc.path->string();
    try {
      std::thread([sender = std::move(sender), workbook = doc.workbook]() mutable {
        platform::set_current_thread_name("autorecover");
        desktop::CopyResult result;
        auto encoded = engine::save_workbook_file(*workbook, "AutoRecover.xlsx");
        if (encoded.ok())
          result.bytes = std::move(encoded).value().bytes;
        else
          result.error = engine::engine_error_display(encoded.error());
        sender.send(std::move(result));
      }).detach();
    } catch (const std::system_error&) {
      continue;
    }
    store.add_job(desktop::RecoveryJob{std::move(receiver), key, std::move(name), "xlsx", std::move(original),
                                       doc.version, *generation});
  }
}

}  // namespace

std::optional<double> autorecover_step(GuiState& state) {
  if (!state.recovery) return std::nullopt;
  desktop::RecoveryStore& store = *state.recovery;
  uint32_t minutes = state.ui.autorecover_minutes;
  store.set_interval(minutes == 0 ? std::nullopt
                                  : std::optional<std::chrono::nanoseconds>(std::chrono::minutes(minutes)));
  for (const std::string& error : store.poll_recovery_jobs())
    platform::log_record(kRecoveryTarget, platform::LogLevel::warn, "AutoRecover: {}", error);
  std::vector<std::string> dirty;
  for (const engine::Document& doc : state.engine.documents)
    if (doc.dirty()) dirty.push_back(std::to_string(doc.id));
  store.prune_recovery_documents(dirty);
  if (store.recovery_tick_due()) start_recovery_copies(store, state.engine);
  if (store.pending_jobs() > 0) return kRecoveryPollSeconds;
  std::optional<std::chrono::nanoseconds> until = store.until_recovery_tick();
  if (!until) return std::nullopt;
  return std::chrono::duration<double>(*until).count();
}

void recent_files_worker(const std::vector<std::string>& paths, RecentFileTimes& times,
                         const std::function<void()>& repaint, std::atomic<bool>& scanning) {
  for (const std::string& path : paths) {
    std::optional<double> seconds;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && info.st_mtim.tv_sec >= 0)
      seconds = double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9;
    {
      std::lock_guard lock(times.mutex);
      times.times[path] = seconds;
    }
    if (repaint) repaint();
  }
  scanning = false;
}

std::optional<desktop::OneShotReceiver<uint8_t>> start_desktop_theme_watcher() {
  auto [sender, receiver] = desktop::make_one_shot<uint8_t>();
  try {
    std::thread([sender = std::move(sender)]() mutable {
      platform::set_current_thread_name("tessary-desktop-theme");
      sender.send(2);
      if (sender.receiver_gone()) return;
      // Nothing on this desktop reports theme changes; the thread stays, as
      // a watcher would, and never holds up the exit (it is detached).
      while (true) std::this_thread::sleep_for(std::chrono::seconds(4));
    }).detach();
  } catch (const std::system_error&) {
    return std::nullopt;
  }
  return std::move(receiver);
}

void install_desktop_theme_receiver(GuiState& state) {
  state.desktop_theme.reset();
  state.desktop_theme = start_desktop_theme_watcher();
}

}  // namespace ui
