/*
 * Replaces the references to one defined name throughout a workbook while leaving alone the uses
 * that mean something else. rename_defined_name_references works out, for each home sheet, whether
 * an unqualified use means the renamed name, and packs the answer into a NameRenamer.
 * tree_mentions_name is the cheap first test on a tree and rename_in_tree the actual change. Cells
 * and records go through the shared formula walk; defined names are handled afterwards in a loop
 * of their own, because their scope decides what they see.
 */
#include "structure/name_rename.h"

#include <string>
#include <vector>

#include "core/ascii.h"
#include "formula/parser.h"
#include "formula/printer.h"
#include "formula/rewrite.h"
#include "formula/walk.h"
#include "structure/formula_records.h"

namespace structure {
namespace {

using formula::Expr;

bool is_call_named(const formula::CallNode& call, std::string_view name) {
  return core::ascii_iequals(formula::normalize_function_name(call.name), name);
}

// Chooses the path in rename_in_tree: a tree without LET or LAMBDA binds no names and needs no
// scope tracking.
bool has_binding_form(const Expr& tree) {
  bool found = false;
  formula::walk_formula(tree, [&](const Expr& e) {
    if (const auto* call = e.get_if<formula::CallNode>())
      found = found || is_call_named(*call, "LET") || is_call_named(*call, "LAMBDA");
  });
  return found;
}

// The name a LET or LAMBDA argument declares: a plain name, or an optional
// LAMBDA parameter written in brackets.
std::optional<std::string_view> declared_name(const Expr& arg) {
  if (const auto* name = arg.get_if<formula::NameNode>()) {
    std::string_view text = name->name;
    while (!text.empty() && text.front() == '[') text.remove_prefix(1);
    while (!text.empty() && text.back() == ']') text.remove_suffix(1);
    return text;
  }
  // A bracketed parameter can also arrive as a structured reference. It counts as a declaration
  // only in its barest form: one column, with no table, no items and no end column.
  if (const auto* sref = arg.get_if<formula::StructRefNode>()) {
    const formula::StructRef& r = *sref->sref;
    if (r.table.empty() && r.items.empty() && r.first_col && !r.last_col)
      return std::string_view(*r.first_col);
  }
  return std::nullopt;
}

// Renames with the names bound around each node in view. Recursion follows
// the tree's depth, which the parser bounds.
class ScopedRename {
 public:
  // The renamer is held by reference and must outlive this object.
  explicit ScopedRename(const NameRenamer& renamer) : renamer_(renamer) {}

  bool changed() const { return changed_; }

  void visit(Expr& e) {
    switch (e.kind()) {
      case formula::ExprKind::Name: {
        auto& node = e.as<formula::NameNode>();
        // A bound name hides the defined name of the same text, so this test has to come before
        // the renamer is asked.
        if (is_bound(node.name)) return;
        if (std::optional<std::string> text = renamer_.renamed(node.name)) {
          node.name = std::move(*text);
          changed_ = true;
        }
        return;
      }
      case formula::ExprKind::Array:
        for (auto& row : e.as<formula::ArrayNode>().rows)
          for (Expr& item : row) visit(item);
        return;
      case formula::ExprKind::Unary:
        visit(*e.as<formula::UnaryNode>().operand);
        return;
      case formula::ExprKind::Binary:
        visit(*e.as<formula::BinaryNode>().left);
        visit(*e.as<formula::BinaryNode>().right);
        return;
      case formula::ExprKind::Paren:
        visit(*e.as<formula::ParenNode>().inner);
        return;
      case formula::ExprKind::CallExpr: {
        auto& call = e.as<formula::CallExprNode>();
        // A called expression such as LAMBDA(x,x+1)(x) drops its parameters when the callee has
        // been visited, so the x in the outer argument is a free use again.
        visit(*call.callee);
        for (Expr& arg : call.args) visit(arg);
        return;
      }
      case formula::ExprKind::Call:
        visit_call(e.as<formula::CallNode>());
        return;
      // The remaining node kinds are left as they are, without being descended into.
      default:
        return;
    }
  }

 private:
  bool is_bound(std::string_view name) const {
    for (std::string_view b : bound_)
      if (core::ascii_iequals(b, name)) return true;
    return false;
  }

  void visit_call(formula::CallNode& call) {
    // Names pushed below belong to this call alone; cutting the stack back to the mark on the way
    // out restores the enclosing scope.
    const size_t mark = bound_.size();
    std::vector<Expr>& args = call.args;
    // A well-formed LET has name and value pairs plus one calculation, hence an odd count of at
    // least 3. Another count falls through to the plain case, where every argument is visited and
    // nothing is bound.
    if (is_call_named(call, "LET") && args.size() >= 3 && args.size() % 2 == 1) {
      // Each value sees the names declared before it; the calculation sees all.
      for (size_t i = 0; i + 1 < args.size(); i += 2) {
        // The value is visited before its name is bound. Renaming x to y turns LET(x,x+1,x*2) into
        // LET(x,y+1,x*2): the first value still means the outer x, the calculation means the local
        // one.
        visit(args[i + 1]);
        if (std::optional<std::string_view> name = declared_name(args[i])) bound_.push_back(*name);
      }
      visit(args.back());
    } else if (is_call_named(call, "LAMBDA") && !args.empty()) {
      // Parameters are bound but never visited, so a declaration is not renamed; only the last
      // argument, the body, can hold uses.
      for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (std::optional<std::string_view> name = declared_name(args[i])) bound_.push_back(*name);
      }
      visit(args.back());
    } else {
      for (Expr& arg : args) visit(arg);
    }
    bound_.resize(mark);
  }

  const NameRenamer& renamer_;
  // The views point into the declaring argument nodes. They stay valid because those nodes are not
  // visited, and so not rewritten, while their names are bound.
  std::vector<std::string_view> bound_;
  bool changed_ = false;
};

}  // namespace

std::optional<std::string> NameRenamer::renamed(std::string_view node_text) const {
  const size_t bang = node_text.rfind('!');
  if (bang == std::string_view::npos) {
    if (home_sees_name && core::ascii_iequals(node_text, old_name)) return std::string(new_name);
    return std::nullopt;
  }
  // A workbook-level name has no owner sheet, so a qualified use is left alone in that case.
  if (owner_sheet.empty()) return std::nullopt;
  if (!core::ascii_iequals(node_text.substr(0, bang), owner_sheet) ||
      !core::ascii_iequals(node_text.substr(bang + 1), old_name))
    return std::nullopt;
  // The sheet part is kept as it was typed: with Rate on Sales renamed to Tax, "SALES!rate"
  // becomes "SALES!Tax".
  std::string out(node_text.substr(0, bang + 1));
  out += new_name;
  return out;
}

// Bindings are ignored here, so a tree whose uses are all bound still passes; rename_in_tree then
// returns none and the formula stays as it was.
bool tree_mentions_name(const Expr& tree, const NameRenamer& renamer) {
  bool found = false;
  formula::walk_formula(tree, [&](const Expr& e) {
    if (!found)
      if (const auto* name = e.get_if<formula::NameNode>()) found = renamer.renamed(name->name).has_value();
  });
  return found;
}

std::optional<Expr> rename_in_tree(Expr tree, const NameRenamer& renamer) {
  // The general rewriter visits nodes without knowing what is bound around them, so it serves only
  // trees free of binding forms; the others take the ScopedRename walk.
  if (!has_binding_form(tree)) {
    bool changed = false;
    Expr out = formula::rewrite_formula(std::move(tree), [&](Expr&& e) -> Expr {
      if (auto* name = e.get_if<formula::NameNode>()) {
        if (std::optional<std::string> text = renamer.renamed(name->name)) {
          name->name = std::move(*text);
          changed = true;
        }
      }
      return std::move(e);
    });
    if (!changed) return std::nullopt;
    return out;
  }
  ScopedRename walk(renamer);
  walk.visit(tree);
  if (!walk.changed()) return std::nullopt;
  return tree;
}

void rename_defined_name_references(model::Workbook& wb, std::string_view old_name,
                                    std::optional<size_t> old_scope, std::string_view new_name) {
  // Sheets whose own sheet-level name of the same text hides a workbook-level one.
  std::vector<bool> shadowing(wb.sheets.size(), false);
  // If the workbook and Sheet2 each have a Rate, renaming the workbook's one must skip the
  // unqualified uses on Sheet2, which mean its own Rate.
  if (!old_scope) {
    for (const model::DefinedName& entry : *wb.names) {
      if (entry.scope && *entry.scope < shadowing.size() && core::ascii_iequals(entry.name, old_name))
        shadowing[*entry.scope] = true;
    }
  }
  // Stays empty for a workbook-level name or a scope index past the last sheet, which turns off
  // matching of qualified uses.
  std::string owner;
  if (old_scope && *old_scope < wb.sheets.size()) owner = wb.sheets[*old_scope]->name;

  // No home means the formula of a workbook-level name: it sees a workbook-level name, but not a
  // sheet-level one unless the use is qualified.
  auto home_sees_name = [&](std::optional<size_t> home) {
    if (old_scope) return home == old_scope;
    return !home || *home >= shadowing.size() || !shadowing[*home];
  };
  auto renamer_for = [&](std::optional<size_t> home) {
    // The renamer holds only views, into the arguments and `owner`, so it must not outlive this
    // call.
    return NameRenamer{old_name, new_name, owner, home_sees_name(home)};
  };
  // Sheet names copied first: the walk writes sheet slots while it runs.
  std::vector<std::string> sheet_names;
  sheet_names.reserve(wb.sheets.size());
  for (const model::SheetSlot& slot : wb.sheets) sheet_names.push_back(slot->name);
  // The shared walk passes the sheet's name, not its index, so the index is looked up again here.
  auto home_index = [&](std::string_view home) -> std::optional<size_t> {
    if (home.empty()) return std::nullopt;
    for (size_t i = 0; i < sheet_names.size(); ++i)
      if (sheet_names[i] == home) return i;
    return std::nullopt;
  };

  // FunctionRef borrows its callables: they must outlive the walk.
  auto touches = [&](const Expr& tree, std::string_view home, structure::FormulaSite) {
    return tree_mentions_name(tree, renamer_for(home_index(home)));
  };
  auto rename = [&](Expr&& tree, std::string_view home, structure::FormulaSite) -> std::optional<Expr> {
    return rename_in_tree(std::move(tree), renamer_for(home_index(home)));
  };
  const structure::FormulaRewrite rewrite{touches, rename};
  // Only these two walks run, not rewrite_every_formula: that one would treat each defined name as
  // having no home, which is wrong for sheet-level names.
  structure::rewrite_cell_formulas(wb, rewrite);
  structure::rewrite_record_formulas(wb, rewrite);

  // Names know their own scope, which the shared walk does not pass on.
  const std::vector<model::DefinedName>& list = *wb.names;
  std::vector<std::pair<size_t, std::string>> updates;
  for (size_t i = 0; i < list.size(); ++i) {
    // The entry's scope serves as its home, so the formula of a name scoped to Sheet2 is read as a
    // formula on Sheet2 would be.
    const NameRenamer renamer = renamer_for(list[i].scope);
    auto parsed = formula::parse_formula_default(list[i].formula);
    if (!parsed || !tree_mentions_name(parsed.value(), renamer)) continue;
    if (std::optional<Expr> out = rename_in_tree(std::move(parsed).value(), renamer))
      updates.emplace_back(i, formula::print_formula_string(*out));
  }
  if (updates.empty()) return;
  std::vector<model::DefinedName>& names = wb.names.mut();
  // Only the formula texts change; the renamed entry's own name field is not written here.
  for (auto& [index, text] : updates) names[index].formula = std::move(text);
}

}  // namespace structure
