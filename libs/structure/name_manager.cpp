#include "structure/name_manager.h"

#include <nlohmann/json.hpp>

#include "calc/eval_formula.h"
#include "docjson/bounded_value_json.h"

namespace structure {

std::vector<nlohmann::json> name_manager_entries(const model::Workbook& wb) {
  std::vector<nlohmann::json> rows;
  for (const model::DefinedName& entry : *wb.names) {
    if (entry.hidden) continue;
    const bool local = entry.scope && *entry.scope < wb.sheets.size();
    const size_t sheet = local ? *entry.scope : wb.active_sheet;
    rows.push_back(
        {{"name", entry.name},
         {"refersTo", "=" + entry.formula},
         {"scope", local ? wb.sheets[*entry.scope]->name : std::string("Workbook")},
         {"value", docjson::bounded_value_json(calc::eval_formula_text(wb, sheet, 0, 0, entry.formula))},
         {"comment", entry.comment}});
  }
  return rows;
}

}  // namespace structure
