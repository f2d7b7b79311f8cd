#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "engine/document.h"
#include "engine/engine.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"
#include "numfmt/formula_display.h"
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

namespace {

// Calls `visit` with each value above the active cell, up to the first empty one.
template <typename Visit>
void for_each_value_above(const engine::Document* doc, Visit&& visit) {
  if (!doc || !doc->workbook) return;
  const model::Workbook& book = *doc->workbook;
  if (book.active_sheet >= book.sheets.size()) return;
  const model::Sheet& sheet = *book.sheets[book.active_sheet];
  const core::CellRef active = doc->selection.active;
  for (uint32_t row = active.row; row-- > 0;) {
    const core::Value* value = model::value_ref_at(sheet, row, active.col);
    if (!value || value->is_empty()) break;
    visit(*value);
  }
}

}  // namespace

std::vector<std::string> pick_list_values(const engine::Document* doc) {
  // A column can hold a million cells: numbers are told apart by their bits
  // before any is turned into text, and only distinct texts are sorted.
  std::unordered_set<uint64_t> numbers_seen;
  std::unordered_set<std::string> texts;
  for_each_value_above(doc, [&](const core::Value& value) {
    if (value.is_number()) {
      double number = value.as_number();
      uint64_t bits = 0;
      std::memcpy(&bits, &number, sizeof bits);
      if (!numbers_seen.insert(bits).second) return;
    }
    texts.insert(pick_text(value));
  });
  std::vector<std::string> values(std::make_move_iterator(texts.begin()),
                                  std::make_move_iterator(texts.end()));
  std::sort(values.begin(), values.end());
  return values;
}

std::string pick_list_entry(const engine::Document* doc, const std::string& picked) {
  // A text picked from text cells stays text ("007" keeps its zeros); one
  // that a number, a boolean or an error above also shows is read as typed.
  bool from_text = false, from_other = false;
  for_each_value_above(doc, [&](const core::Value& value) {
    if (from_other || pick_text(value) != picked) return;
    (value.is_text() ? from_text : from_other) = true;
  });
  if (!from_text || from_other) return picked;
  const model::Workbook& book = *doc->workbook;
  const core::CellRef active = doc->selection.active;
  return numfmt::text_as_entry(picked, book, *book.sheets[book.active_sheet], active.row, active.col,
                               core::default_locale());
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
    view.commands.run("cell.set", nlohmann::json{{"input", pick_list_entry(doc, *picked)}});
    keep_open = false;
  }
}

}  // namespace ui
