#include <nlohmann/json.hpp>

#include "core/unicode_text.h"
#include "desktop/host_callbacks.h"
#include "toolkit/text_edit.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/dialog_view.h"
#include "ui/gui_state.h"
#include "ui/widgets/dialog_footer.h"

namespace ui {

namespace {

using Json = nlohmann::json;

bool valid_utf8(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    size_t at = pos;
    // A malformed sequence decodes as the replacement character but is not
    // its three bytes.
    if (core::utf8_next(text, pos) == core::kReplacementChar && text.substr(at, 3) != "\xEF\xBF\xBD")
      return false;
  }
  return true;
}

// A one-line box over a text member; other types show as empty and an edit
// replaces them.
bool picture_text_box(tk::Ui& ui, Json& values, const char* key) {
  auto it = values.find(key);
  std::string text = it != values.end() && it->is_string() ? it->get<std::string>() : std::string();
  std::string before = text;
  tk::TextEdit(text).id(ui.make_id("picture_field").with(std::string_view(key))).desired_width(340).show(ui);
  if (text == before) return false;
  values[key] = std::move(text);
  return true;
}

}  // namespace

std::string picture_file_name(std::string_view path) {
  size_t cut = path.find_last_of("/\\");
  std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
  return valid_utf8(name) ? std::string(name) : std::string();
}

void take_picked_picture(Json& values, const std::string& path) {
  if (!values.is_object()) values = Json::object();
  values.erase("base64");
  values["alt"] = picture_file_name(path);
  values["path"] = path;
}

void insert_picture_body(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& confirmed,
                         bool& keep_open) {
  if (!dialog.values.is_object()) dialog.values = Json::object();
  Json& values = dialog.values;
  ui.label("Picture file path (PNG or JPEG):");
  // A typed path replaces bytes a caller put there: OK loads what is shown.
  if (picture_text_box(ui, values, "path")) values.erase("base64");
  if (ui.button("Browse\xE2\x80\xA6").clicked && view.host.picture_picker) {
    // An answer that comes later finds this dialog open in the state again.
    std::optional<desktop::PickAnswer> now = view.commands.start_pick(
        view.host.picture_picker(), [id = dialog.id](GuiState& s, std::optional<std::string> picked) {
          if (picked && s.dialog && s.dialog->id == id) take_picked_picture(s.dialog->values, *picked);
        });
    if (now && now->path) take_picked_picture(values, *now->path);
  }
  ui.label("Description (optional):");
  picture_text_box(ui, values, "alt");
  auto placement = values.find("placement");
  if (placement != values.end() && placement->is_string() && *placement == "cell")
    ui.small("Fits inside the selected cell and moves with its content.");
  ok_cancel_buttons(ui, confirmed, keep_open);
}

}  // namespace ui
