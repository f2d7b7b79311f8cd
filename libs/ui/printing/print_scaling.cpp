/*
 * Offers the print scope and fit as two combo boxes and builds the arguments object for the print
 * commands. The boxes write picks straight into the Backstage, while print_args takes both values
 * from its caller and reads only the selection from the engine.
 */
#include "ui/printing/print_scaling.h"

#include <nlohmann/json.hpp>

#include "core/cell_ref.h"
#include "engine/document.h"
#include "toolkit/combo_box.h"
#include "ui/theme/language.h"

namespace ui {

nlohmann::json print_args(uint8_t scope, std::string_view fit, const engine::Engine& engine) {
  nlohmann::json args = {{"sheets", scope == 2 ? "all" : "active"}, {"fit", fit}};
  if (scope == 1) {
    const engine::Document* doc = engine::active_document_or_null(engine);
    // back() needs a non-empty list. With no document or no selection the "range" key is left out,
    // and the object equals that of scope 0.
    if (doc && !doc->selection.ranges.empty())
      args["range"] = core::range_ref_text(doc->selection.ranges.back());
  }
  return args;
}

bool page_setup_scaling(tk::Ui& ui, desktop::Language language, Backstage& backstage, std::string_view id) {
  bool changed = false;
  std::array<std::string_view, kPrintScopeLabels.size()> scopes;
  for (size_t i = 0; i < scopes.size(); ++i) scopes[i] = tr(language, kPrintScopeLabels[i]);
  // A stored scope of 3 or more shows the first entry and stays stored until a pick replaces it.
  const size_t scope = backstage.print_scope < scopes.size() ? backstage.print_scope : 0;
  if (auto picked = tk::combo_box(ui, ui.make_id(std::string(id) + "_scope"), scopes[scope], scopes, 220)) {
    backstage.print_scope = uint8_t(*picked);
    changed = true;
  }
  ui.add_space(8);
  std::array<std::string_view, kPrintFitLabels.size()> fits;
  size_t current = 0;
  for (size_t i = 0; i < fits.size(); ++i) {
    fits[i] = tr(language, kPrintFitLabels[i].key);
    if (kPrintFitLabels[i].fit == backstage.print_fit) current = i;
  }
  if (auto picked = tk::combo_box(ui, ui.make_id(std::string(id) + "_fit"), fits[current], fits, 220)) {
    backstage.print_fit = kPrintFitLabels[*picked].fit;
    changed = true;
  }
  return changed;
}

}  // namespace ui
