#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "engine/document.h"
#include "engine/engine.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"
#include "toolkit/scroll_area.h"
#include "ui/command_routing.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/dialog_view.h"

namespace ui {

namespace {

struct PickListCache {
  uint64_t document = 0;
  uint64_t version = 0;
  std::vector<std::string> values;
};

std::string pick_text(const core::Value& value) {
  if (value.is_error()) return std::string(core::error_display_text(value.as_error()));
  core::CellResult<std::string> text = core::coerce_to_text(value);
  return text ? *text : std::string();
}

}  // namespace

std::vector<std::string> pick_list_values(const engine::Document* doc) {
  std::vector<std::string> values;
  if (!doc || !doc->workbook) return values;
  const model::Workbook& book = *doc->workbook;
  if (book.active_sheet >= book.sheets.size()) return values;
  const model::Sheet& sheet = *book.sheets[book.active_sheet];
  core::CellRef active = doc->selection.active;
  // A column can hold a million cells: numbers are told apart by their bits
  // before any is turned into text, and only distinct texts are sorted.
  std::unordered_set<uint64_t> numbers_seen;
  std::unordered_set<std::string> texts;
  for (uint32_t row = active.row; row-- > 0;) {
    const core::Value* value = model::value_ref_at(sheet, row, active.col);
    if (!value || value->is_empty()) break;
    if (value->is_number()) {
      double number = value->as_number();
      uint64_t bits = 0;
      std::memcpy(&bits, &number, sizeof bits);
      if (!numbers_seen.insert(bits).second) continue;
    }
    texts.insert(pick_text(*value));
  }
  values.assign(std::make_move_iterator(texts.begin()), std::make_move_iterator(texts.end()));
  std::sort(values.begin(), values.end());
  return values;
}

void pick_list_body(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& keep_open) {
  // Walking the column can pass a million cells: once at opening and again
  // only when the workbook changes, never every frame.
  const engine::Document* doc = engine::active_document_or_null(view.engine);
  uint64_t id = doc ? doc->id : 0, version = doc ? doc->version : 0;
  auto* cache = static_cast<PickListCache*>(dialog.cache.get());
  if (!cache || cache->document != id || cache->version != version) {
    auto fresh = std::make_shared<PickListCache>(PickListCache{id, version, pick_list_values(doc)});
    cache = fresh.get();
    dialog.cache = std::move(fresh);
  }
  const std::vector<std::string>& values = cache->values;
  if (values.empty()) return;
  float row = ui.style().spacing.interact_size.y + ui.style().spacing.item_spacing.y;
  std::optional<std::string> picked;
  tk::ScrollArea::vertical().id_salt("pick").max_height(320).show_rows(
      ui, row, values.size(), [&](tk::Ui& inner, size_t first, size_t last) {
        for (size_t i = first; i < last; ++i)
          if (inner.button(values[i]).clicked) picked = values[i];
      });
  if (picked) {
    view.commands.run("cell.set", nlohmann::json{{"input", *picked}});
    keep_open = false;
  }
}

}  // namespace ui
