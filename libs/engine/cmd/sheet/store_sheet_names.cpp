/*
 * Renames sheets inside the watch list and the scenario list by decoding each store, changing the
 * sheet names in it and encoding it again. rename_sheet_in_stores turns an old and a new name into
 * a SheetRenaming callback and runs both rewriters with it on the same list of names. A store's
 * formula is replaced only when one of its entries changed.
 */
#include "engine/cmd/sheet/store_sheet_names.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/ascii.h"
#include "engine/params.h"
#include "formula/printer.h"
#include "model/list_pruning.h"
#include "whatif/scenario_store.h"

namespace engine {
namespace {

// The text of a formula that is one string literal; none for anything else.
std::optional<std::string> single_literal_text(std::string_view formula) {
  if (formula.size() < 2 || formula.front() != '"' || formula.back() != '"') return std::nullopt;
  const std::string_view inner = formula.substr(1, formula.size() - 2);
  std::string text;
  text.reserve(inner.size());
  // A doubled quote stands for one quote: from a""b the loop takes a and the first quote, skips
  // the second and takes b.
  for (size_t i = 0; i < inner.size(); ++i) {
    text.push_back(inner[i]);
    if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"') ++i;
  }
  return text;
}

std::string single_literal(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    out.push_back(c);
    if (c == '"') out.push_back('"');
  }
  out.push_back('"');
  return out;
}

}  // namespace

bool rename_sheets_in_watch_store(std::vector<model::DefinedName>& names, const SheetRenaming& renaming) {
  for (model::DefinedName& name : names) {
    if (name.name != model::kWatchStoreName) continue;
    std::optional<std::string> text = single_literal_text(name.formula);
    if (!text) return false;
    // Exceptions are turned off, so malformed text gives a discarded value, which the array test
    // below rejects.
    nlohmann::json list = nlohmann::json::parse(*text, nullptr, false);
    if (!list.is_array()) return false;
    bool changed = false;
    for (nlohmann::json& entry : list) {
      if (!entry.is_string()) continue;
      const SheetPrefixSplit split = split_sheet_prefix(entry.get_ref<const std::string&>());
      if (!split.sheet) continue;
      std::optional<std::string> renamed = renaming(*split.sheet);
      if (!renamed) continue;
      // The right-hand side is built in full before the assignment, so the old entry's text can
      // still be read for its reference part.
      entry = formula::quote_sheet_name(*renamed) + "!" + std::string(split.reference);
      changed = true;
    }
    if (changed)
      name.formula = single_literal(list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    return changed;  // only the first store is ever read
  }
  return false;
}

bool rename_sheets_in_scenario_store(std::vector<model::DefinedName>& names, const SheetRenaming& renaming) {
  auto found = std::find_if(names.begin(), names.end(), [](const model::DefinedName& n) {
    return !n.scope && core::ascii_iequals(n.name, model::kScenariosStoreName);
  });
  if (found == names.end()) return false;
  whatif::ScenarioStore store = whatif::read_scenario_store(names);
  if (store.damaged) return false;  // kept byte for byte until it can be read
  bool changed = false;
  for (whatif::Scenario& scenario : store.scenarios) {
    if (std::optional<std::string> renamed = renaming(scenario.sheet)) {
      scenario.sheet = std::move(*renamed);
      changed = true;
    }
  }
  // Rewritten in place: the store keeps its position among the names.
  if (changed) found->formula = whatif::encode_scenario_store(store.scenarios);
  return changed;
}

void rename_sheet_in_stores(model::Workbook& wb, std::string_view old_name, std::string_view new_name) {
  const std::string from(old_name), to(new_name);
  const SheetRenaming renaming = [&](std::string_view sheet) -> std::optional<std::string> {
    if (!core::ascii_iequals(sheet, from)) return std::nullopt;
    return to;
  };
  bool touches = false;
  for (const model::DefinedName& name : *wb.names) {
    // These tests mirror the ones in the two rewriters: exact name in any scope for the watch
    // list, case-folded and unscoped for the scenarios. Keep them in step, since a store missed
    // here is not rewritten.
    touches |= name.name == model::kWatchStoreName ||
               (!name.scope && core::ascii_iequals(name.name, model::kScenariosStoreName));
  }
  if (!touches) return;
  std::vector<model::DefinedName>& names = wb.names.mut();
  rename_sheets_in_watch_store(names, renaming);
  rename_sheets_in_scenario_store(names, renaming);
}

}  // namespace engine
