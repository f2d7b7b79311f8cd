/*
 * Builds the window's state and holds a few small helpers for time, warnings and text. The engine,
 * grid, dialog and other parts live in one heap block, which GuiState owns and reaches through
 * references, so moving the state leaves them in place.
 */
#include "ui/gui_state.h"

#include <algorithm>
#include <chrono>

#include <nlohmann/json.hpp>

#include "core/number_locale.h"
#include "engine/engine.h"
#include "numfmt/number_settings.h"
#include "painter/font_setup.h"
#include "sysfonts/install_fonts.h"
#include "ui/backstage/backstage.h"
#include "ui/tabs/sheet_tab_layout.h"
#include "ui/dialogs/dialog.h"
#include "ui/grid/grid_state.h"
#include "ui/keytips/keytip_table.h"
#include "ui/theme/language.h"

namespace ui {

struct GuiStateParts {
  engine::Engine engine;
  std::optional<Dialog> dialog;
  std::optional<Backstage> backstage;
  std::optional<nlohmann::json> trace_arrows;
  grid::GridState grid;
  SheetTabLayout sheet_tab_layout;
};

// parts_ is declared before the references and so is built first, whatever order this list has;
// moving it below them would bind them through an empty pointer.
GuiState::GuiState()
    : parts_(std::make_unique<GuiStateParts>()),
      engine(parts_->engine),
      dialog(parts_->dialog),
      backstage(parts_->backstage),
      sheet_tab_layout(parts_->sheet_tab_layout),
      trace_arrows(parts_->trace_arrows),
      grid(parts_->grid) {}

// The references are copied and go on naming the parts, which move with
// the pointer and stay in place.
GuiState::GuiState(GuiState&&) noexcept = default;
// Defaulted here because unique_ptr needs the complete GuiStateParts to delete it.
GuiState::~GuiState() = default;

double now_ms() {
  using namespace std::chrono;
  double ms = duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
  return ms > 0 ? ms : 0;
}

GuiState new_ui_state(engine::Engine engine, desktop::HostCallbacks host) {
  GuiState state;
  state.engine = std::move(engine);
  state.host = std::move(host);
  state.ui = desktop::ui_state_default();
  state.install_fonts = [](bool japanese, const std::vector<std::string>& families) {
    return sysfonts::install_fonts(japanese, families);
  };
  // Needs state.ui filled in above, since the locale is derived from its number format.
  core::set_locale(numfmt::apply_number_settings(state.ui.number_format));
  state.created_ms = now_ms();
  state.keytip_rows = keytip_table();
  return state;
}

bool is_macro_warning(std::string_view text) {
  if (text.find("VBA") != std::string_view::npos) return true;
  std::string lower(text);
  // Lowers ASCII letters only, leaving the bytes of UTF-8 characters as they are.
  std::ranges::transform(lower, lower.begin(),
                         [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
  return lower.find("macro") != std::string::npos;
}

std::string translate_owned(desktop::Language language, std::string_view text) {
  return std::string(tr(language, text));
}

std::string default_document_name() { return std::string(kDefaultDocumentName); }

}  // namespace ui
