/*
 * Takes workbooks from an open request to its shown outcome, and from a close request to their
 * removal, keeping what must last between frames in GuiState. Closing turns on close_queue: while
 * it is set a run of prompts is under way, even when it is empty because the last prompt is still
 * unanswered. prompt_save_changes takes the next id and shows its dialog, confirm_close acts on
 * the answer and comes back for the next, and a cancel or a failed save resets the queue. Work
 * that finishes in a later frame carries document ids and looks the index up again.
 */
#include "ui/documents.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "engine/document.h"
#include "engine/engine.h"
#include "platform/log.h"
#include "ui/backstage/backstage.h"
#include "ui/command_port.h"
#include "ui/command_routing.h"
#include "ui/dialogs/catalogue.h"
#include "ui/file_picks.h"
#include "ui/panel_views.h"
#include "ui/running_open.h"
#include "ui/running_save.h"
#include "ui/shown_error.h"
#include "ui/ui_effects.h"

namespace ui {

namespace {

using Json = nlohmann::json;

// Indexes shift when a workbook closes, so callers keep the id and ask here just before use;
// nullopt means the workbook is gone.
std::optional<size_t> document_index(const engine::Engine& engine, uint64_t id) {
  for (size_t i = 0; i < engine.documents.size(); ++i)
    if (engine.documents[i].id == id) return i;
  return std::nullopt;
}

bool ends_with_xlsx_any_case(const std::string& path) {
  // Without this check size() - 5 would wrap for a short path and substr would throw.
  if (path.size() < 5) return false;
  std::string tail = path.substr(path.size() - 5);
  // Folds ASCII letters alone, independent of the locale: "Book.XLSX" gives the tail ".XLSX",
  // which becomes ".xlsx".
  for (char& c : tail)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return tail == ".xlsx";
}

// Workbooks still queued are not asked about and stay open. With no queue, prompt_save_changes
// returns at once, so a pending quit does not go through either.
void end_as_cancel(GuiState& state) { state.close_queue.reset(); }

// The workbook closes once its save went through; the next one in the queue is asked.
void close_when_saved(GuiState& state, uint64_t document_id, const engine::CommandResult& saved) {
  if (!saved) {
    // A true return means the person is being asked about replacing the file, so no error message
    // goes over that question. The run of prompts ends in both cases.
    if (!ask_to_replace_changed_file(state, saved.error()))
      state.message_box = {"Varnell", shown_error_text(saved.error())};
    return end_as_cancel(state);
  }
  // A success without a path does not count as saved, and the workbook stays open. contains() has
  // to come first, since [] on a const object must not be given a missing key.
  bool counts = saved->is_object() && saved->contains("path") && !(*saved)["path"].is_null();
  if (!counts) return end_as_cancel(state);
  close_active_document(state, document_id);
  prompt_save_changes(state);
}

// The "saveChanges" prompt for this one workbook.
void prompt_to_close(GuiState& state, uint64_t document_id) {
  // A queue of one, with the quit flag off, so that the end of the prompts leaves the window open.
  state.close_queue = std::deque<uint64_t>{document_id};
  state.quit_after_prompts = false;
  prompt_save_changes(state);
}

// The window goes on drawing while the save runs; the close follows it.
void save_then_close(GuiState& state, uint64_t document_id, Json params) {
  (void)run_save_command(
      state, "file.save", std::move(params),
      [document_id](GuiState& s, engine::CommandResult saved) { close_when_saved(s, document_id, saved); });
}

}  // namespace

void remember_recent(desktop::UiState& ui, const std::string& path) {
  // Removing the path first keeps it in the list once and moves a reopened file to the front. A
  // new path on a full list of 20 makes 21, and the resize drops the last, which is the oldest.
  std::erase(ui.recent, path);
  ui.recent.insert(ui.recent.begin(), path);
  if (ui.recent.size() > kMaxRecentFiles) ui.recent.resize(kMaxRecentFiles);
}

void open_file_path(GuiState& state, const std::string& path) {
  // A result in hand is shown now; an empty optional means there is nothing to show yet.
  if (std::optional<engine::CommandResult> result = run_open_command(state, Json{{"path", path}}))
    show_open_outcome(state, path, *result);
}

void show_open_outcome(GuiState& state, const std::string& path, const engine::CommandResult& result) {
  if (result) {
    finish_open(state, path, *result);
  } else if (asks_for_password(result.error())) {
    ask_for_password(state, Json{{"path", path}}, result.error());
  } else {
    platform::log_record("tessary::ui", platform::LogLevel::warn,
                         engine::engine_error_display(result.error()));
    state.message_box = {"Varnell", shown_error_text(result.error())};
  }
  // Runs after success and failure alike, so effects the open queued are not left for a later
  // command.
  apply_ui_effects(state);
}

void show_password_open_outcome(GuiState& state, Json asked, const engine::CommandResult& result) {
  if (result) {
    // Stays empty for a file opened from bytes, whose parameters hold "name" and "base64" instead;
    // such a file does not enter the recent list.
    std::optional<std::string> path;
    if (const auto it = asked.find("path"); it != asked.end() && it->is_string())
      path = it->get<std::string>();
    finish_open(state, path, *result);
  } else {
    asked.erase("password");
    ask_for_password(state, asked, result.error());
    // Set after ask_for_password, so this text replaces the message that function leaves when the
    // dialog could not be shown.
    state.message_box = {"Password", shown_error_text(result.error())};
  }
  apply_ui_effects(state);
}

bool asks_for_password(const engine::EngineError& error) {
  return error.kind == engine::EngineErrorKind::PasswordNeeded;
}

void ask_for_password(GuiState& state, const Json& params, const engine::EngineError& error) {
  open_dialog(state, "openPassword", params);
  // Whether the dialog opened is read from the state afterwards, as another dialog or none may be
  // there.
  if (!state.dialog || state.dialog->id != "openPassword")
    state.message_box = {"Varnell", shown_error_text(error)};
}

void finish_open(GuiState& state, const std::optional<std::string>& path, const Json& result) {
  state.backstage.reset();
  if (path) remember_recent(state.ui, *path);
  show_open_warnings(state, result);
}

void show_open_warnings(GuiState& state, const Json& result) {
  // Anything but an array of strings is passed over, so a result without usable warnings counts as
  // having none.
  std::vector<std::string> warnings;
  if (result.is_object()) {
    auto it = result.find("warnings");
    if (it != result.end() && it->is_array())
      for (const Json& w : *it)
        if (w.is_string()) warnings.push_back(w.get<std::string>());
  }
  if (warnings.empty()) {
    // Takes away the notice left by a file opened earlier.
    state.notice.reset();
    return;
  }
  // A macro warning wins wherever it stands in the list, and the other warnings are then not
  // shown.
  for (const std::string& w : warnings) {
    if (is_macro_warning(w)) {
      state.notice =
          Notice{std::string(kMacroNotice), NoticeKind::Warning, std::pair{"What this means", "macros"}};
      return;
    }
  }
  if (warnings.size() == 1) {
    state.notice = Notice{warnings.front(), NoticeKind::Info, std::nullopt};
    return;
  }
  state.notice = Notice{std::to_string(warnings.size()) +
                            " items in this file were handled differently. First: " + warnings.front(),
                        NoticeKind::Info, std::nullopt};
}

bool autosave_applies(const GuiState& state, const engine::Document& doc) {
  // A workbook that has no path yet never qualifies, so closing it goes to the prompt.
  return state.ui.autosave && doc.path && ends_with_xlsx_any_case(doc.path->string());
}

void close_active_document(GuiState& state, uint64_t document_id) {
  std::optional<size_t> index = document_index(state.engine, document_id);
  if (!index) return;
  // "file.close" is given no id, so the workbook must be the active one first. "force" is set
  // because the question of unsaved changes is settled by the time this is called.
  state.engine.active = *index;
  (void)execute_gui_command(state, "file.close", Json{{"force", true}});
}

void prompt_save_changes(GuiState& state) {
  if (!state.close_queue) return;
  // Workbooks closed or saved since they were queued are skipped. With {7, 9} queued and 7 saved
  // meanwhile, 7 is dropped and 9 is asked about, leaving the queue set but empty until the
  // answer.
  while (!state.close_queue->empty()) {
    uint64_t id = state.close_queue->front();
    state.close_queue->pop_front();
    std::optional<size_t> index = document_index(state.engine, id);
    if (!index || !state.engine.documents[*index].dirty()) continue;
    // The workbook in question is brought to the front, and the File screen put away, so that the
    // person sees what the prompt is about.
    state.engine.active = *index;
    state.backstage.reset();
    state.dialog = build_dialog(
        dialog_view(state), "saveChanges",
        Json{{"title", engine::document_window_title(state.engine.documents[*index])}, {"uid", id}});
    return;
  }
  state.close_queue.reset();
  // Picked up by window_close_step at its next call.
  if (state.quit_after_prompts) state.close_now = true;
}

void confirm_close(GuiState& state, uint64_t document_id, uint8_t answer) {
  // Cleared before the answer is acted on: the next prompt uses the same slot and would be wiped
  // by a later reset.
  if (state.dialog && state.dialog->id == "saveChanges") state.dialog.reset();
  if (answer == 1) {
    close_active_document(state, document_id);
    prompt_save_changes(state);
    return;
  }
  if (answer != 0) {
    end_as_cancel(state);
    return;
  }
  std::optional<size_t> index = document_index(state.engine, document_id);
  // The workbook went away while the prompt was up, so there is nothing to save and the next one
  // is asked.
  if (!index) {
    prompt_save_changes(state);
    return;
  }
  state.engine.active = *index;
  const engine::Document& doc = state.engine.documents[*index];
  if (doc.path) {
    save_then_close(state, document_id, Json::object());
  } else if (state.host.save_as_picker) {
    // The answer may come in a later frame, so the callback keeps the id rather than `doc` or the
    // index, either of which could be stale by then.
    await_pick(state, state.host.save_as_picker(engine::document_display_name(doc)),
               [document_id](GuiState& s, std::optional<std::string> picked) {
                 if (!picked) return end_as_cancel(s);
                 std::optional<size_t> now = document_index(s.engine, document_id);
                 if (!now) return prompt_save_changes(s);
                 s.engine.active = *now;
                 // A name typed as "Budget" is saved as "Budget.xlsx"; a name with an extension
                 // keeps it.
                 std::string path =
                     std::filesystem::path(*picked).has_extension() ? *picked : *picked + ".xlsx";
                 save_then_close(s, document_id, Json{{"path", path}});
               });
  } else {
    open_dialog(state, "saveAs", Json::object());
    std::optional<size_t> now = document_index(state.engine, document_id);
    // Closes here if the workbook is already clean when open_dialog returns; otherwise the run of
    // prompts ends and the workbook stays open.
    if (now && !state.engine.documents[*now].dirty()) {
      close_active_document(state, document_id);
      prompt_save_changes(state);
    } else {
      end_as_cancel(state);
    }
  }
}

void close_document_with_prompt(GuiState& state) {
  // A single close would overwrite the queue of the quit that is under way.
  if (state.close_queue && state.quit_after_prompts) return;
  const engine::Document* doc = engine::active_document_or_null(state.engine);
  if (!doc) return;
  const uint64_t id = doc->id;
  if (autosave_applies(state, *doc) && make_way_for_save(state)) {
    // The window draws on while the save runs; the close follows it.
    (void)run_save_command(state, "file.save", Json::object(),
                           [id](GuiState& s, const engine::CommandResult&) {
                             // The dirty state decides, not the save's result: a workbook that is
                             // still dirty gets the prompt, whatever the save reported.
                             std::optional<size_t> index = document_index(s.engine, id);
                             if (!index) return;
                             if (!s.engine.documents[*index].dirty()) return close_active_document(s, id);
                             prompt_to_close(s, id);
                           });
    return;
  }
  prompt_to_close(state, id);
}

CloseDecision window_close_step(GuiState& state, bool requested) {
  // quit_confirmed stays set, so a further close request is granted without asking again.
  if (state.close_now) {
    state.close_now = false;
    state.quit_confirmed = true;
    return CloseDecision::Close;
  }
  // A close asked for while a print job is with the spooler waits for the job, then goes ahead.
  if (state.print.submission) {
    if (!requested) return CloseDecision::None;
    state.close_after_print = true;
    return CloseDecision::Cancel;
  }
  // The exchange clears the flag as it reads it, so the postponed request is replayed once.
  if (std::exchange(state.close_after_print, false)) requested = true;
  const auto disk_jobs = [&] {
    return state.running_save || state.running_open || state.running_read || state.autosave;
  };
  // The order matters: the flag is consumed once the disk jobs are done and is kept while one
  // still runs.
  if (!disk_jobs() && std::exchange(state.close_after_disk_jobs, false)) requested = true;
  if (!requested) return CloseDecision::None;
  if (state.quit_confirmed) return CloseDecision::Close;
  // The close saves for itself: an AutoSave under way is stopped, unless it
  // is already replacing its file.
  if (state.autosave && state.autosave->job.stop->stop()) state.autosave.reset();
  // A close asked for while a save or an open runs waits for it to land
  // (or for the person to stop waiting), then goes ahead.
  if (disk_jobs()) {
    state.close_after_disk_jobs = true;
    return CloseDecision::CancelRepaint;
  }
  // The window is modal to an open file picker.
  if (picker_open(state)) return CloseDecision::Cancel;
  // Prompts are already up; a repeated request must not rebuild the queue.
  if (state.close_queue) return CloseDecision::CancelRepaint;
  // Pending text-box and cell edits would be committed here; neither editor
  // keeps one yet.
  // Each is saved off the frame in turn; the close comes back once it has
  // landed (or the person stopped waiting), and goes on with the next.
  const size_t active = state.engine.active;
  for (size_t i = 0; i < state.engine.documents.size(); ++i) {
    const engine::Document& doc = state.engine.documents[i];
    if (!doc.dirty() || !autosave_applies(state, doc)) continue;
    // One attempt per workbook in a close. Without this list a save that fails would leave its
    // workbook dirty and be started again on every return.
    if (std::find(state.autosaved_on_close.begin(), state.autosaved_on_close.end(), doc.id) !=
        state.autosaved_on_close.end())
      continue;
    state.autosaved_on_close.push_back(doc.id);
    state.engine.active = i;
    (void)run_save_command(state, "file.save", Json::object(),
                           [](GuiState& s, const engine::CommandResult&) { s.close_after_disk_jobs = true; });
    if (active < state.engine.documents.size()) state.engine.active = active;
    // The save is running off the frame. Its callback sets close_after_disk_jobs, which brings the
    // close back here for the next workbook.
    if (state.running_save) return CloseDecision::CancelRepaint;
  }
  state.autosaved_on_close.clear();
  state.close_after_disk_jobs = false;  // set by the saves that landed at once

  // Collected after the AutoSave attempts, so workbooks whose save failed are asked about too.
  std::deque<uint64_t> dirty;
  for (const engine::Document& doc : state.engine.documents)
    if (doc.dirty()) dirty.push_back(doc.id);
  if (dirty.empty()) {
    state.quit_confirmed = true;
    return CloseDecision::Close;
  }
  // The workbook in view is asked about first: {3, 5, 8} with 8 active becomes {8, 3, 5}.
  if (const engine::Document* doc = engine::active_document_or_null(state.engine)) {
    auto it = std::find(dirty.begin(), dirty.end(), doc->id);
    if (it != dirty.end()) {
      dirty.erase(it);
      dirty.push_front(doc->id);
    }
  }
  state.close_queue = std::move(dirty);
  state.quit_after_prompts = true;
  prompt_save_changes(state);
  return CloseDecision::CancelRepaint;
}

Json quit_app(GuiState& state, bool force) {
  if (force) {
    // Drops any prompts still to come; the confirmed flag then lets window_close_step close on
    // request without saving, though it still waits for a print job.
    state.close_queue.reset();
    state.quit_confirmed = true;
  }
  std::vector<std::string> unsaved =
      force ? std::vector<std::string>{} : unsaved_document_names(state.engine);
  return {{"unsaved", unsaved}, {"force", force}};
}

std::vector<std::string> unsaved_document_names(const engine::Engine& engine) {
  std::vector<std::string> names;
  for (const engine::Document& doc : engine.documents)
    if (doc.dirty()) names.push_back(engine::document_window_title(doc));
  return names;
}

}  // namespace ui
