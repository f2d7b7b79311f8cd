/*
 * Turns the stored scope and fit into command arguments, and edits both through two combo boxes
 * that report a pick through one shared flag.
 */
#include "ui/print_dialog/print_scaling.h"

#include <nlohmann/json.hpp>

#include "core/cell_ref.h"
#include "engine/document.h"
#include "toolkit/combo_box.h"
#include "ui/backstage/backstage_lists.h"
#include "ui/theme/language.h"

namespace ui {

nlohmann::json print_args(uint8_t scope, std::string_view fit, const engine::Engine& engine) {
  nlohmann::json args = {{"sheets", scope == 2 ? "all" : "active"}, {"fit", fit}};
  // Without a document or a selected range the key is left out, and the arguments then equal those
  // of scope 0.
  if (scope == 1) {
    const engine::Document* doc = engine::active_document_or_null(engine);
    if (doc && !doc->selection.ranges.empty())
      args["range"] = core::range_ref_text(doc->selection.ranges.back());
  }
  return args;
}

bool page_setup_scaling(tk::Ui& ui, desktop::Language language, Backstage& backstage, std::string_view id) {
  bool changed = false;
  // A stored scope beyond the labels is shown as the first one; the stored value itself stays as
  // it is until an entry is picked.
  const size_t scope = backstage.print_scope < kPrintScopeLabels.size() ? backstage.print_scope : 0;
  tk::combo_box(ui, ui.make_id(std::string(id) + "_scope"), tr(language, kPrintScopeLabels[scope]), 220,
                [&](tk::Ui& list) { print_scope_list(list, language, backstage.print_scope, changed); });
  ui.add_space(8);
  std::string_view fit = text_choice_label(kPrintFitChoices, backstage.print_fit);
  // A stored fit that matches no choice gets the first label, for display only.
  if (fit.empty()) fit = kPrintFitChoices[0].label;
  tk::combo_box(ui, ui.make_id(std::string(id) + "_fit"), tr(language, fit), 220,
                [&](tk::Ui& list) { print_fit_list(list, backstage.print_fit, language, changed); });
  return changed;
}

}  // namespace ui
