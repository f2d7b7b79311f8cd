#include "ui/widgets/pane_grids.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "toolkit/elided_text.h"
#include "toolkit/grid_layout.h"
#include "toolkit/popup.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"

namespace ui {
namespace {

using Json = nlohmann::json;

// A member that is a text, else nothing.
std::string entry_text(const Json& entry, const char* key) {
  if (!entry.is_object()) return {};
  auto it = entry.find(key);
  return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A cell of a column whose texts can run long (a formula): cut to `room`
// with an ellipsis and shown whole in a tooltip, so the columns after it
// stay inside the dialog.
void elided_cell(tk::Ui& cell, std::string_view text, float room) {
  const painter::PaintColor color = cell.style().visuals.text_color();
  auto galley = tk::elided_galley(cell, text, cell.style().font(tk::TextStyle::Body), color, room);
  const tk::Response r = cell.allocate_response(galley->size(), tk::Sense::hover());
  cell.painter().galley(r.rect.min, galley, color);
  if (r.hovered && galley->job && galley->job->text != text)
    tk::show_tooltip(cell.ctx(), cell.make_id("whole"), [&](tk::Ui& tip) { tip.label(text); });
}

// The room of the Refers To column: the Name Manager is 520 wide, and its
// Scope column comes after.
constexpr float kRefersToRoom = 200;

}  // namespace

std::string name_value_cell_text(std::string_view text) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Counts characters, not bytes: continuation bytes never start one.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (chars == kNameValueChars) return std::string(text.substr(0, i));
    ++chars;
  }
  return std::string(text);
}

size_t names_grid_rows(const Json& entries) {
  const size_t count = entries.is_array() ? entries.size() : 0;
  return std::max<size_t>(count, 1) + 1;
}

void names_grid(tk::Ui& ui, const Json& entries, std::span<const std::string> values, uint32_t& selected,
                size_t first, size_t last) {
  const size_t count = entries.is_array() ? entries.size() : 0;
  last = std::min(last, names_grid_rows(entries));
  first = std::min(first, last);
  tk::GridLayout(ui.make_id("names"), ui.style().spacing.item_spacing)
      .show(ui, last - first, [&](tk::GridLayout::Row& row, size_t shown) {
        const size_t i = first + shown;
        if (i == 0) {
          for (const char* header : {"Name", "Value", "Refers To", "Scope"})
            row.cell([&](tk::Ui& cell) { cell.strong(header); });
          return;
        }
        if (count == 0) {
          row.cell([](tk::Ui& cell) { cell.label("No names defined"); });
          return;
        }
        const Json& entry = entries[i - 1];
        const uint32_t index = uint32_t(i - 1);
        row.cell([&](tk::Ui& cell) {
          if (cell.selectable_label(selected == index, entry_text(entry, "name")).clicked) selected = index;
        });
        row.cell([&](tk::Ui& cell) {
          cell.label(index < values.size() ? name_value_cell_text(values[index]) : std::string());
        });
        row.cell([&](tk::Ui& cell) { elided_cell(cell, entry_text(entry, "refersTo"), kRefersToRoom); });
        row.cell([&](tk::Ui& cell) { cell.label(entry_text(entry, "scope")); });
      });
}

}  // namespace ui
