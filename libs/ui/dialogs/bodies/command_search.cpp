#include <nlohmann/json.hpp>

#include "core/ascii.h"
#include "engine/command_lookup.h"
#include "toolkit/popup.h"
#include "toolkit/scroll_area.h"
#include "toolkit/text_edit.h"
#include "ui/command_gathering.h"
#include "ui/command_routing.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/dialog_view.h"
#include "ui/widgets/dialog_footer.h"

namespace ui {

std::vector<CommandSearchHit> matching_commands(const engine::Engine& engine, std::string_view query,
                                                size_t limit) {
  // A program's commands, and those the window has no way to ask for, are
  // not offered to a person.
  std::vector<engine::CommandInfo> infos = engine::list_command_infos(engine);
  std::erase_if(infos, [](const engine::CommandInfo& info) { return !offered_in_window(info.id); });
  return search_enabled_commands(infos, core::ascii_to_lower(query), limit);
}

namespace {

// The result list as the last frame laid it out.
struct ResultsView {
  float row_pitch = 0;  // from one row's top to the next's
  float offset = 0;
  float viewport_height = 0;
};

}  // namespace

void command_search_body(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& confirmed, bool&) {
  tk::Id box = ui.make_id("search");
  // Focused before it is drawn, so typing in the first frame lands too.
  ui.ctx().request_focus(box);
  tk::TextEdit(dialog.search)
      .id(box)
      .desired_width(480)
      .hint_text("Type a command, e.g. freeze, chart, bold\xE2\x80\xA6")
      .show(ui);
  std::vector<CommandSearchHit> results = matching_commands(view.engine, dialog.search);
  tk::InputState& input = ui.input();
  const uint32_t was = dialog.selected;
  if (input.key_pressed(tk::Key::ArrowDown))
    dialog.selected =
        results.empty() ? 0 : std::min<uint32_t>(dialog.selected + 1, uint32_t(results.size() - 1));
  if (input.key_pressed(tk::Key::ArrowUp) && dialog.selected > 0) --dialog.selected;
  // The highlight the keys move stays in view, so Enter runs what is seen.
  ResultsView& seen = ui.ctx().data().get_temp_mut_or_default<ResultsView>(ui.make_id("results_view"));
  tk::ScrollArea area = tk::ScrollArea::vertical().id_salt("results").max_height(320);
  if (dialog.selected != was && seen.row_pitch > 0) {
    const float top = float(dialog.selected) * seen.row_pitch, bottom = top + seen.row_pitch;
    if (bottom > seen.offset + seen.viewport_height)
      area.scroll_offset(bottom - seen.viewport_height);
    else if (top < seen.offset)
      area.scroll_offset(top);
  }
  float first_row_top = 0, second_row_top = 0;
  const tk::ScrollOutput shown = area.show(ui, [&](tk::Ui& inner) {
    for (size_t i = 0; i < results.size(); ++i) {
      std::string text = results[i].label + "    " + results[i].menu_path;
      tk::Response r = inner.selectable_label(dialog.selected == i, text);
      if (i == 0) first_row_top = r.rect.min.y;
      if (i == 1) second_row_top = r.rect.min.y;
      if (r.hovered) {
        const std::string& id = results[i].id;
        tk::show_tooltip(inner.ctx(), inner.make_id("tip"), [&](tk::Ui& tip) { tip.label(id); });
      }
      if (r.clicked) {
        dialog.selected = uint32_t(i);
        confirmed = true;
      }
    }
  });
  seen.offset = shown.offset;
  seen.viewport_height = shown.viewport.height();
  if (results.size() > 1) seen.row_pitch = second_row_top - first_row_top;
  if (dialog_enter_pressed(ui)) confirmed = true;
  if (confirmed && dialog.selected < results.size()) {
    view.dialog.reset();
    // Run from the box as from the ribbon: a selected object hides the cells.
    view.commands.sparing_cells_behind_object().run(results[dialog.selected].id, nlohmann::json::object());
  }
}

}  // namespace ui
