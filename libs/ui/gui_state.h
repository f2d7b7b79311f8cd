#pragma once

// GuiState: all interface state of the desktop window, owned by the
// application object and touched only on the interface thread. The two
// frame passes redraw everything from it and from the published workbooks.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/result.h"
#include "desktop/file_pick.h"
#include "desktop/host_callbacks.h"
#include "desktop/one_shot.h"
#include "desktop/recovery_store.h"
#include "desktop/ui_state.h"
#include "model/color.h"
#include "painter/draw_stats.h"
#include "ui/keymap/grid_requests.h"
#include "ui/keytips.h"
#include "ui/pending_target.h"
#include "ui/print_state.h"
#include "ui/running_open.h"
#include "ui/running_read.h"
#include "ui/running_save.h"

// The engine, the grid, the dialog and the File screen are named here only:
// whoever reads them includes their headers, and the many panels that just
// pass the state along do not pay for them.
namespace model {
struct Workbook;
}
namespace engine {
struct Engine;
using WorkbookPtr = std::shared_ptr<const model::Workbook>;
}  // namespace engine
namespace painter {
struct FontSetup;
}

namespace ui {

namespace grid {
struct GridState;
}
struct Backstage;
struct Dialog;
struct GuiStateParts;
class SheetTabLayout;

enum class NoticeKind : uint8_t { Info = 0, Warning = 1 };
struct Notice {
  std::string text;
  NoticeKind kind = NoticeKind::Info;
  std::optional<std::pair<std::string, std::string>> link;  // (label, target)
};

struct AutoSaveJob {
  DiskJob<SaveOutcome> job;
  engine::SavePlan plan;      // its workbook is what the job saves
  engine::WorkbookPtr saved;  // the document's saved version when it started
};

// Fonts come in two stages: installed in one logic pass, used from the next.
struct FontStages {
  bool stage_one = false;
  bool ready = false;
  bool rebuilt = false;
  std::optional<bool> non_japanese;              // what the installed set was built for
  std::vector<std::string> families;             // installed for the active workbook
  std::pair<uint64_t, uint64_t> compared{0, 0};  // (document id, version) last looked at
  engine::WorkbookPtr compared_book;             // that version's workbook
};

// Times and durations in milliseconds.
struct FrameFigures {
  double frame_ms = 0;
  double grid_ms = 0;
  double fps = 0;
  double last_end_ms = 0;
  painter::DrawStats paint;  // of the last drawn frame
};

// Files the host's asynchronous open picker hands over: (name, bytes).
struct HandedOverFiles {
  std::mutex mutex;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
};

struct GuiState;

// The file picker the window waits for, and what its answer is for
// (file_picks.h).
struct PendingPick {
  desktop::FilePickPtr pick;
  std::function<void(GuiState&, std::optional<std::string> path)> then;
};

struct GuiState {
  GuiState();
  GuiState(GuiState&&) noexcept;
  GuiState& operator=(GuiState&&) = delete;
  ~GuiState();

 private:
  // Holds what the reference members below name, so that this header needs
  // only their names. They stay in place when the state moves; a moved-from
  // state is not used again.
  std::unique_ptr<GuiStateParts> parts_;

 public:
  engine::Engine& engine;
  desktop::UiState ui;
  // Sees every command the interface sends before it runs (tests record
  // them; the program leaves it empty).
  std::function<void(std::string_view id, const nlohmann::json& params)> command_observer;
  // The ribbon menu or gallery a key tip asked to open in this frame.
  std::optional<std::string> dropdown_request;
  // The window's open menu, gallery or list (a toolkit pop-up, by its id)
  // and the workbook active when it opened, which its items act on.
  uint64_t popup_opened = 0;
  std::optional<PendingTarget> popup_target;
  desktop::HostCallbacks host;

  std::optional<Dialog>& dialog;
  // The task pane beside the grid ("watch", "selection", "formatChart").
  std::optional<std::string> task_pane;
  // The File screen, while it is open.
  std::optional<Backstage>& backstage;
  std::optional<std::pair<std::string, std::string>> message_box;  // (title, text)
  std::optional<std::pair<std::string, double>> toast;             // (text, when set)
  std::optional<Notice> notice;
  // The chart selected on the grid (chart_selection.h), which the Chart
  // Design tab acts on.
  std::optional<uint32_t> selected_chart;
  // The grid's selected object as the last frame left it.
  std::optional<uint32_t> grid_selection_seen;
  // The sheet whose tab shows the in-place rename editor, and its text: the
  // tab menu's Rename sets them, the tab strip commits and clears them.
  std::optional<size_t> renaming_sheet;
  std::string rename_text;
  // The sheet's name when the rename began: a sheet moved or deleted
  // meanwhile leaves another one at the index, and that one is not renamed.
  std::string rename_original;
  // The document whose tab it is (engine::Document::id).
  uint64_t rename_document = 0;
  // The sheet tabs as the strip measured them.
  SheetTabLayout& sheet_tab_layout;
  // The last successful trace command's result; the grid draws its arrows
  // over the document they were traced in.
  std::optional<nlohmann::json>& trace_arrows;
  uint64_t trace_arrows_document = 0;
  // Header & Footer asked for the header editor; the page-layout view opens
  // it on its next frame and clears this.
  bool header_editor_requested = false;

  grid::GridState& grid;
  // Input or screenshots of the control channel are waiting: the grid skips
  // its animations so what a script sees does not depend on timing.
  bool scripted_input = false;

  // The clipboard's text right after the last own copy or cut, and again
  // after a cut only.
  std::optional<std::string> copy_snapshot;
  std::optional<std::string> cut_snapshot;
  // Text for the system clipboard, handed to the toolkit in the next frame.
  std::optional<std::string> clipboard_output;

  GridRequests grid_requests;
  KeyTipState keytips;
  // The ribbon's key-tip table.
  std::span<const KeyTipRow> keytip_rows;
  std::string picker_position = "bottom";
  model::Color picker_fill = model::Color::from_rgb(0xFFFF00);
  model::Color picker_font_colour = model::Color::from_rgb(0xC00000);

  std::optional<desktop::OneShotReceiver<uint8_t>> desktop_theme;
  std::optional<bool> system_dark;  // none until reported
  bool effective_dark = false;
  double last_autosave_start = 0;
  std::optional<AutoSaveJob> autosave;
  // A save of the person's whose disk steps run on a thread of their own.
  std::optional<RunningSave> running_save;
  // A command's read of the file it names, on a thread of its own.
  std::optional<RunningRead> running_read;
  // An open of the person's or the channel's whose read runs on a thread of its own.
  std::optional<RunningOpen> running_open;
  std::optional<desktop::RecoveryStore> recovery;
  std::vector<desktop::RecoveredDocument> recovered;  // offered by the recovery panel
  // Recovered copies opened as documents: each stays until its document is
  // saved or closed without saving.
  std::vector<std::pair<uint64_t, desktop::RecoveredDocument>> recovered_open;

  PrintState print;
  std::optional<PrintStatus> last_print_status;
  std::optional<PendingPick> pending_pick;

  FontStages fonts;
  // Builds the interface fonts (Japanese or not) with a workbook's families.
  std::function<painter::FontSetup(bool japanese, const std::vector<std::string>& families)> install_fonts;
  double created_ms = 0;
  FrameFigures perf;

  // The window (or app.quit) asked to close in this frame.
  bool close_requested = false;
  std::optional<std::deque<uint64_t>> close_queue;
  bool quit_after_prompts = false;
  bool quit_confirmed = false;
  bool close_now = false;
  bool close_after_print = false;            // a close waits for the submitted print job
  bool close_after_disk_jobs = false;        // a close waits for the running save or open
  std::vector<uint64_t> autosaved_on_close;  // documents the close has saved (or tried to)

  std::shared_ptr<HandedOverFiles> handed_over = std::make_shared<HandedOverFiles>();
  std::optional<std::string> last_title;
};

// Wall-clock milliseconds since the Unix epoch (0 before it).
double now_ms();

// Takes the engine and the host over, with every setting at its default,
// and applies the default number settings to the process.
GuiState new_ui_state(engine::Engine engine, desktop::HostCallbacks host);

// "macro" in any case, or "VBA" as written.
bool is_macro_warning(std::string_view text);
std::string translate_owned(desktop::Language language, std::string_view text);
inline constexpr std::string_view kDefaultDocumentName = "Book1";
std::string default_document_name();

}  // namespace ui
