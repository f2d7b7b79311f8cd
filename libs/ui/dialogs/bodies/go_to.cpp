/*
 * Draws a dialog body that lists the workbook's defined names above a reference field and goes to
 * that reference on OK. The names are cached on the dialog and rebuilt when the active document's
 * id or version changes. Clicking a name only fills "reference" in the dialog's values; the field
 * below reads it in the same frame, and confirming sends what it then holds.
 */
#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "model/workbook.h"
#include "toolkit/scroll_area.h"
#include "toolkit/text_edit.h"
#include "ui/command_routing.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/dialog_view.h"
#include "ui/ribbon/name_box_menu.h"
#include "ui/ui_effects.h"
#include "ui/widgets/dialog_footer.h"

namespace ui {

namespace {

using Json = nlohmann::json;

struct GoToNames {
  uint64_t document = 0;
  uint64_t version = 0;
  std::vector<GoToName> names;
};

void go_to_reference_row(tk::Ui& ui, Dialog& dialog) {
  // A missing or non-string value counts as empty text, since get<std::string> would throw on
  // another type.
  auto it = dialog.values.find("reference");
  std::string text = it != dialog.values.end() && it->is_string() ? it->get<std::string>() : std::string();
  ui.horizontal([&](tk::Ui& row) {
    row.label("Reference:");
    tk::Id id = row.make_id("reference");
    // Requested in each frame, so typing goes to the field even after a click on a name.
    row.ctx().request_focus(id);
    tk::TextEdit(text).id(id).desired_width(260).show(row);
  });
  // Written back even when unchanged, so the confirm step finds a string under this key.
  dialog.values["reference"] = text;
}

}  // namespace

std::vector<GoToName> go_to_names(const engine::Document* doc) {
  std::vector<GoToName> names;
  if (!doc || !doc->workbook) return names;
  for (const model::DefinedName& name : *doc->workbook->names) {
    if (names.size() == kGoToNames) break;
    names.push_back({name.name, jump_reference(*doc->workbook, name)});
  }
  return names;
}

void go_to_body(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& confirmed, bool&) {
  if (!dialog.values.is_object()) dialog.values = Json::object();
  const engine::Document* doc = engine::active_document_or_null(view.engine);
  uint64_t id = doc ? doc->id : 0, version = doc ? doc->version : 0;
  // The cast is unchecked, so dialog.cache must hold either nothing or a GoToNames here.
  auto* cache = static_cast<GoToNames*>(dialog.cache.get());
  if (!cache || cache->document != id || cache->version != version) {
    auto fresh = std::make_shared<GoToNames>(GoToNames{id, version, go_to_names(doc)});
    cache = fresh.get();
    // Moving the shared pointer keeps the object in place, so cache stays valid.
    dialog.cache = std::move(fresh);
  }
  const std::vector<GoToName>& names = cache->names;
  if (!names.empty()) {
    // The height of one button plus its spacing, from which show_rows works out the range to draw.
    float row = ui.style().spacing.interact_size.y + ui.style().spacing.item_spacing.y;
    tk::ScrollArea::vertical().id_salt("names").max_height(200).show_rows(
        ui, row, names.size(), [&](tk::Ui& inner, size_t first, size_t last) {
          for (size_t i = first; i < last; ++i)
            if (inner.button(names[i].label).clicked) dialog.values["reference"] = names[i].reference;
        });
  }
  go_to_reference_row(ui, dialog);
  if (ui.button("Special\xE2\x80\xA6").clicked) {
    view.commands.open_dialog("goToSpecial", Json::object());
    return;
  }
  bool keep = true;
  ok_cancel_buttons(ui, confirmed, keep);
  if (confirmed) {
    view.commands.run("edit.goTo", Json{{"reference", dialog.values["reference"]}});
    view.reveal_selection = true;
  }
  // Cancel closes through a confirm request: the dialog has no OK command.
  if (!keep) confirmed = true;
}

}  // namespace ui
