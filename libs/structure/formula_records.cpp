/*
 * Walks the formulas of a workbook, passes each parsed tree through the two callbacks of a
 * FormulaRewrite and stores what comes back. Cells work on their stored trees, while defined names
 * and the other records hold text that is parsed, rewritten and printed again by
 * rewrite_formula_record_text. Each walk first collects its results from the const workbook and
 * asks for a writable sheet or name list only when something changed. The record walk runs the
 * same visitor twice, once to read and once to write, and pairs the results by visiting order.
 */
#include "structure/formula_records.h"

#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "formula/parser.h"
#include "formula/printer.h"
#include "model/cell_walk.h"
#include "model/chart.h"
#include "model/comments.h"
#include "model/formula_tree.h"
#include "model/pivot.h"
#include "model/rules.h"
#include "model/table.h"

namespace structure {

namespace {

constexpr core::RangeRef kWholeSheet{{0, 0}, {core::kLastRow, core::kLastCol}};

// A pending change to one cell, held back until the cursor over the const sheet has finished.
struct CellWrite {
  uint32_t row;
  uint32_t col;
  model::FormulaPtr formula;
};

// The rewritten formula, or null when the rewrite leaves it as it is.
model::FormulaPtr rewritten_formula(const model::Formula& f, std::string_view home,
                                    const FormulaRewrite& rw) {
  std::shared_ptr<const formula::Expr> tree = model::formula_ast(f);
  if (!tree || !rw.touches(*tree, home, FormulaSite::Cell)) return nullptr;
  // The stored tree is shared and const, so the rewrite consumes a copy of it; `touches` has
  // already ruled out the trees for which that copy would be wasted.
  std::optional<formula::Expr> out = rw.rewrite(formula::Expr(*tree), home, FormulaSite::Cell);
  if (!out) return nullptr;
  model::Formula next = model::formula_from_ast(std::move(*out));
  // A rewrite can return a tree that reads the same as before; dropping it here spares the sheet a
  // needless write.
  if (next.text() == f.text()) return nullptr;
  // The new formula is built from the tree alone, so the array setting has to be carried over or
  // it would be lost.
  next.set_array(f.array());
  return model::make_formula(std::move(next));
}

size_t rewrite_sheet_cells(model::SheetSlot& slot, const FormulaRewrite& rw) {
  const model::Sheet& sheet = *slot;
  std::vector<CellWrite> writes;
  // Cells filled from one formula share it: rewrite it once for the run.
  const model::Formula* last_seen = nullptr;
  model::FormulaPtr last_result;
  for (model::CellCursor cursor(sheet.cells, kWholeSheet); !cursor.done(); cursor.advance()) {
    const model::CellView cell = cursor.cell();
    const model::Formula* f = cell.formula();
    if (!f) continue;
    // Comparing addresses is enough, because nothing is written during the loop and the formula
    // objects stay where they are. A null result is remembered too, so a run that needs no change
    // is not tried again for each of its cells.
    if (f != last_seen) {
      last_seen = f;
      last_result = rewritten_formula(*f, sheet.name, rw);
    }
    // The pointer is copied, not moved: the next cell of the run needs it as well.
    if (last_result) writes.push_back({cursor.row(), cursor.col(), last_result});
  }
  if (writes.empty()) return 0;
  model::Sheet& mut = model::make_sheet_mut(slot);
  for (CellWrite& w : writes) {
    if (model::CellMut c = model::cell_mut(mut.cells, w.row, w.col)) c.set_formula(std::move(w.formula));
  }
  return writes.size();
}

// Calls f(text, site) for every formula text a sheet's records hold; works on
// a const sheet (to look) and on a private one (to write).
template <typename SheetT, typename F>
void for_each_record_text(SheetT& sheet, F&& f) {
  // The order of the calls and the conditions around them must not depend on the text being
  // visited. rewrite_record_formulas matches its reading and writing passes by position, and a
  // condition that changed once a text was written would shift the later texts into the wrong
  // records.
  for (auto& chart : sheet.charts) {
    for (auto& series : chart.series) {
      f(series.values, FormulaSite::ChartSeries);
      if (series.categories) f(*series.categories, FormulaSite::ChartSeries);
      if (series.name) f(*series.name, FormulaSite::ChartSeries);
      if (series.bubble_sizes) f(*series.bubble_sizes, FormulaSite::ChartSeries);
    }
    if (chart.source) f(*chart.source, FormulaSite::ChartSource);
  }
  for (auto& sparkline : sheet.sparklines) f(sparkline.source, FormulaSite::SparklineSource);
  auto threshold = [&](auto& kind) {
    if (auto* formula = std::get_if<model::CfValueKind::Formula>(&kind.form))
      f(formula->text, FormulaSite::CondFormat);
  };
  for (auto& cf : sheet.cond_formats) {
    std::visit(
        [&](auto& rule) {
          using Rule = std::decay_t<decltype(rule)>;
          // Rule types without a branch are passed over without a compile error, so a new rule
          // type that holds formulas needs its own branch here.
          if constexpr (std::is_same_v<Rule, model::CfRule::CellIs>) {
            f(rule.a, FormulaSite::CondFormat);
            if (rule.b) f(*rule.b, FormulaSite::CondFormat);
          } else if constexpr (std::is_same_v<Rule, model::CfRule::Expression>) {
            f(rule.formula, FormulaSite::CondFormat);
          } else if constexpr (std::is_same_v<Rule, model::CfRule::ColorScale>) {
            for (auto& stop : rule.stops) threshold(stop.first);
          } else if constexpr (std::is_same_v<Rule, model::CfRule::DataBar>) {
            threshold(rule.min);
            threshold(rule.max);
          } else if constexpr (std::is_same_v<Rule, model::CfRule::IconSet>) {
            for (auto& t : rule.thresholds) threshold(t);
          }
        },
        cf.rule.form);
  }
  for (auto& validation : sheet.validations) {
    // A validation of kind Any is skipped whatever its f1 and f2 contain.
    if (validation.kind == model::ValidationKind::Any) continue;
    f(validation.f1, FormulaSite::Validation);
    if (validation.f2) f(*validation.f2, FormulaSite::Validation);
  }
  for (auto& table : sheet.tables) {
    for (auto& column : table.columns) {
      if (column.formula) f(*column.formula, FormulaSite::TableColumn);
      // The totals label counts as a formula only under Custom; under another totals function it
      // stays as it is, even if its words would parse as a name.
      if (column.totals == model::TotalsFunction::Custom && column.totals_label)
        f(*column.totals_label, FormulaSite::TableColumn);
    }
  }
  for (auto& pivot : sheet.pivots) f(pivot.source, FormulaSite::PivotSource);
  for (auto& [cell, link] : sheet.hyperlinks) {
    if (!link.external) f(link.target, FormulaSite::HyperlinkLocation);
  }
}

}  // namespace

std::optional<std::string> rewrite_formula_record_text(std::string_view text, std::string_view home,
                                                       FormulaSite site, const FormulaRewrite& rw) {
  // None stands for every way of leaving the text alone: empty, not parsed, not touched, declined
  // by the rewrite, or printed just as it was.
  if (text.empty()) return std::nullopt;
  auto parsed = formula::parse_formula_default(text);
  if (!parsed || !rw.touches(parsed.value(), home, site)) return std::nullopt;
  std::optional<formula::Expr> out = rw.rewrite(std::move(parsed).value(), home, site);
  if (!out) return std::nullopt;
  // The sign is taken from the old text, not from the tree: with Old renamed to New, "=Old"
  // becomes "=New" and "Old" becomes "New".
  std::string printed = text.front() == '=' ? "=" : "";
  formula::print_formula(printed, *out);
  if (printed == text) return std::nullopt;
  return printed;
}

size_t rewrite_cell_formulas(model::Workbook& wb, const FormulaRewrite& rw) {
  size_t written = 0;
  for (model::SheetSlot& slot : wb.sheets) written += rewrite_sheet_cells(slot, rw);
  return written;
}

void rewrite_defined_names(model::Workbook& wb, const FormulaRewrite& rw) {
  // List positions are stored with the new texts, so they can be applied to whatever vector mut()
  // returns.
  std::vector<std::pair<size_t, std::string>> changes;
  const std::vector<model::DefinedName>& names = *wb.names;
  for (size_t i = 0; i < names.size(); ++i) {
    if (auto text = rewrite_formula_record_text(names[i].formula, {}, FormulaSite::DefinedName, rw))
      changes.emplace_back(i, std::move(*text));
  }
  if (changes.empty()) return;
  std::vector<model::DefinedName>& mut = wb.names.mut();
  for (auto& [i, text] : changes) mut[i].formula = std::move(text);
}

void rewrite_record_formulas(model::Workbook& wb, const FormulaRewrite& rw) {
  for (model::SheetSlot& slot : wb.sheets) {
    const model::Sheet& sheet = *slot;
    const std::string_view home = sheet.name;
    // Every visited text gets an entry, changed or not, so that the n-th entry belongs to the n-th
    // visit. With texts a, b, c and only b rewritten to x, it holds a, x, c.
    std::vector<std::string> next;  // the new texts, in visiting order
    bool any = false;
    for_each_record_text(sheet, [&](const std::string& text, FormulaSite site) {
      std::optional<std::string> out = rewrite_formula_record_text(text, home, site, rw);
      any = any || out.has_value();
      next.push_back(out ? std::move(*out) : text);
    });
    // Without a change the collected copies are dropped and the sheet is never requested for
    // writing. `sheet` and `home` refer to the slot as it was before make_sheet_mut and are not
    // used after it.
    if (!any) continue;
    model::Sheet& mut = model::make_sheet_mut(slot);
    size_t i = 0;
    for_each_record_text(mut, [&](std::string& text, FormulaSite) { text = std::move(next[i++]); });
  }
}

void rewrite_every_formula(model::Workbook& wb, const FormulaRewrite& rw) {
  rewrite_cell_formulas(wb, rw);
  rewrite_defined_names(wb, rw);
  rewrite_record_formulas(wb, rw);
}

}  // namespace structure
