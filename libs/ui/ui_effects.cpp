#include "ui/ui_effects.h"

#include <nlohmann/json.hpp>

#include <filesystem>

#include "core/number_locale.h"
#include "engine/document.h"
#include "model/base64.h"
#include "numfmt/formula_display.h"
#include "platform/log.h"
#include "ui/backstage/backstage.h"
#include "ui/command_port.h"
#include "ui/command_routing.h"
#include "ui/dialogs/catalogue.h"
#include "ui/documents.h"
#include "ui/file_picks.h"
#include "ui/frame_passes.h"
#include "ui/grid/editor.h"
#include "ui/grid/grid_state.h"
#include "ui/grid/text_box_editor.h"
#include "ui/panel_views.h"
#include "ui/pending_target.h"
#include "ui/shown_error.h"

namespace ui {

namespace {

using Json = nlohmann::json;

constexpr const char* kLogTarget = "tessary::ui";

std::string with_default_extension(const std::string& path) {
  return std::filesystem::path(path).has_extension() ? path : path + ".xlsx";
}

void save_as(GuiState& state) {
  const engine::Document* doc = engine::active_document_or_null(state.engine);
  std::string name = doc ? engine::document_display_name(*doc) : default_document_name();
  if (state.host.save_as_picker) {
    // The answer is for the workbook that asked, which another caller may
    // close or replace as the active one meanwhile.
    CommandRunner(state)
        .bound_to(active_workbook_target(state.engine))
        .await_pick(state.host.save_as_picker(name), [](GuiState& s, std::optional<std::string> picked) {
          const engine::Document* active = engine::active_document_or_null(s.engine);
          if (!picked || !active) return;
          const uint64_t asked_for = active->id;
          const auto facts = [](const engine::Document& d) { return std::pair(d.path, d.dirty()); };
          const auto before = facts(*active);
          const std::string path = with_default_extension(*picked);
          run_command(s, "file.save", Json{{"path", path}});
          // Saved from the File screen, the screen closes on the workbook,
          // once the save lands.
          if (s.running_save && s.running_save->plan.target == path) {
            s.running_save->closes_file_screen = true;
            return;
          }
          const engine::Document* after = engine::active_document_or_null(s.engine);
          if (after && after->id == asked_for && facts(*after) != before) s.backstage.reset();
        });
    return;
  }
  if (!state.host.save_bytes) return;
  CommandOutcome result = run_ui_command(state, "file.saveBytes", Json{{"format", "xlsx"}});
  if (!result || !result->is_object()) return;
  auto base64 = result->find("base64");
  if (base64 == result->end() || !base64->is_string()) return;
  auto bytes = model::base64_decode_bytes(base64->get_ref<const std::string&>());
  if (!bytes) return;
  auto file_name = result->find("name");
  std::string handed =
      file_name != result->end() && file_name->is_string() ? file_name->get<std::string>() : "Book.xlsx";
  state.host.save_bytes(handed, std::move(*bytes));
}

void open_picker(GuiState& state) {
  if (!state.host.open_file_picker) return;
  await_pick(state, state.host.open_file_picker(), [](GuiState& s, std::optional<std::string> path) {
    if (path) open_file_path(s, *path);
  });
}

}  // namespace

void apply_ui_effects(GuiState& state) {
  std::vector<engine::UiEffect> effects = std::move(state.engine.ui_effects);
  state.engine.ui_effects.clear();
  for (engine::UiEffect& effect : effects) {
    switch (effect.kind) {
      case engine::UiEffect::Kind::OpenDialog:
        open_dialog(state, effect.dialog, effect.params);
        break;
      case engine::UiEffect::Kind::Message:
        state.message_box = {"Varnell", std::move(effect.text)};
        break;
      case engine::UiEffect::Kind::BeginEdit: {
        // The in-cell editor opens on the active cell with the command's text
        // (AutoSum's formula, today's date); the cell changes only on Enter.
        // The text is shown as the editor shows formulas: localized function
        // names and the locale's decimal separator.
        grid::GridHost host = grid_host(state);
        std::string text = std::move(effect.text);
        if (const engine::Document* doc = engine::active_document_or_null(state.engine);
            doc && !text.empty()) {
          const char32_t decimal = core::current_locale().decimal_separator == U',' ? U',' : U'.';
          text = numfmt::formula_input_for_display(text, decimal, host.spanish, *doc->workbook,
                                                   doc->workbook->active_sheet);
        }
        grid::begin_cell_edit(state.grid, host, std::move(text), false);
        if (state.grid.edit && effect.params.is_object())
          if (auto back = effect.params.find("caretFromEnd");
              back != effect.params.end() && back->is_number_integer() && back->get<int64_t>() > 0)
            state.grid.edit->cursor -= std::min(state.grid.edit->cursor, size_t(back->get<int64_t>()));
        break;
      }
      case engine::UiEffect::Kind::OpenLink:
        if (state.host.open_link) state.host.open_link(effect.text);
        break;
      case engine::UiEffect::Kind::SelectChart:
      case engine::UiEffect::Kind::Copied:
      case engine::UiEffect::Kind::Cut:
      case engine::UiEffect::Kind::SavePdf:
        // Performed by the route of the interface's own command
        // (route_follow_ups); one run straight into the engine, by a script
        // or at start-up, leaves the selection and the clipboard alone.
        break;
    }
  }
}

RouteFollowUps route_follow_ups(const engine::Engine& engine, size_t queued_before) {
  RouteFollowUps asks;
  for (size_t i = queued_before; i < engine.ui_effects.size(); ++i) {
    const engine::UiEffect& effect = engine.ui_effects[i];
    switch (effect.kind) {
      case engine::UiEffect::Kind::SelectChart:
        asks.select_chart = effect.chart;
        break;
      case engine::UiEffect::Kind::Copied:
      case engine::UiEffect::Kind::Cut:
        asks.clipboard = effect.kind;
        break;
      case engine::UiEffect::Kind::SavePdf:
        asks.save_pdf = true;
        break;
      default:
        break;
    }
  }
  return asks;
}

void open_dialog(GuiState& state, std::string_view id, const Json& params) {
  // Text typed into a shape goes in before anything else can change the
  // workbook; a refusal keeps the edit and opens nothing.
  if (state.grid.text_box_edit) {
    grid::GridHost host = grid_host(state);
    if (std::optional<engine::EngineError> error = grid::commit_shape_text(state.grid, host)) {
      state.message_box = {"Text Box", shown_error_text(*error)};
      return;
    }
  }
  if (id == "open") {
    open_picker(state);
  } else if (id == "saveAs") {
    save_as(state);
  } else if (id == "options") {
    open_backstage_page(state, BackstagePage::Options);
  } else if (id == "backstage") {
    std::optional<BackstagePage> page;
    if (params.is_object()) {
      auto it = params.find("page");
      if (it != params.end() && it->is_string())
        page = backstage_page_from_name(it->get_ref<const std::string&>());
    }
    open_backstage_page(state, page.value_or(BackstagePage::Home));
  } else if (id == "saveChanges") {
    close_document_with_prompt(state);
  } else {
    // A dialog open before is replaced, or closed when the id gives none.
    state.dialog.reset();
    std::optional<Dialog> dialog = build_dialog(dialog_view(state), id, params);
    if (dialog && !dialog->target) dialog->target = active_workbook_target(state.engine);
    if (dialog && !dialog_is_available(dialog->id)) {
      // Never an empty form: say so instead.
      state.message_box = {dialog->title, std::string(kDialogUnavailable)};
      platform::log_record(kLogTarget, platform::LogLevel::warn, "dialog `{}` is not available in this build",
                           id);
      return;
    }
    state.dialog = std::move(dialog);
  }
}

}  // namespace ui
