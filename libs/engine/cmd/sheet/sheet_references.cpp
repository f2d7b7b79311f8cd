/*
 * Carries a sheet's rename or deletion through the workbook's formulas. Each of the two entry
 * points wraps its change in a small type with a `touches` test and an `apply` step, and
 * rewrite_workbook hands both to the shared formula walk. A rename also updates what that walk
 * does not reach: the list of renames kept for the save and the PivotTable names held by charts.
 */
#include "engine/cmd/sheet/sheet_references.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/ascii.h"
#include "formula/rewrite.h"
#include "formula/walk.h"
#include "model/chart.h"
#include "model/sheet.h"
#include "pivot/reference_texts.h"
#include "structure/formula_records.h"

namespace engine {

namespace {

// The size test keeps the index in range, and the '!' must follow the name directly: for "Data",
// "data!Total" matches, while "Database!Total" fails at its fifth character.
bool names_sheet(std::string_view qualified, std::string_view sheet) {
  return qualified.size() > sheet.size() && qualified[sheet.size()] == '!' &&
         core::ascii_iequals(qualified.substr(0, sheet.size()), sheet);
}

// A cheap look before any copy: does the tree name the sheet at all? Rename
// also looks at names qualified by the sheet ("Data!Total").
bool mentions(const formula::Expr& tree, std::string_view sheet, bool qualified_names) {
  // The visitor cannot end the walk, so it returns early once this is set; otherwise a later node
  // that names another sheet would set it back to false.
  bool found = false;
  formula::walk_formula(tree, [&](const formula::Expr& node) {
    if (found) return;
    if (const auto* r = node.get_if<formula::RefNode>()) {
      const formula::SheetSpec& s = r->ref.sheet;
      if (s.kind == formula::SheetSpec::Kind::None) return;
      // Only the two ends of a 3-D range are compared, so Sheet1:Sheet3 does not mention Sheet2.
      found = core::ascii_iequals(s.first, sheet) ||
              (s.kind == formula::SheetSpec::Kind::Sheets && core::ascii_iequals(s.last, sheet));
    } else if (const auto* n = node.get_if<formula::NameNode>()) {
      found = qualified_names && names_sheet(n->name, sheet);
    }
  });
  return found;
}

// Holds views only, so both texts must outlive the rewrite.
struct RenameRewrite {
  std::string_view from;
  std::string_view to;

  bool touches(const formula::Expr& tree) const { return mentions(tree, from, true); }
  formula::Expr apply(formula::Expr tree) const {
    return formula::rename_sheet_references(std::move(tree), from, to);
  }
};

// Edit supplies touches(tree) and apply(tree). The rewrite always returns a tree, so touches alone
// decides which formulas are left out.
template <typename Edit>
void rewrite_workbook(model::Workbook& wb, const Edit& edit) {
  auto touches = [&](const formula::Expr& tree, std::string_view, structure::FormulaSite) {
    return edit.touches(tree);
  };
  auto rewrite = [&](formula::Expr&& tree, std::string_view,
                     structure::FormulaSite) -> std::optional<formula::Expr> {
    return edit.apply(std::move(tree));
  };
  rewrite_every_formula(wb, structure::FormulaRewrite{touches, rewrite});
}

}  // namespace

void rename_sheet_everywhere(model::Workbook& wb, std::string_view old_name, std::string_view new_name) {
  const std::string from(old_name);  // the caller's text may be the sheet's own name
  rewrite_workbook(wb, RenameRewrite{from, new_name});
  // The kept charts and caches read from a file follow at the save.
  if (wb.passthrough || std::any_of(wb.sheets.begin(), wb.sheets.end(),
                                    [](const model::SheetSlot& s) { return s->passthrough != nullptr; }))
    wb.kept_sheet_renames.push_back({from, std::string(new_name)});
  // PivotCharts name their PivotTable as Sheet!Name, which no formula holds.
  for (model::SheetSlot& slot : wb.sheets) {
    // Gives the chart's new PivotTable text, or nullopt when it has none, its text does not split
    // or it names another sheet. The part after the sheet name is kept.
    auto renamed = [&](const model::Chart& chart) -> std::optional<std::string> {
      if (!chart.pivot) return std::nullopt;
      const auto split = pivot::split_sheet_reference(*chart.pivot);
      if (!split || !core::ascii_iequals(split->first, from)) return std::nullopt;
      return pivot::qualified_range_text(new_name, split->second);
    };
    // Looks through the read-only slot first, so that make_sheet_mut is called only for sheets
    // with a chart to change.
    if (std::none_of(slot->charts.begin(), slot->charts.end(),
                     [&](const model::Chart& c) { return renamed(c).has_value(); }))
      continue;
    for (model::Chart& chart : model::make_sheet_mut(slot).charts)
      if (std::optional<std::string> next = renamed(chart)) chart.pivot = std::move(*next);
  }
}

void delete_sheet_everywhere(model::Workbook& wb, std::string_view deleted_name,
                             std::span<const std::string> names_before) {
  struct DeleteRewrite {
    std::string_view deleted;
    std::span<const std::string> names;
    // Names qualified by the sheet do not count here, unlike in a rename.
    bool touches(const formula::Expr& tree) const { return mentions(tree, deleted, false); }
    formula::Expr apply(formula::Expr tree) const {
      // The earlier order finds the neighbour: with A, B, C and A deleted, A:C becomes B:C.
      return formula::delete_sheet_references(std::move(tree), deleted, names);
    }
  };
  const std::string deleted(deleted_name);
  rewrite_workbook(wb, DeleteRewrite{deleted, names_before});
}

}  // namespace engine
