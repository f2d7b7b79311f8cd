#include "engine/cmd/sheet/sheet_references.h"

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/ascii.h"
#include "formula/parser.h"
#include "formula/printer.h"
#include "formula/rewrite.h"
#include "formula/walk.h"
#include "model/cell_walk.h"
#include "model/formula_tree.h"

namespace engine {

namespace {

// One sheet-list edit: the sheet it concerns and the tree rewrite it applies.
struct SheetEdit {
  std::string_view sheet;
  // Rename also rewrites names qualified by the sheet ("Data!Total").
  bool qualified_names = false;
  formula::FunctionRef<formula::Expr(formula::Expr)> rewrite;
};

bool names_sheet(std::string_view qualified, std::string_view sheet) {
  return qualified.size() > sheet.size() && qualified[sheet.size()] == '!' &&
         core::ascii_iequals(qualified.substr(0, sheet.size()), sheet);
}

// A cheap look before any copy: does the tree name the sheet at all?
bool mentions(const formula::Expr& tree, const SheetEdit& edit) {
  bool found = false;
  formula::walk_formula(tree, [&](const formula::Expr& node) {
    if (found) return;
    if (const auto* r = node.get_if<formula::RefNode>()) {
      const formula::SheetSpec& s = r->ref.sheet;
      if (s.kind == formula::SheetSpec::Kind::None) return;
      found = core::ascii_iequals(s.first, edit.sheet) ||
              (s.kind == formula::SheetSpec::Kind::Sheets && core::ascii_iequals(s.last, edit.sheet));
    } else if (const auto* n = node.get_if<formula::NameNode>()) {
      found = edit.qualified_names && names_sheet(n->name, edit.sheet);
    }
  });
  return found;
}

// The rewritten tree, or none when the rewrite leaves it as it was.
std::optional<formula::Expr> rewritten_tree(const formula::Expr& tree, const SheetEdit& edit) {
  if (!mentions(tree, edit)) return std::nullopt;
  formula::Expr out = edit.rewrite(formula::Expr(tree));
  if (out == tree) return std::nullopt;
  return out;
}

std::optional<std::string> rewritten_text(std::string_view text, const SheetEdit& edit) {
  if (text.empty()) return std::nullopt;
  formula::ParseResult<formula::Expr> parsed = formula::parse_formula_default(text);
  if (!parsed) return std::nullopt;
  std::optional<formula::Expr> out = rewritten_tree(*parsed, edit);
  if (!out) return std::nullopt;
  std::string printed = text.front() == '=' ? "=" : "";
  formula::print_formula(printed, *out);
  return printed;
}

template <typename Str, typename Fn>
void visit_optional(std::optional<Str>& text, Fn& fn) {
  if (text) fn(*text);
}
template <typename Str, typename Fn>
void visit_optional(const std::optional<Str>& text, Fn& fn) {
  if (text) fn(*text);
}

template <typename Kind, typename Fn>
void visit_threshold(Kind& kind, Fn& fn) {
  if (auto* f = std::get_if<model::CfValueKind::Formula>(&kind.form)) fn(f->text);
}

// Calls fn on every formula text the sheet's records hold (cells excepted),
// as const or mutable strings following the constness of `sheet`.
template <typename SheetT, typename Fn>
void visit_record_texts(SheetT& sheet, Fn&& fn) {
  for (auto& cf : sheet.cond_formats) {
    std::visit(
        [&](auto& rule) {
          using Rule = std::decay_t<decltype(rule)>;
          if constexpr (std::is_same_v<Rule, model::CfRule::CellIs>) {
            fn(rule.a);
            visit_optional(rule.b, fn);
          } else if constexpr (std::is_same_v<Rule, model::CfRule::Expression>) {
            fn(rule.formula);
          } else if constexpr (std::is_same_v<Rule, model::CfRule::ColorScale>) {
            for (auto& stop : rule.stops) visit_threshold(stop.first, fn);
          } else if constexpr (std::is_same_v<Rule, model::CfRule::DataBar>) {
            visit_threshold(rule.min, fn);
            visit_threshold(rule.max, fn);
          } else if constexpr (std::is_same_v<Rule, model::CfRule::IconSet>) {
            for (auto& t : rule.thresholds) visit_threshold(t, fn);
          }
        },
        cf.rule.form);
  }
  for (auto& v : sheet.validations) {
    fn(v.f1);
    visit_optional(v.f2, fn);
  }
  for (auto& chart : sheet.charts) {
    for (auto& series : chart.series) {
      visit_optional(series.name, fn);
      visit_optional(series.categories, fn);
      fn(series.values);
      visit_optional(series.bubble_sizes, fn);
    }
    visit_optional(chart.source, fn);
  }
  for (auto& spark : sheet.sparklines) fn(spark.source);
  for (auto& pivot : sheet.pivots) fn(pivot.source);
  for (auto& [cell, link] : sheet.hyperlinks) {
    if (!link.external) fn(link.target);
  }
  for (auto& table : sheet.tables) {
    for (auto& column : table.columns) visit_optional(column.formula, fn);
  }
}

void rewrite_records(model::SheetSlot& slot, const SheetEdit& edit) {
  bool any = false;
  visit_record_texts(std::as_const(*slot),
                     [&](const std::string& text) { any = any || rewritten_text(text, edit).has_value(); });
  if (!any) return;
  visit_record_texts(model::make_sheet_mut(slot), [&](std::string& text) {
    if (std::optional<std::string> next = rewritten_text(text, edit)) text = std::move(*next);
  });
}

void rewrite_cells(model::SheetSlot& slot, const SheetEdit& edit) {
  struct Rewritten {
    uint32_t row;
    uint32_t col;
    model::FormulaPtr formula;
  };
  std::vector<Rewritten> rewritten;
  for (const model::CellEntry& e : model::cells_in_range(slot->cells, core::range_full_sheet())) {
    const model::Formula* f = e.cell.formula();
    if (!f) continue;
    std::shared_ptr<const formula::Expr> tree = model::formula_ast(*f);
    if (!tree) continue;
    std::optional<formula::Expr> out = rewritten_tree(*tree, edit);
    if (!out) continue;
    model::Formula next = model::formula_from_ast(std::move(*out));
    next.array = f->array;  // an array formula keeps its area
    rewritten.push_back({e.row, e.col, std::make_shared<const model::Formula>(std::move(next))});
  }
  if (rewritten.empty()) return;
  model::Sheet& sheet = model::make_sheet_mut(slot);
  for (Rewritten& r : rewritten)
    if (model::CellMut cell = model::cell_mut(sheet.cells, r.row, r.col))
      cell.set_formula(std::move(r.formula));
}

void rewrite_names(model::Workbook& wb, const SheetEdit& edit) {
  std::vector<std::pair<size_t, std::string>> changes;
  const std::vector<model::DefinedName>& names = *wb.names;
  for (size_t i = 0; i < names.size(); ++i)
    if (std::optional<std::string> next = rewritten_text(names[i].formula, edit))
      changes.emplace_back(i, std::move(*next));
  if (changes.empty()) return;
  std::vector<model::DefinedName>& writable = wb.names.mut();
  for (auto& [i, text] : changes) writable[i].formula = std::move(text);
}

void rewrite_workbook(model::Workbook& wb, const SheetEdit& edit) {
  for (model::SheetSlot& slot : wb.sheets) {
    rewrite_cells(slot, edit);
    rewrite_records(slot, edit);
  }
  rewrite_names(wb, edit);
}

}  // namespace

void rename_sheet_everywhere(model::Workbook& wb, std::string_view old_name, std::string_view new_name) {
  const std::string from(old_name);  // the sheet's own name may be what changes under us
  auto rewrite = [&](formula::Expr tree) {
    return formula::rename_sheet_references(std::move(tree), from, new_name);
  };
  rewrite_workbook(wb, SheetEdit{from, true, rewrite});
}

void delete_sheet_everywhere(model::Workbook& wb, std::string_view deleted_name,
                             std::span<const std::string> names_before) {
  const std::string deleted(deleted_name);
  auto rewrite = [&](formula::Expr tree) {
    return formula::delete_sheet_references(std::move(tree), deleted, names_before);
  };
  rewrite_workbook(wb, SheetEdit{deleted, false, rewrite});
}

std::string rename_sheet_in_formula(std::string_view old_name, std::string_view new_name,
                                    std::string_view text) {
  auto rewrite = [&](formula::Expr tree) {
    return formula::rename_sheet_references(std::move(tree), old_name, new_name);
  };
  std::optional<std::string> next = rewritten_text(text, SheetEdit{old_name, true, rewrite});
  return next ? std::move(*next) : std::string(text);
}

}  // namespace engine
