#pragma once

// The interface's two passes each frame. The logic pass changes state
// without drawing: number locale, fonts, theme, interface scale, control
// requests, handed-over files and the window close. The drawing pass lays
// out every panel that exists, performs keyboard actions, drives AutoSave
// and AutoRecover and sets the window title.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/context.h"
#include "toolkit/ui.h"
#include "ui/documents.h"
#include "ui/gui_state.h"

namespace ui {

namespace grid {
struct GridHost;
}

// The font families a workbook uses, in the order fonts are installed:
// every style's font, the theme's major and minor fonts, then sheet by sheet
// the fonts its shapes name. Duplicates are kept.
std::vector<std::string> workbook_font_families(const model::Workbook& book);
// Whether two versions name the same families in the same order, read from
// what changed between them alone: most edits touch neither the styles, nor
// the theme, nor a shape's font, and thousands of sheets are not read again.
bool names_the_same_fonts(const model::Workbook& before, const model::Workbook& after);

// The toolkit's theme preference: the system's theme when following it and
// it is known, else following the system, else the chosen theme.
tk::ThemePreference theme_preference_for(const desktop::UiState& ui, std::optional<bool> system_dark);
// The toolkit's zoom factor for an `interfaceScale` percentage (75..200).
float zoom_for_interface_scale(int percent);
// The active document's name, marked when it has unsaved changes.
std::optional<std::string> window_title_for(const engine::Engine& engine);

// Requests the system's font list, builds the base interface fonts for the
// language, hands them to the context and installs both visuals.
void apply_fonts_and_visuals(
    tk::Context& ctx, bool dark, desktop::Language language,
    const std::function<painter::FontSetup(bool, const std::vector<std::string>&)>& install);

// `serve_control_channel` answers the control channel's queued requests.
// The answer says what to do with the window's close.
CloseDecision before_frame(GuiState& state, tk::Context& ctx,
                           const std::function<void()>& serve_control_channel);

// Whether this frame's drawing pass draws: not while the fonts are being
// built or were just rebuilt.
bool frame_draws(const GuiState& state);

// Runs inside a toolkit frame. False when the fonts are not ready (or were
// just rebuilt): nothing was drawn and the frame must not be presented.
bool update_frame(GuiState& state, tk::Context& ctx);

// What the grid and the cell editor need of the interface state.
grid::GridHost grid_host(GuiState& state);

// The body of the central area: the grid's place. It times the grid as
// `gridMs`.
void central_grid_panel(GuiState& state, tk::Ui& ui);

// Opens a document rescued by AutoRecover as a new document with unsaved
// changes. Its copy is kept until settle_recovered_copies finds it saved or
// closed.
core::Result<void> open_recovered_document(GuiState& state, size_t index);
// Deletes the copies of recovered documents that were saved since or closed.
void settle_recovered_copies(GuiState& state);

}  // namespace ui
