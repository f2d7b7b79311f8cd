/*
 * Exports a copy of the active workbook by running a command, along a route chosen from what the
 * host offers. With a save picker, the chosen path goes to a writing command, either in this call
 * or later from the picker's callback. With only a byte sink, CSV and HTML are fetched as base64
 * through "file.saveBytes" and handed over decoded, while PDF runs its own export command without
 * a path. Errors that commands return end up in the window's message box.
 */
#include "ui/backstage/export_page.h"

#include <nlohmann/json.hpp>

#include <filesystem>

#include "core/version.h"
#include "desktop/host_callbacks.h"
#include "engine/document.h"
#include "model/base64.h"
#include "ui/backstage/backstage.h"
#include "ui/command_port.h"
#include "ui/gui_state.h"
#include "ui/panel_views.h"
#include "ui/shown_error.h"

namespace ui {
namespace {

// An empty result marks a format without an export command; export_page stops on it before the
// host is asked for anything.
std::string_view export_command(std::string_view format) {
  if (format == "html") return "file.exportHtml";
  if (format == "pdf") return "file.exportPdf";
  if (format == "csv") return "file.exportCsv";
  return {};
}

void export_failed(const FileScreenView& screen, const engine::EngineError& error) {
  screen.message_box = {core::kProductName, shown_error_text(error)};
}

bool export_to_chosen(const FileScreenView& screen, std::string_view format, std::string_view command,
                      const nlohmann::json& print_args, const std::string& chosen) {
  std::filesystem::path path(chosen);
  // Forces the format's extension, adding the full stop itself: for "csv", both "sales" and
  // "sales.txt" become "sales.csv". In both cases `renamed` is then true.
  path.replace_extension(std::string(format));
  // A file under the name given another extension is not the person's pick.
  const bool renamed = path.string() != chosen;
  // Print arguments count for PDF only. Anything that isn't an object, null included, gives way to
  // an empty one, so the "path" key below always has an object to go into.
  nlohmann::json params =
      format == "pdf" && print_args.is_object() ? print_args : nlohmann::json(nlohmann::json::object());
  params["path"] = path.string();
  // Written off the frame, as a save is; the screen closes once it lands.
  std::optional<engine::CommandResult> result =
      screen.commands.run_writing(command, std::move(params), true, renamed);
  // No result at all counts as not exported and shows no message; only a result that carries an
  // error fills the message box.
  if (!result) return false;
  if (!*result) export_failed(screen, result->error());
  return bool(*result);
}

}  // namespace

std::string export_file_name(const std::optional<std::string>& given, std::string_view stem,
                             std::string_view format) {
  if (given) return *given;
  std::string name;
  name.reserve(stem.size() + 1 + format.size());
  name.append(stem).append(1, '.').append(format);
  return name;
}

std::string export_file_stem(const FileScreenView& screen) {
  const engine::Document* doc = engine::active_document_or_null(screen.engine);
  if (!doc) return std::string(kDefaultDocumentName);
  const std::string name = engine::document_display_name(*doc);
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept. `last`
  // points into `name`, which must outlive it.
  const std::string_view last = std::string_view(name).substr(name.rfind('/') + 1);
  if (last.empty()) return std::string(kDefaultDocumentName);
  const size_t dot = last.rfind('.');
  // Only the last extension goes: "Plan.v2.xlsx" gives "Plan.v2", while ".env" stays whole because
  // cutting at position 0 would leave nothing.
  return std::string(dot == std::string_view::npos || dot == 0 ? last : last.substr(0, dot));
}

bool export_page(const FileScreenView& screen, std::string_view format, const nlohmann::json& print_args) {
  if (!screen.commands.commit_cell_edit()) return false;
  const std::string_view command = export_command(format);
  if (command.empty()) return false;
  // Asked before the picker opens, so that nobody chooses a file for an export that is going to be
  // refused.
  if (std::optional<engine::EngineError> refused = screen.commands.refusal({})) {
    export_failed(screen, *refused);
    return false;
  }
  const std::string stem = export_file_stem(screen);
  const std::string suggested = export_file_name(std::nullopt, stem, format);

  if (screen.host.save_as_picker) {
    // The lambda owns copies of the format, command and arguments: the picker may answer after
    // this call has returned, when the views and the reference would no longer be valid. An answer
    // without a path exports nothing.
    const auto export_to = [format = std::string(format), command = std::string(command), print_args](
                               const FileScreenView& s, const std::optional<std::string>& chosen) {
      return chosen && export_to_chosen(s, format, command, print_args, *chosen);
    };
    // What is exported is the workbook the File screen was opened over.
    std::optional<desktop::PickAnswer> now = screen.commands.start_pick(
        screen.host.save_as_picker(suggested), [export_to](GuiState& s, std::optional<std::string> chosen) {
          // Exported after the File screen's frame: the screen closes here.
          if (export_to(file_screen_view(s), chosen)) s.backstage.reset();
        });
    // Has a value only when the picker answered at once. Otherwise this returns false, although
    // the callback above may still write the copy later.
    return now && export_to(screen, now->path);
  }

  if (screen.host.save_bytes) {
    if (format == "pdf") {
      nlohmann::json params = print_args.is_object() ? print_args : nlohmann::json(nlohmann::json::object());
      // No file was chosen on this route, so a "path" among the print arguments must not reach the
      // command.
      params.erase("path");
      engine::CommandResult result = screen.commands.run_typed(command, std::move(params));
      if (!result) export_failed(screen, result.error());
      return bool(result);
    }
    screen.commands.store_scroll_positions();
    engine::CommandResult result = port_run(screen.engine, "file.saveBytes", {{"format", format}});
    if (!result) {
      export_failed(screen, result.error());
      return false;
    }
    // A result that isn't an object, has no base64 text or doesn't decode ends in false without a
    // message, unlike the error case above.
    if (!result->is_object()) return false;
    auto base64 = result->find("base64");
    if (base64 == result->end() || !base64->is_string()) return false;
    std::optional<std::vector<uint8_t>> bytes =
        model::base64_decode_bytes(base64->get_ref<const std::string&>());
    if (!bytes) return false;
    // Only a text counts as the engine's own name for the copy.
    std::optional<std::string> given;
    if (auto name = result->find("name"); name != result->end() && name->is_string())
      given = name->get<std::string>();
    screen.host.save_bytes(export_file_name(given, stem, format), std::move(*bytes));
    return true;
  }

  screen.message_box = {core::kProductName, "Exporting needs a file picker, which this window doesn't have."};
  return false;
}

}  // namespace ui
