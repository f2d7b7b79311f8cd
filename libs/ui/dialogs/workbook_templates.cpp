#include "ui/dialogs/workbook_templates.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <vector>

#include "ui/command_routing.h"
#include "ui/dialogs/dialog_view.h"

namespace ui {

namespace {


// Splits the buttons into rows that fit `width`, a row holding at least one.
std::vector<std::pair<size_t, size_t>> button_rows(tk::Ui& ui, float width) {
  const tk::Style& st = ui.style();
  std::vector<std::pair<size_t, size_t>> rows;
  float used = 0;
  for (size_t i = 0; i < kWorkbookTemplates.size(); ++i) {
    auto g = ui.painter().layout(std::string(kWorkbookTemplates[i].caption), st.font(tk::TextStyle::Button),
                                 st.visuals.text_color());
    float w = std::max(g->size().x + 2 * st.spacing.button_padding.x, st.spacing.interact_size.y);
    if (rows.empty() || used + st.spacing.item_spacing.x + w > width) {
      rows.push_back({i, i + 1});
      used = w;
    } else {
      rows.back().second = i + 1;
      used += st.spacing.item_spacing.x + w;
    }
  }
  return rows;
}

}  // namespace

nlohmann::json workbook_template_params(const WorkbookTemplate& entry) {
  nlohmann::json params = nlohmann::json::object();
  if (!entry.sample.empty()) params["sample"] = entry.sample;
  return params;
}

void new_workbook_list(tk::Ui& ui, const DialogView& view, bool& keep_open) {
  std::optional<size_t> chosen;
  for (auto [first, last] : button_rows(ui, ui.available_size().x)) {
    ui.horizontal([&](tk::Ui& row) {
      for (size_t i = first; i < last; ++i)
        if (row.button(kWorkbookTemplates[i].caption).clicked && !chosen) chosen = i;
    });
  }
  if (!chosen) return;
  // The dialog closes whether or not the command succeeds; a failure is
  // reported by the command path.
  view.commands.run("file.new", workbook_template_params(kWorkbookTemplates[*chosen]));
  keep_open = false;
}

}  // namespace ui
