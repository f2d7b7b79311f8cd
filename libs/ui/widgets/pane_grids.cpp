#include "ui/widgets/pane_grids.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "engine/execution.h"
#include "toolkit/drag_number.h"
#include "toolkit/grid_layout.h"
#include "ui/theme/language.h"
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

struct SizeRow {
  std::string_view label, suffix, key;
  double min, max;
};
constexpr std::array<SizeRow, 3> kSizeRows = {{
    {"Height", " pt", "height", 1, 10000},
    {"Width", " pt", "width", 1, 10000},
    {"Rotation", "\xC2\xB0", "rotation", -360, 360},
}};

std::string size_text(float value, std::string_view suffix) {
  if (!std::isfinite(value)) return std::string(suffix);
  Json number = std::round(value * 100) / 100;
  if (double(number) == std::trunc(double(number))) number = int64_t(double(number));
  return number.dump() + std::string(suffix);
}

}  // namespace

std::string name_value_cell_text(const Json& value) {
  std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Counts characters, not bytes: continuation bytes never start one.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (chars == kNameValueChars) return text.substr(0, i);
    ++chars;
  }
  return text;
}

void names_grid(tk::Ui& ui, const Json& entries, uint32_t& selected) {
  const size_t count = entries.is_array() ? entries.size() : 0;
  tk::GridLayout(ui.make_id("names"), ui.style().spacing.item_spacing)
      .show(ui, 1 + std::max<size_t>(count, 1), [&](tk::GridLayout::Row& row, size_t i) {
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
          const bool has = entry.is_object() && entry.contains("value");
          cell.label(has ? name_value_cell_text(entry["value"]) : std::string());
        });
        row.cell([&](tk::Ui& cell) { cell.label(entry_text(entry, "refersTo")); });
        row.cell([&](tk::Ui& cell) { cell.label(entry_text(entry, "scope")); });
      });
}

void watch_grid(tk::Ui& ui, const Json& entries, engine::Engine& engine) {
  const size_t count = entries.is_array() ? entries.size() : 0;
  const PaintColor text = ui_palette(ui.ctx()).text;
  const std::string_view tip = tr(ui_language_or_english(ui.ctx()), "Delete Watch");
  std::optional<std::string> removed;
  tk::GridLayout(ui.make_id("watch_grid"), ui.style().spacing.item_spacing)
      .show(ui, 1 + count, [&](tk::GridLayout::Row& row, size_t i) {
        if (i == 0) {
          for (const char* header : {"Cell", "Value", "Formula", ""})
            row.cell([&](tk::Ui& cell) { cell.strong(header); });
          return;
        }
        const Json& entry = entries[i - 1];
        for (const char* key : {"cell", "value", "formula"})
          row.cell([&](tk::Ui& cell) { cell.label(entry_text(entry, key)); });
        row.cell([&](tk::Ui& cell) {
          if (small_button(cell, Icon::Close, text, tip, 20, 20).clicked) removed = entry_text(entry, "cell");
        });
      });
  // The pane lists the watches again on a later frame; a failure changes
  // nothing there, so it is not reported.
  if (removed) (void)engine::engine_execute_text(engine, "formulas.watchWindow", {{"remove", *removed}});
}

void shape_size_grid(tk::Ui& ui, const ShapeSize& shape, std::optional<Json>& params) {
  const desktop::Language lang = ui_language_or_english(ui.ctx());
  const std::array<float, 3> values = {shape.height, shape.width, shape.rotation};
  tk::GridLayout(ui.make_id("format_shape_size"), ui.style().spacing.item_spacing)
      .show(ui, kSizeRows.size(), [&](tk::GridLayout::Row& row, size_t i) {
        const SizeRow& r = kSizeRows[i];
        row.cell([&](tk::Ui& cell) { cell.label(tr(lang, r.label)); });
        row.cell([&](tk::Ui& cell) {
          const std::string shown = size_text(values[i], r.suffix);
          const tk::Id id = tk::Id::make("format_shape_size").with(r.key);
          std::optional<double> changed = tk::drag_number(cell, id, shown, values[i], 90, 1.0);
          if (!changed) return;
          Json value = std::isfinite(*changed) ? Json(std::clamp(*changed, r.min, r.max)) : Json(nullptr);
          params = Json{{"kind", "shape"}, {"id", shape.id}, {std::string(r.key), std::move(value)}};
        });
      });
}

}  // namespace ui
