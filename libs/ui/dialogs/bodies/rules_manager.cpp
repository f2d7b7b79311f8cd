/*
 * Lists the active sheet's conditional formatting rules, with buttons to move each one up or down
 * or delete it. The sheet's formats become JSON entries and those become labels, which stay in the
 * dialog's cache under document id, version and sheet index. Rows are drawn from the labels alone,
 * and a click sends the row's zero-based position to a command, whose effect shows once a new
 * version makes the cache stale.
 */
#include <nlohmann/json.hpp>

#include <memory>

#include "docjson/cf_rule_json.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "model/workbook.h"
#include "toolkit/scroll_area.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/dialog_view.h"
#include "ui/theme/palette.h"
#include "ui/widgets.h"

namespace ui {

namespace {

using Json = nlohmann::json;

// The rows as listed for one workbook version and sheet. Listing through the
// command would enter the journal on every frame, so the sheet is read
// directly and only when it changed.
struct RuleRows {
  uint64_t document = 0;
  uint64_t version = 0;
  size_t sheet = 0;
  std::vector<std::string> labels;
};

}  // namespace

// Entries keep the order of `cond_formats`, so an index here is also the rule's position on the
// sheet. With no workbook, or an active sheet out of range, the result is an empty array rather
// than null.
Json sheet_rule_list(const engine::Document* doc) {
  Json rules = Json::array();
  if (!doc || !doc->workbook) return rules;
  const model::Workbook& book = *doc->workbook;
  if (book.active_sheet >= book.sheets.size()) return rules;
  for (const model::CondFormat& format : book.sheets[book.active_sheet]->cond_formats)
    rules.push_back(docjson::cf_rule_entry_json(format));
  return rules;
}

std::string rule_row_label(const Json& entry, size_t position) {
  std::string kind;
  std::string ranges;
  if (entry.is_object()) {
    auto rule = entry.find("rule");
    // The kind is the first key of the rule object; nlohmann::json keeps keys sorted, so this is
    // the alphabetically first one.
    if (rule != entry.end() && rule->is_object() && !rule->empty()) kind = rule->begin().key();
    auto list = entry.find("ranges");
    if (list != entry.end() && list->is_array())
      for (const Json& range : *list) {
        if (!ranges.empty()) ranges += ',';
        ranges += range.is_string() ? range.get<std::string>() : range.dump();
      }
  }
  // Position 0 with ranges A1:A5 and C2 gives a label that starts with "1. " and ends with
  // "applies to A1:A5,C2".
  return std::to_string(position + 1) + ". " + kind + "  applies to " + ranges;
}

void rules_manager_row(tk::Ui& ui, const std::string& label, size_t position, const DialogView& view) {
  std::optional<const char*> change;
  ui.horizontal([&](tk::Ui& row) {
    row.label(label);
    PaintColor ink = ui_palette(row.ctx()).text;
    if (small_button(row, Icon::ArrowUp, ink, "Move Up", 20, 20).clicked) change = "moveUp";
    if (small_button(row, Icon::ArrowDown, ink, "Move Down", 20, 20).clicked) change = "moveDown";
    if (row.button("Delete").clicked) change = "delete";
  });
  // The pair becomes an object with one key: Move Down on the third row sends {"moveDown": 2}.
  if (change) view.commands.run("home.manageRules", Json{{*change, position}});
}

void rules_manager_dialog(tk::Ui& ui, Dialog& dialog, const DialogView& view) {
  const engine::Document* doc = engine::active_document_or_null(view.engine);
  uint64_t id = doc ? doc->id : 0, version = doc ? doc->version : 0;
  size_t sheet = doc && doc->workbook ? doc->workbook->active_sheet : 0;
  auto* rows = static_cast<RuleRows*>(dialog.cache.get());
  // The sheet index is compared as well, so that switching sheets rebuilds the labels even at an
  // unchanged version.
  if (!rows || rows->document != id || rows->version != version || rows->sheet != sheet) {
    auto fresh = std::make_shared<RuleRows>(RuleRows{id, version, sheet, {}});
    Json rules = sheet_rule_list(doc);
    fresh->labels.reserve(rules.size());
    for (size_t i = 0; i < rules.size(); ++i) fresh->labels.push_back(rule_row_label(rules[i], i));
    rows = fresh.get();
    dialog.cache = std::move(fresh);
  }
  if (rows->labels.empty()) {
    ui.label("There are no conditional formatting rules on this sheet.");
    return;
  }
  // The scroll area works out which rows are visible from one fixed height, so this must match
  // what a row takes up: at least the 20 of the small buttons, plus the spacing.
  float height = std::max(ui.style().spacing.interact_size.y, 20.0f) + ui.style().spacing.item_spacing.y;
  const std::vector<std::string>& labels = rows->labels;
  tk::ScrollArea::vertical().id_salt("rules").max_height(320).show_rows(
      ui, height, labels.size(), [&](tk::Ui& inner, size_t first, size_t last) {
        for (size_t i = first; i < last; ++i) rules_manager_row(inner, labels[i], i, view);
      });
}

}  // namespace ui
