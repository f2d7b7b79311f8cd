// Implicit intersection of formulas stored without the dynamic-array mark.

#include "xlsx/implicit_intersection.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "formula/parser.h"
#include "formula/rewrite.h"
#include "formula/walk.h"
#include "functions/registry.h"
#include "model/cell_walk.h"
#include "model/formula_tree.h"
#include "model/sheet_cells.h"
#include "model/table.h"
#include "model/workbook.h"
#include "xlsx/array_formula.h"
#include "xlsx/dynamic_marks.h"

namespace xlsx {

using formula::Expr;
using formula::ExprKind;
using formula::UnaryOp;

namespace {

void intersect(Expr& e) {
  Expr operand = std::move(e);
  e = Expr::unary(UnaryOp::ImplicitIntersection, std::move(operand));
}

// Forms that read a reference argument as a reference, whatever its size.
bool reads_reference(std::string_view function, size_t k) {
  if (function == "CELL") return k == 1;
  return k == 0 && (function == "ISFORMULA" || function == "FORMULATEXT" || function == "SHEET" ||
                    function == "SHEETS");
}

// Whether the evaluator hands argument k over whole, so that a range there
// was never intersected. The conditional forms lift their arguments
// themselves, whatever their function row says.
bool evaluator_takes_whole(std::string_view function, size_t k) {
  if (reads_reference(function, k)) return true;
  if (is_conditional_function(function)) return false;
  const functions::FunctionSpec* spec = functions::find_function(function);
  return spec != nullptr && functions::arg_kind(*spec, k) == functions::kArgWhole;
}

// Functions of legacy workbooks whose array value is computed, never a range.
bool makes_array(std::string_view function) {
  for (std::string_view name :
       {"FREQUENCY", "MMULT", "TRANSPOSE", "MINVERSE", "TREND", "LINEST", "LOGEST", "GROWTH"})
    if (function == name) return true;
  return false;
}

// Functions whose value is a reference into their first argument.
bool gives_reference(std::string_view function) {
  return function == "INDEX" || function == "OFFSET" || function == "INDIRECT";
}

// Whether an array-valued node is an array a function computed: a call that
// makes one (FREQUENCY, MMULT), or an operation or a value function lifted
// over one. A range, a name, a call that picks or may give a reference, and
// an array constant, which gave one value where one was wanted, are not.
bool computes_array(const Expr& e) {
  const Expr* inner = &e;
  while (const auto* paren = inner->get_if<formula::ParenNode>()) inner = paren->inner.get();
  switch (inner->kind()) {
    case ExprKind::Unary:
      return true;
    case ExprKind::Binary: {
      const formula::BinaryOp op = inner->as<formula::BinaryNode>().op;
      return op != formula::BinaryOp::Range && op != formula::BinaryOp::Union &&
             op != formula::BinaryOp::Intersect;
    }
    case ExprKind::Call: {
      const std::string_view name = inner->as<formula::CallNode>().name;
      return makes_array(name) || (!may_return_array_itself(name) && !is_conditional_function(name));
    }
    default:
      return false;
  }
}

// One formula's rewrite. Each visit rewrites below a node and tells whether
// the node's value can still be an array; the caller decides whether the
// node itself is intersected.
//
// `lifts` marks a node standing, directly or through value-taking functions
// and operations, in an argument that takes a whole range (SUM's, AVERAGE's,
// COUNT's): there the file's producer kept an array a function computed
// whole where one value was wanted, lifting the function or operation over
// it, while a range still gave the value in the formula cell's row or column.
// At the top of a cell formula, under a condition of IF or CHOOSE and under a
// function that gives a reference, a computed array gave one value.
class Intersector {
 public:
  Intersector(const model::Workbook& workbook, uint32_t row, uint32_t col)
      : ctx_{{}, workbook, row, col, kArrayAnalysisBudget, {}} {}

  bool settled() const { return settled_; }

  bool visit(Expr& e, size_t sheet, bool accepts, uint32_t depth, bool lifts = false) {
    if (depth >= kArrayAnalysisDepth) return unsettled();
    switch (e.kind()) {
      case ExprKind::Unary:
        return unary(e.as<formula::UnaryNode>(), sheet, accepts, depth, lifts);
      case ExprKind::Binary:
        return binary(e.as<formula::BinaryNode>(), sheet, accepts, depth, lifts);
      case ExprKind::Paren:
        return visit(*e.as<formula::ParenNode>().inner, sheet, accepts, depth + 1, lifts);
      case ExprKind::Call:
        return call(e, sheet, accepts, depth, lifts);
      case ExprKind::CallExpr:
        return unsettled();
      default: {
        const ArrayNeed need = formula_needs_array(ctx_, e, sheet, accepts, depth);
        // A defined name whose own formula needs array evaluation cannot be
        // mended from outside it.
        if (need.needs_array_eval) return unsettled();
        return need.array_valued;
      }
    }
  }

 private:
  bool unsettled() {
    settled_ = false;
    return true;
  }

  bool unary(formula::UnaryNode& u, size_t sheet, bool accepts, uint32_t depth, bool lifts) {
    const bool array = visit(*u.operand, sheet, accepts, depth + 1, lifts);
    switch (u.op) {
      case UnaryOp::ImplicitIntersection:
        return false;
      case UnaryOp::Negate:
      case UnaryOp::Plus:
      case UnaryOp::Percent:
        if (array && !accepts && !(lifts && computes_array(*u.operand))) {
          intersect(*u.operand);
          return false;
        }
        return array;
      default:
        return true;
    }
  }

  bool binary(formula::BinaryNode& b, size_t sheet, bool accepts, uint32_t depth, bool lifts) {
    const bool left = visit(*b.left, sheet, accepts, depth + 1, lifts);
    const bool right = visit(*b.right, sheet, accepts, depth + 1, lifts);
    if (b.op == formula::BinaryOp::Range || b.op == formula::BinaryOp::Union ||
        b.op == formula::BinaryOp::Intersect)
      return true;
    if (accepts) return left || right;
    const bool keep_left = left && lifts && computes_array(*b.left);
    const bool keep_right = right && lifts && computes_array(*b.right);
    if (left && !keep_left) intersect(*b.left);
    if (right && !keep_right) intersect(*b.right);
    return keep_left || keep_right;
  }

  bool call(Expr& e, size_t sheet, bool accepts, uint32_t depth, bool lifts) {
    auto& c = e.as<formula::CallNode>();
    // What a LAMBDA-defined name takes and gives is not known here.
    if (c.name == "LET" || c.name == "LAMBDA" || c.args.size() > formula::kMaxCallArguments ||
        model::find_defined_name(ctx_.workbook, c.name, sheet) != nullptr)
      return unsettled();
    // IF and CHOOSE give the reference of the branch they pick: where the
    // call's own place takes references whole, so do their branches.
    const bool passes_references = &e == whole_place_ && (c.name == "IF" || c.name == "CHOOSE");
    // INDEX's first argument takes the operands of an operation there as
    // arrays, but a call that fills it takes its own arguments as anywhere.
    const bool args_accept = accepts && &e != index_place_;
    const bool lifts_over_computed = lifts && !gives_reference(c.name) && !is_conditional_function(c.name);
    CallArguments found;
    for (size_t k = 0; k < c.args.size(); ++k) {
      const ArgumentUse use = argument_use(c.name, k, args_accept);
      const bool whole = use.whole || evaluator_takes_whole(c.name, k) || (passes_references && k >= 1);
      whole_place_ = whole ? &without_parentheses(c.args[k]) : nullptr;
      index_place_ = k == 0 && !args_accept && c.name == "INDEX" ? &without_parentheses(c.args[k]) : nullptr;
      bool array = visit(c.args[k], sheet, use.array_context, depth + 1, use.whole || lifts_over_computed);
      if (array && !whole) {
        // T reads the first cell of a reference: lifted over it, the call
        // gives that cell's result first.
        if (use.array_context || c.name == "T" || (lifts_over_computed && computes_array(c.args[k]))) {
          found.lifted = true;
        } else {
          intersect(c.args[k]);
          array = false;
        }
      }
      found.any_array = found.any_array || array;
      if (k == 0) found.first_array = array;
    }
    if (!settled_) return true;
    // ROW(A1:A3) gives its first row where one value is wanted.
    if (returns_array_per_row_or_column(c.name) && found.first_array && !accepts) {
      intersect(e);
      return false;
    }
    return call_value_is_array(ctx_, c, sheet, accepts, depth, found);
  }

  static const Expr& without_parentheses(const Expr& e) {
    const Expr* inner = &e;
    while (const auto* paren = inner->get_if<formula::ParenNode>()) inner = paren->inner.get();
    return *inner;
  }

  NeedsArrayContext ctx_;
  bool settled_ = true;
  // The argument being visited when its place takes references whole.
  const Expr* whole_place_ = nullptr;
  // The first argument of an INDEX that stands where one value is wanted.
  const Expr* index_place_ = nullptr;
};

bool has_intersection(const Expr& tree) {
  bool found = false;
  formula::walk_formula(tree, [&](const Expr& e) {
    const auto* u = e.get_if<formula::UnaryNode>();
    if (u && u->op == UnaryOp::ImplicitIntersection) found = true;
  });
  return found;
}

struct UnchangedTree {
  const Expr* tree = nullptr;
  const model::Table* table = nullptr;
};

struct ChangedCell {
  uint32_t row;
  uint32_t col;
  model::FormulaPtr formula;
};

}  // namespace

namespace {

enum class Outcome : uint8_t { Unchanged, Changed, Unsettled };

// A call filling INDEX's first argument, whose own arguments the
// dynamic-array analysis takes as lifted there.
bool has_call_in_index_reference(const Expr& tree) {
  bool found = false;
  formula::walk_formula(tree, [&](const Expr& e) {
    const auto* c = e.get_if<formula::CallNode>();
    if (!c || c->name != "INDEX" || c->args.empty()) return;
    const Expr* first = &c->args[0];
    while (const auto* paren = first->get_if<formula::ParenNode>()) first = paren->inner.get();
    if (first->kind() == ExprKind::Call) found = true;
  });
  return found;
}

// Most formulas give one value anyway; they are left as they are.
bool may_need_intersections(const model::Workbook& workbook, size_t sheet_index, uint32_t row, uint32_t col,
                            const Expr& tree) {
  NeedsArrayContext probe{{}, workbook, row, col, kArrayAnalysisBudget, {}};
  const ArrayNeed need = formula_needs_array(probe, tree, sheet_index, false, 0);
  return need.array_valued || need.needs_array_eval || has_call_in_index_reference(tree);
}

Outcome add_intersections(const model::Workbook& workbook, size_t sheet_index, uint32_t row, uint32_t col,
                          Expr& tree) {
  if (!may_need_intersections(workbook, sheet_index, row, col, tree)) return Outcome::Unchanged;

  Expr out = tree;
  Intersector intersector(workbook, row, col);
  const bool array = intersector.visit(out, sheet_index, false, 0);
  if (!intersector.settled()) return Outcome::Unsettled;
  if (array) intersect(out);
  if (out == tree) return Outcome::Unchanged;
  tree = std::move(out);
  return Outcome::Changed;
}

}  // namespace

std::optional<Expr> with_explicit_intersections(const model::Workbook& workbook, size_t sheet_index,
                                                uint32_t row, uint32_t col, const Expr& tree) {
  // Asked of every formula of a file as it loads: most need nothing, and
  // are not copied to find that out.
  if (!may_need_intersections(workbook, sheet_index, row, col, tree)) return std::nullopt;
  Expr out = tree;
  if (add_intersections(workbook, sheet_index, row, col, out) != Outcome::Changed) return std::nullopt;
  return out;
}

namespace {

Expr without_intersections(const Expr& tree) {
  Expr stripped = tree;
  if (!has_intersection(tree)) return stripped;
  return formula::rewrite_formula(std::move(stripped), [](Expr&& e) -> Expr {
    auto* u = e.get_if<formula::UnaryNode>();
    if (u && u->op == UnaryOp::ImplicitIntersection) return std::move(*u->operand);
    return std::move(e);
  });
}

}  // namespace

std::optional<Expr> without_explicit_intersections(const model::Workbook& workbook, size_t sheet_index,
                                                   uint32_t row, uint32_t col, const Expr& tree) {
  Expr stripped = without_intersections(tree);
  Expr again = stripped;
  if (add_intersections(workbook, sheet_index, row, col, again) == Outcome::Unsettled) return std::nullopt;
  if (!(again == tree)) return std::nullopt;
  return stripped;
}

namespace {

using CellRewrite = std::optional<Expr> (*)(const model::Workbook&, size_t, uint32_t, uint32_t, const Expr&);

// Whether `e` may give more than one value, by the evaluator's own rules for
// the arguments it takes whole. The quick analysis answers for most nodes;
// where it finds an array, the rewrite's walk, standing in a place that takes
// arrays so that it changes nothing, settles it.
bool may_be_array(NeedsArrayContext& ctx, size_t sheet_index, const Expr& e) {
  ctx.budget = kArrayAnalysisBudget;
  if (!formula_needs_array(ctx, e, sheet_index, true, 0).array_valued) return false;
  Expr copy = e;
  Intersector walk(ctx.workbook, ctx.row, ctx.col);
  return walk.visit(copy, sheet_index, true, 0) || !walk.settled();
}

const Expr& unparenthesized(const Expr& e) {
  const Expr* inner = &e;
  while (const auto* paren = inner->get_if<formula::ParenNode>()) inner = paren->inner.get();
  return *inner;
}

const formula::CallNode* picking_call(const Expr& e) {
  const auto* c = unparenthesized(e).get_if<formula::CallNode>();
  return c && (c->name == "IF" || c->name == "CHOOSE") ? c : nullptr;
}

// Whether `branch` under an "@" that stands over the call picking it means
// what `read` means: IF and CHOOSE give the branch they pick as it is, so
// "@" over the call is "@" over each branch, and the reader leaves it off a
// branch that gives one value anyway.
bool branch_alike(const Expr& branch, const Expr& read) {
  if (read == branch) return true;
  const auto* u = read.get_if<formula::UnaryNode>();
  if (u && u->op == UnaryOp::ImplicitIntersection && unparenthesized(*u->operand) == unparenthesized(branch))
    return true;
  const formula::CallNode* inner = picking_call(branch);
  const formula::CallNode* inner_read = picking_call(read);
  if (!inner || !inner_read || inner->name != inner_read->name ||
      inner->args.size() != inner_read->args.size() || !(inner->args[0] == inner_read->args[0]))
    return false;
  for (size_t k = 1; k < inner->args.size(); ++k)
    if (!branch_alike(inner->args[k], inner_read->args[k])) return false;
  return true;
}

// Whether `placed`, "@" over an IF or CHOOSE call, and `read`, the reader's
// form with "@" on the branches instead, give the same value.
bool intersects_alike(const Expr& placed, const Expr& read) {
  const auto* u = placed.get_if<formula::UnaryNode>();
  if (!u || u->op != UnaryOp::ImplicitIntersection || has_intersection(*u->operand)) return false;
  return picking_call(*u->operand) && picking_call(read) && branch_alike(unparenthesized(*u->operand), read);
}

// An array constant, or a call of a function of legacy workbooks that makes
// an array: "@" over one takes its first element, as at any other place.
bool computes_array_value(const Expr& e) {
  if (e.kind() == ExprKind::Array) return true;
  const auto* c = e.get_if<formula::CallNode>();
  return c && makes_array(c->name);
}

bool is_operation(const Expr& e) {
  if (const auto* b = e.get_if<formula::BinaryNode>())
    return b->op != formula::BinaryOp::Range && b->op != formula::BinaryOp::Union &&
           b->op != formula::BinaryOp::Intersect;
  const auto* u = e.get_if<formula::UnaryNode>();
  return u && (u->op == UnaryOp::Negate || u->op == UnaryOp::Plus || u->op == UnaryOp::Percent);
}

// Whether `read`, an operation with "@" on some of its operands, gives what
// the same operation under one "@" gives: the first element of an operation
// over computed arrays is the operation over their first elements.
bool operands_intersected_alike(const Expr& operation, const Expr& read) {
  if (const auto* p = operation.get_if<formula::ParenNode>()) {
    const auto* q = read.get_if<formula::ParenNode>();
    return q && operands_intersected_alike(*p->inner, *q->inner);
  }
  if (const auto* b = operation.get_if<formula::BinaryNode>()) {
    const auto* r = read.get_if<formula::BinaryNode>();
    const bool reference_op = b->op == formula::BinaryOp::Range || b->op == formula::BinaryOp::Union ||
                              b->op == formula::BinaryOp::Intersect;
    return r && !reference_op && r->op == b->op && operands_intersected_alike(*b->left, *r->left) &&
           operands_intersected_alike(*b->right, *r->right);
  }
  const auto* u = read.get_if<formula::UnaryNode>();
  if (!u) return operation == read && gives_one_value(operation);
  if (u->op == UnaryOp::ImplicitIntersection)
    return unparenthesized(*u->operand) == unparenthesized(operation) &&
           computes_array_value(unparenthesized(operation));
  const auto* o = operation.get_if<formula::UnaryNode>();
  const bool arithmetic = u->op == UnaryOp::Negate || u->op == UnaryOp::Plus || u->op == UnaryOp::Percent;
  return o && arithmetic && o->op == u->op && operands_intersected_alike(*o->operand, *u->operand);
}

// Whether the reader's form `read` means what `placed` means where they
// differ: "@" over an IF or CHOOSE against "@" on its branches, or "@" over
// an operation against "@" on its computed-array operands.
bool alike(const Expr& placed, const Expr& read) {
  if (placed == read || intersects_alike(placed, read)) return true;
  if (const auto* u = placed.get_if<formula::UnaryNode>();
      u && u->op == UnaryOp::ImplicitIntersection && !has_intersection(*u->operand) &&
      is_operation(unparenthesized(*u->operand)) &&
      operands_intersected_alike(unparenthesized(*u->operand), unparenthesized(read)))
    return true;
  if (placed.kind() != read.kind()) return false;
  switch (placed.kind()) {
    case ExprKind::Call: {
      const auto& p = placed.as<formula::CallNode>();
      const auto& r = read.as<formula::CallNode>();
      if (p.name != r.name || p.args.size() != r.args.size()) return false;
      for (size_t k = 0; k < p.args.size(); ++k)
        if (!alike(p.args[k], r.args[k])) return false;
      return true;
    }
    case ExprKind::Binary: {
      const auto& p = placed.as<formula::BinaryNode>();
      const auto& r = read.as<formula::BinaryNode>();
      return p.op == r.op && alike(*p.left, *r.left) && alike(*p.right, *r.right);
    }
    case ExprKind::Unary: {
      const auto& p = placed.as<formula::UnaryNode>();
      const auto& r = read.as<formula::UnaryNode>();
      return p.op == r.op && alike(*p.operand, *r.operand);
    }
    case ExprKind::Paren:
      return alike(*placed.as<formula::ParenNode>().inner, *read.as<formula::ParenNode>().inner);
    default:
      return false;
  }
}

std::optional<Expr> with_needed_intersections(const model::Workbook& workbook, size_t sheet_index,
                                              uint32_t row, uint32_t col, const Expr& tree) {
  // One context for the formula, so that each defined name is parsed once.
  NeedsArrayContext ctx{{}, workbook, row, col, kArrayAnalysisBudget, {}};
  std::optional<Expr> out;
  if (has_intersection(tree)) {
    bool dropped = false;
    Expr settled = formula::rewrite_formula(Expr(tree), [&](Expr&& e) -> Expr {
      auto* u = e.get_if<formula::UnaryNode>();
      if (!u || u->op != UnaryOp::ImplicitIntersection || may_be_array(ctx, sheet_index, *u->operand))
        return std::move(e);
      dropped = true;
      return std::move(*u->operand);
    });
    if (dropped) out = std::move(settled);
  }
  // The cell showed the first value of an array.
  const Expr& now = out ? *out : tree;
  if (may_be_array(ctx, sheet_index, now)) {
    Expr operand = now;
    if (operand.kind() == ExprKind::Binary || operand.kind() == ExprKind::Unary)
      operand = Expr::paren(std::move(operand));
    intersect(operand);
    out = std::move(operand);
  }
  // A reader of the plain form places "@" by its own analysis; where that
  // gives a different tree, the formula takes the reader's form, so that it
  // is stored plain as its producer stored it and reads back the same.
  const Expr& placed = out ? *out : tree;
  if (!has_intersection(placed)) return out;
  Expr read_back = without_intersections(placed);
  if (add_intersections(workbook, sheet_index, row, col, read_back) == Outcome::Unsettled) return out;
  if (read_back == placed || !alike(placed, read_back)) return out;
  return read_back;
}

void rewrite_cell_formulas(model::Workbook& workbook, std::span<const model::CellKey> dynamic,
                           CellRewrite rewrite) {
  const core::RangeRef whole{{0, 0}, {core::kLastRow, core::kLastCol}};
  for (size_t s = 0; s < workbook.sheets.size(); ++s) {
    const model::Sheet& read = *workbook.sheets[s];
    std::vector<ChangedCell> changed;
    // Every formula looked at here was stored plain.
    std::vector<core::CellRef> plain;
    // Per column, the last shared tree found to need nothing. A formula
    // filled down a column shares one tree, and the answer depends only on
    // the tree, the sheet and the table holding the cell (for a table
    // reference without a table name), so each is analysed once.
    std::vector<UnchangedTree> unchanged;
    for (auto [row, col, cell] : model::cells_in_range(read.cells, whole)) {
      const model::Formula* f = cell.formula();
      if (!f || f->array()) continue;
      if (std::binary_search(dynamic.begin(), dynamic.end(), model::CellKey{s, row, col})) continue;
      plain.push_back({row, col});
      const model::Table* table = read.tables.empty() ? nullptr : model::table_at(read, row, col);
      if (f->shape && col < unchanged.size() && unchanged[col].tree == f->shape.get() &&
          unchanged[col].table == table)
        continue;
      // The stored tree is read in place; only a formula kept without one
      // is parsed again (and fails again). Where "@" goes depends on the
      // shapes of references, not on where they point, so a tree shared with
      // other cells is rewritten as it is and then moved to this cell.
      std::shared_ptr<const Expr> reparsed;
      const Expr* tree = f->shape.get();
      if (!tree) {
        reparsed = model::formula_ast(*f);
        tree = reparsed.get();
      }
      if (!tree) continue;
      std::optional<Expr> rewritten = rewrite(workbook, s, row, col, *tree);
      if (!rewritten) {
        // A tree parsed here dies with this step; only a stored one is remembered.
        if (f->shape) {
          if (col >= unchanged.size()) unchanged.resize(size_t(col) + 1);
          unchanged[col] = UnchangedTree{f->shape.get(), table};
        }
        continue;
      }
      if (f->has_shifted_shape())
        rewritten = formula::shift_formula_references(std::move(*rewritten), f->shape_rows, f->shape_cols);
      changed.push_back({row, col, model::make_formula(model::formula_from_ast(std::move(*rewritten)))});
    }
    if (changed.empty() && plain.empty()) continue;
    model::Sheet& sheet = model::make_sheet_mut(workbook.sheets[s]);
    sheet.passthrough = with_plain_formula_marks(std::move(sheet.passthrough), std::move(plain));
    for (ChangedCell& c : changed) {
      model::CellMut cell = model::cell_mut(sheet.cells, c.row, c.col);
      if (cell) cell.set_formula(std::move(c.formula));
    }
  }
}

}  // namespace

void make_intersections_explicit(model::Workbook& workbook, std::span<const model::CellKey> dynamic) {
  rewrite_cell_formulas(workbook, dynamic, with_explicit_intersections);
}

void settle_placed_intersections(model::Workbook& workbook) {
  rewrite_cell_formulas(workbook, {}, with_needed_intersections);
}

}  // namespace xlsx
