/*
 * Asks for a path and writes a copy of the workbook in the format named by the dialog's values. A
 * typed path is used directly; an empty one brings up the host's file picker, whose answer arrives
 * later through a callback. Both routes end in the same save step, which puts a failure in the
 * view's message box.
 */
#include <nlohmann/json.hpp>

#include "desktop/host_callbacks.h"
#include "engine/file/file_format.h"
#include "toolkit/text_edit.h"
#include "ui/command_port.h"
#include "ui/command_routing.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/dialog_view.h"
#include "ui/panel_views.h"
#include "ui/shown_error.h"
#include "ui/widgets/dialog_footer.h"

namespace ui {

namespace {

using Json = nlohmann::json;

// A format that is missing or not a string counts as xlsx.
std::string copy_format(const Dialog& dialog) {
  auto it = dialog.values.find("format");
  return it != dialog.values.end() && it->is_string() ? it->get<std::string>() : std::string("xlsx");
}

}  // namespace

// Returns the error text, or nothing when there is no error to show. An empty `written` carries no
// result yet and is not treated as a failure.
std::optional<std::string> save_copy_to(const DialogView& view, std::string_view format,
                                        const std::string& path) {
  // A copy is written beside the document, never in its place: the document
  // keeps its path, its unsaved changes and its place in the recent list.
  // It is written off the frame, as a save is.
  if (format == "csv" || format == "html") {
    std::optional<engine::CommandResult> written = view.commands.run_writing(
        format == "csv" ? "file.exportCsv" : "file.exportHtml", Json{{"path", path}});
    if (written && !*written) return shown_error_text(written->error());
    return std::nullopt;
  }
  // The lookup takes a file name, so the format is dressed up as one: "xlsx" is looked up as
  // "copy.xlsx".
  const std::optional<engine::FileFormat> known =
      engine::file_format_from_name("copy." + std::string(format));
  if (!known) return std::string("The copy could not be encoded.");
  std::optional<engine::CommandResult> written = view.commands.write_copy(path, *known);
  if (written && !*written) return shown_error_text(written->error());
  return std::nullopt;
}

void save_copy_body(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& confirmed, bool& keep_open) {
  if (!dialog.values.is_object()) dialog.values = Json::object();
  std::string format = copy_format(dialog);
  ui.label("Save a copy as ." + format);
  auto it = dialog.values.find("path");
  std::string path = it != dialog.values.end() && it->is_string() ? it->get<std::string>() : std::string();
  tk::TextEdit(path).id(ui.make_id("path")).desired_width(340).show(ui);
  // The edited text goes back into the dialog's values each frame, since `path` is a local that is
  // read from them again on the next one.
  dialog.values["path"] = path;
  ok_cancel_buttons(ui, confirmed, keep_open);
  if (!confirmed) return;
  // Format and title are captured by value because the picker may answer after this frame, when
  // `dialog` can be gone. The view is a parameter for the same reason: the callback builds a new
  // one from the state it receives.
  const auto save = [format, title = dialog.title](const DialogView& v, const std::string& to) {
    if (std::optional<std::string> error = save_copy_to(v, format, to)) v.message_box = {title, *error};
  };
  if (!path.empty()) return save(view, path);
  if (!view.host.save_as_picker) return;
  view.commands.await_pick(view.host.save_as_picker("Copy." + format),
                           [save](GuiState& s, std::optional<std::string> picked) {
                             // A cancelled pick comes back empty and writes nothing.
                             if (picked) save(dialog_view(s), *picked);
                           });
}

}  // namespace ui
