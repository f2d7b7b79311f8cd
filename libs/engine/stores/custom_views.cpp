/*
 * Reads saved views from the hidden store, builds a record of the current view, and keeps the
 * sheet indexes in saved records up to date. Records refer to sheets by position, so a change of
 * sheet order has to be followed by a renumbering with the old-to-new mapping. The store is
 * handled as one JSON object, read whole and written back whole.
 */
#include "engine/stores/custom_views.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/stores/hidden_store.h"

namespace engine {

nlohmann::json read_custom_views(const model::Workbook& workbook) {
  nlohmann::json store = read_hidden_store(*workbook.names, kCustomViewStoreKey);
  if (!store.is_object()) return nlohmann::json::object();
  return store;
}

std::optional<nlohmann::json> custom_view_record(const model::Workbook& workbook,
                                                 const std::string& selection) {
  const model::Sheet* sheet = model::sheet_at(workbook, workbook.active_sheet);
  if (!sheet) return std::nullopt;
  nlohmann::json record = nlohmann::json::object();
  if (sheet->freeze)
    record["freeze"] = nlohmann::json::array({sheet->freeze->first, sheet->freeze->second});
  else
    record["freeze"] = nullptr;
  record["selection"] = selection;
  record["sheet"] = workbook.active_sheet;
  record["zoom"] = sheet->zoom;
  return record;
}

void renumber_custom_view_sheets(model::Workbook& workbook, SheetRenumbering renumber) {
  const bool has_store =
      std::any_of(workbook.names->begin(), workbook.names->end(),
                  [](const model::DefinedName& n) { return n.name == kCustomViewStoreKey; });
  if (!has_store) return;
  nlohmann::json store = read_custom_views(workbook);
  bool changed = false;
  for (auto it = store.begin(); it != store.end();) {
    auto sheet = it->is_object() ? it->find("sheet") : it->end();
    // Records without a usable sheet index are kept as they are.
    if (!it->is_object() || sheet == it->end() || !sheet->is_number_unsigned()) {
      ++it;
      continue;
    }
    const std::optional<size_t> now = renumber(sheet->get<size_t>());
    if (!now) {
      // Erasing returns the next record, so the iterator must not be advanced again.
      it = store.erase(it);
      changed = true;
      continue;
    }
    if (*now != sheet->get<size_t>()) {
      *sheet = *now;
      changed = true;
    }
    ++it;
  }
  // Writing moves the defined name to the end of the list, so it is skipped when no index changed.
  if (changed) write_hidden_store(workbook, kCustomViewStoreKey, store);
}

}  // namespace engine
