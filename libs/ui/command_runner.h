#pragma once

// What a panel, dialog or tab may do to the rest of the program: run a
// command as the user's own action, open a dialog, put a copy on the
// clipboard, show a failure. It is all they get of the window's state, so a
// panel cannot reach into another one and its header needs none of them.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "engine/catalogue.h"
#include "engine/engine_error.h"
#include "engine/file/file_format.h"
#include "ui/pending_target.h"

namespace desktop {
class FilePick;
struct PickAnswer;
}  // namespace desktop
namespace tk {
class Context;
struct Id;
}  // namespace tk

namespace ui {

namespace grid {
struct GridHost;
}
struct GuiState;
// Gets a picker's chosen path, none when the picker was cancelled.
using PickThen = std::function<void(GuiState&, std::optional<std::string> path)>;
enum class BackstagePage : uint8_t;

class CommandRunner {
 public:
  explicit CommandRunner(GuiState& state) : state_(&state) {}

  // The same runner for a pending action started on `target`: a command on
  // the active document, or a dialog it opens, is refused with the reason
  // shown while that target is closed, inactive or moved. No target binds
  // nothing.
  CommandRunner bound_to(std::optional<PendingTarget> target) const;
  // The same runner, setting `*refused` whenever it refuses a step.
  CommandRunner noting_refusals(bool* refused) const;
  // The same runner for what a person gives from the ribbon, its key tips
  // or the Search Commands box: while a chart, shape, picture or slicer is
  // selected on the active sheet, a command or dialog that acts on the
  // cells acts on that object where it has what the command sets (a
  // shape's fill, its format pane for Format Cells), and is refused with
  // the reason shown otherwise.
  CommandRunner sparing_cells_behind_object() const;
  // Whether that runner refuses `target` ("dialog:" and an id, or a
  // command id) now, so that its control is shown unavailable.
  bool refuses_behind_object(std::string_view target) const;
  // Why the bound action may not run command `id` now (empty: any step of
  // the action, a command or not); none when it may.
  std::optional<engine::EngineError> refusal(std::string_view id) const;

  // Fire and forget: a failure is shown to the user.
  void run(std::string_view id, nlohmann::json params) const;
  // The result for callers that react to it, the failure as its text.
  core::Result<nlohmann::json> execute(std::string_view id, nlohmann::json params) const;
  // The same with the failure kept typed, for callers that show it.
  engine::CommandResult run_typed(std::string_view id, nlohmann::json params) const;
  // A command that writes a file (file.save, an export with a path): its
  // disk steps leave the frame. The answer when they end within the call;
  // none while they run on, a failure then shown once they land, and the
  // File screen closed on success when `closes_file_screen`. With
  // `refuse_existing`, a file already at the path is not replaced.
  std::optional<engine::CommandResult> run_writing(std::string_view id, nlohmann::json params,
                                                   bool closes_file_screen = false,
                                                   bool refuse_existing = false) const;
  // The same for a copy of the active workbook written to `path` in `format`.
  std::optional<engine::CommandResult> write_copy(std::string path, engine::FileFormat format) const;

  // Straight in the engine as one step of the gesture `run_id` (live_undo.h).
  engine::CommandResult run_in_gesture(tk::Context& ctx, tk::Id run_id, std::string_view id,
                                       nlohmann::json params) const;

  void open_dialog(std::string_view id, const nlohmann::json& params) const;
  // "edit.copy" or "edit.cut" through the system clipboard.
  void copy_to_clipboard(std::string_view id) const;
  // The question a refusal to write over data asks (Replace, Cancel), for
  // command `id` run with `params`; false when the failure is another.
  bool ask_to_replace_data(std::string_view id, const nlohmann::json& params,
                           const engine::EngineError& error) const;
  void show_error(const engine::EngineError& error) const;
  void show_error(std::string_view error) const;
  // The notice bar's warning.
  void show_warning(std::string text) const;
  // Ends the grid's cell edit where it is, as Enter would without moving;
  // false when the edit refused to end. Without an edit, true.
  bool commit_cell_edit() const;
  // Starts editing the active cell with `text`, in the cell.
  void begin_cell_edit(std::string text) const;
  // Selects a chart on the grid, or none.
  void select_chart(std::optional<uint32_t> chart) const;
  // Into the engine before its bytes are taken, so a saved copy opens where
  // the user left it.
  void store_scroll_positions() const;

  // The save-changes prompt's answer for a document (documents.h).
  void confirm_close(uint64_t document_id, uint8_t answer) const;
  // Opens a file as the Open dialog would.
  void open_file(const std::string& path) const;
  // A picker's answer now, or `later` gets it in a later frame (file_picks.h).
  // A bound runner's later answer is refused, with the reason shown, when
  // its target moved meanwhile; one whose target already moved asks nothing.
  std::optional<desktop::PickAnswer> start_pick(std::unique_ptr<desktop::FilePick> pick,
                                                PickThen later) const;
  // The same with `then` for an answer given at once too.
  void await_pick(std::unique_ptr<desktop::FilePick> pick, const PickThen& then) const;
  // Refused, as a command is, by a bound runner whose target moved.
  core::Result<nlohmann::json> submit_print_job(nlohmann::json params) const;

  // The system clipboard pasted at the selection.
  void paste() const;
  void open_backstage(BackstagePage page) const;
  // What the window lends the grid, for a control that commits or starts
  // the cell editor or draws a part of the grid.
  grid::GridHost grid_host() const;

 private:
  PickThen bound_answer(PickThen then) const;
  // What `target` did to the selected object in place of the cells behind
  // it, or its refusal; none when the cells are the target's.
  std::optional<engine::CommandResult> behind_object(std::string_view target,
                                                     const nlohmann::json& params) const;
  // The same, its refusal shown; true when the object took the target.
  bool taken_by_object(std::string_view target, const nlohmann::json& params) const;

  GuiState* state_;
  std::optional<PendingTarget> target_;
  bool* refused_ = nullptr;
  bool spares_cells_behind_object_ = false;
};

}  // namespace ui
