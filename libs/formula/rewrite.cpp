// The rebuilding traversal and the rewrites that follow moved cells and
// renamed or deleted sheets.

#include "formula/rewrite.h"

#include "core/ascii.h"
#include "formula/tree_stack.h"
#include "formula/walk.h"

namespace formula {

namespace {

// A node waiting for its children: `next` counts the children already
// handed out (for arrays, `row` and `next` index the element).
struct Pending {
  // Points into the tree being rewritten and owns nothing.
  Expr* node;
  uint32_t row;
  uint32_t next;
};

// Hands out the next unvisited child and steps the counters, or gives null once none are left. In
// an array {{1,2},{3}} the elements come from (row, next) at (0,0), (0,1) and (1,0), and the loop
// passes over empty rows.
Expr* next_child(Pending& p) {
  Expr& e = *p.node;
  switch (e.kind()) {
    case ExprKind::Array: {
      auto& rows = e.as<ArrayNode>().rows;
      while (p.row < rows.size()) {
        if (p.next < rows[p.row].size()) return &rows[p.row][p.next++];
        ++p.row;
        p.next = 0;
      }
      return nullptr;
    }
    case ExprKind::Unary:
      return p.next++ == 0 ? e.as<UnaryNode>().operand.get() : nullptr;
    case ExprKind::Binary: {
      auto& b = e.as<BinaryNode>();
      const uint32_t i = p.next++;
      return i == 0 ? b.left.get() : i == 1 ? b.right.get() : nullptr;
    }
    case ExprKind::Call: {
      auto& args = e.as<CallNode>().args;
      return p.next < args.size() ? &args[p.next++] : nullptr;
    }
    case ExprKind::CallExpr: {
      auto& call = e.as<CallExprNode>();
      const uint32_t i = p.next++;
      if (i == 0) return call.callee.get();
      return i - 1 < call.args.size() ? &call.args[i - 1] : nullptr;
    }
    case ExprKind::Paren:
      return p.next++ == 0 ? e.as<ParenNode>().inner.get() : nullptr;
    default:
      return nullptr;
  }
}

// Post-order over the tree, each node changed where it stands: children sit
// inside their parent, so replacing a child needs no rebuilding of the parent.
void rewrite_in_place(Expr& root, FunctionRef<void(Expr&)> fn) {
  // The stack holds pointers into the tree. They stay good because a node is changed only after it
  // has been popped, when its subtree is done, and that change leaves its ancestors and later
  // siblings in place. next_child finishes with the top entry before the push, so no reference to
  // it is held while the stack grows.
  detail::TreeStackScope<Pending> stack;
  stack.push({&root, 0, 0});
  while (!stack.empty()) {
    if (Expr* child = next_child(stack.top())) {
      stack.push({child, 0, 0});
      continue;
    }
    fn(*stack.pop().node);
  }
}

// Applies `fn` to every reference; a false result turns the node into #REF!.
template <typename Fn>
Expr rewrite_references(Expr tree, Fn&& fn) {
  rewrite_in_place(tree, [&](Expr& e) {
    // The reference must not be touched after the assignment, which replaces the node that `r`
    // points into.
    if (auto* r = e.get_if<RefNode>(); r && !fn(r->ref)) e = Expr::error(core::CellError::Ref);
  });
  return tree;
}

// Moves one index within 0 to `last`, or returns false and leaves it unchanged. With index 7 and
// last 9, offsets from -7 to 2 are accepted and 3 is refused. An absolute index stays put and
// counts as a success whatever the offset.
bool shift_index(uint32_t& index, bool absolute, int64_t offset, uint32_t last) {
  if (absolute) return true;
  // Compared before adding, so that no offset can overflow.
  if (offset < -int64_t(index) || offset > int64_t(last) - int64_t(index)) return false;
  index = uint32_t(int64_t(index) + offset);
  return true;
}

void wrap_index(uint32_t& index, bool absolute, int32_t offset, uint32_t size) {
  if (absolute) return;
  // The remainder takes the sign of the dividend, so a move past the first line needs one more
  // `size`: index 1, offset -3 and size 10 give -2, then 8. Offsets larger than the sheet wrap as
  // well: index 8 and offset 25 give 3.
  int64_t v = (int64_t(index) + offset) % int64_t(size);
  if (v < 0) v += size;
  index = uint32_t(v);
}

// Calls row_fn for every stored row index and col_fn for every stored
// column index of the area, with its absolute flag.
template <typename RowFn, typename ColFn>
bool for_each_index(Area& a, RowFn&& row_fn, ColFn&& col_fn) {
  // For whole rows only row indexes are passed on, and for whole columns only column indexes, so
  // an offset across them has no effect. The && chains stop at the first false, which leaves
  // earlier parts moved and later ones not.
  switch (a.kind) {
    case Area::Kind::Cell:
      return row_fn(a.start.row, a.start.row_abs) && col_fn(a.start.col, a.start.col_abs);
    case Area::Kind::Range:
      return row_fn(a.start.row, a.start.row_abs) && col_fn(a.start.col, a.start.col_abs) &&
             row_fn(a.end.row, a.end.row_abs) && col_fn(a.end.col, a.end.col_abs);
    case Area::Kind::Rows:
      return row_fn(a.start.row, a.start.row_abs) && row_fn(a.end.row, a.end.row_abs);
    case Area::Kind::Cols:
      return col_fn(a.start.col, a.start.col_abs) && col_fn(a.end.col, a.end.col_abs);
  }
  return true;
}

bool sheet_is(std::string_view name, std::string_view sheet) { return core::ascii_iequals(name, sheet); }

// Position of a sheet in the workbook's list, or -1.
int64_t sheet_position(std::span<const std::string> names, std::string_view sheet) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (sheet_is(names[i], sheet)) return int64_t(i);
  }
  return -1;
}

}  // namespace

Expr rewrite_formula(Expr tree, ExprRewriter callback) {
  // The callback's result lands in the same slot and is not traversed again, so nodes it builds
  // around the old one are not offered to it.
  rewrite_in_place(tree, [&](Expr& e) { e = callback(std::move(e)); });
  return tree;
}

Expr shift_formula_references(Expr tree, int64_t row_offset, int64_t col_offset) {
  return rewrite_references(std::move(tree), [&](Reference& ref) {
    // A shift can fail after moving some parts, so it runs on a copy, and `ref` changes only when
    // every part fits.
    Reference moved = ref;
    const bool inside = for_each_index(
        moved.area,
        [&](uint32_t& row, bool abs) { return shift_index(row, abs, row_offset, core::kLastRow); },
        [&](uint32_t& col, bool abs) { return shift_index(col, abs, col_offset, core::kLastCol); });
    if (inside) ref = std::move(moved);
    return inside;
  });
}

bool shift_area(Area& area, int64_t row_offset, int64_t col_offset) {
  return for_each_index(
      area, [&](uint32_t& row, bool abs) { return shift_index(row, abs, row_offset, core::kLastRow); },
      [&](uint32_t& col, bool abs) { return shift_index(col, abs, col_offset, core::kLastCol); });
}

bool references_shift_inside(const Expr& tree, int64_t row_offset, int64_t col_offset) {
  bool inside = true;
  walk_formula(tree, [&](const Expr& e) {
    if (const auto* r = e.get_if<RefNode>(); r && inside) {
      // The tree is const and shift_area edits its argument, so a copy of the area is moved. After
      // the first failure `inside` stays false and later references are skipped.
      Area moved = r->ref.area;
      inside = shift_area(moved, row_offset, col_offset);
    }
  });
  return inside;
}

namespace {

// Declared ahead because the two comparisons call each other: nodes hold lists, and lists hold
// nodes.
bool same_nodes_moved(const Expr& a, const Expr& b, int64_t rows, int64_t cols, uint32_t depth);

bool same_lists_moved(const std::vector<Expr>& a, const std::vector<Expr>& b, int64_t rows, int64_t cols,
                      uint32_t depth) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!same_nodes_moved(a[i], b[i], rows, cols, depth)) return false;
  return true;
}

// Trees nested deeper than this are told apart rather than compared, which
// keeps the recursion's stack small; such trees only lose sharing.
constexpr uint32_t kMaxMovedCompareDepth = 256;

bool same_nodes_moved(const Expr& a, const Expr& b, int64_t rows, int64_t cols, uint32_t depth) {
  // A pair nested too deep also gives false, so only a true result is a firm answer.
  if (a.kind() != b.kind() || depth > kMaxMovedCompareDepth) return false;
  switch (a.kind()) {
    case ExprKind::Ref: {
      const Reference& ra = a.as<RefNode>().ref;
      const Reference& rb = b.as<RefNode>().ref;
      Area moved = ra.area;
      // A shift leaves the sheet part alone, so that has to match as it stands. The move must
      // succeed before the areas are compared, because a failed one can leave `moved` half
      // shifted.
      return ra.sheet == rb.sheet && shift_area(moved, rows, cols) && moved == rb.area;
    }
    case ExprKind::Array: {
      const auto& xa = a.as<ArrayNode>().rows;
      const auto& xb = b.as<ArrayNode>().rows;
      if (xa.size() != xb.size()) return false;
      for (size_t i = 0; i < xa.size(); ++i)
        if (!same_lists_moved(xa[i], xb[i], rows, cols, depth + 1)) return false;
      return true;
    }
    case ExprKind::Unary: {
      const auto& ua = a.as<UnaryNode>();
      const auto& ub = b.as<UnaryNode>();
      return ua.op == ub.op && same_nodes_moved(*ua.operand, *ub.operand, rows, cols, depth + 1);
    }
    case ExprKind::Binary: {
      const auto& ba = a.as<BinaryNode>();
      const auto& bb = b.as<BinaryNode>();
      return ba.op == bb.op && same_nodes_moved(*ba.left, *bb.left, rows, cols, depth + 1) &&
             same_nodes_moved(*ba.right, *bb.right, rows, cols, depth + 1);
    }
    case ExprKind::Call: {
      const auto& ca = a.as<CallNode>();
      const auto& cb = b.as<CallNode>();
      return ca.name == cb.name && same_lists_moved(ca.args, cb.args, rows, cols, depth + 1);
    }
    case ExprKind::CallExpr: {
      const auto& ca = a.as<CallExprNode>();
      const auto& cb = b.as<CallExprNode>();
      return same_nodes_moved(*ca.callee, *cb.callee, rows, cols, depth + 1) &&
             same_lists_moved(ca.args, cb.args, rows, cols, depth + 1);
    }
    case ExprKind::Paren:
      return same_nodes_moved(*a.as<ParenNode>().inner, *b.as<ParenNode>().inner, rows, cols, depth + 1);
    default:
      // Leaves without references: numbers, texts, booleans, errors, names,
      // structured references and omitted arguments.
      return a == b;
  }
}

}  // namespace

bool is_moved_copy(const Expr& tree, const Expr& moved, int64_t row_offset, int64_t col_offset) {
  return same_nodes_moved(tree, moved, row_offset, col_offset, 0);
}

Expr rewrite_formula_with_offsets(Expr tree, int32_t row_offset, int32_t col_offset) {
  // wrap_index cannot fail, so both callbacks return true and no reference turns into #REF! here.
  return rewrite_references(std::move(tree), [&](Reference& ref) {
    return for_each_index(
        ref.area,
        [&](uint32_t& row, bool abs) {
          wrap_index(row, abs, row_offset, core::kMaxRows);
          return true;
        },
        [&](uint32_t& col, bool abs) {
          wrap_index(col, abs, col_offset, core::kMaxCols);
          return true;
        });
  });
}

Expr rename_sheet_references(Expr tree, std::string_view old_name, std::string_view new_name) {
  rewrite_in_place(tree, [&](Expr& e) {
    if (auto* r = e.get_if<RefNode>()) {
      SheetSpec& sheet = r->ref.sheet;
      if (sheet.kind == SheetSpec::Kind::None) return;
      if (sheet_is(sheet.first, old_name)) sheet.first = core::SharedText(new_name);
      if (sheet.kind == SheetSpec::Kind::Sheets && sheet_is(sheet.last, old_name))
        sheet.last = core::SharedText(new_name);
    } else if (auto* n = e.get_if<NameNode>()) {
      // A name scoped by a sheet is stored as "Sheet!Name", the sheet unquoted.
      std::string& name = n->name;
      // ASCII folding keeps the length, so the old name is matched as a prefix of its own size.
      // For the old name Data, "data!Rate" is renamed, while "Data2!Rate" has a "2" where the "!"
      // must be. The size test comes first so that name[len] is a character of the name.
      const size_t len = old_name.size();
      if (name.size() > len && name[len] == '!' &&
          sheet_is(std::string_view(name).substr(0, len), old_name)) {
        name.replace(0, len, new_name);
      }
    }
  });
  return tree;
}

Expr delete_sheet_references(Expr tree, std::string_view deleted_name,
                             std::span<const std::string> sheet_names) {
  return rewrite_references(std::move(tree), [&](Reference& ref) {
    SheetSpec& sheet = ref.sheet;
    if (sheet.kind == SheetSpec::Kind::Sheet) return !sheet_is(sheet.first, deleted_name);
    if (sheet.kind != SheetSpec::Kind::Sheets) return true;
    const bool first_deleted = sheet_is(sheet.first, deleted_name);
    const bool last_deleted = sheet_is(sheet.last, deleted_name);
    // A deleted sheet inside the range simply drops out of it.
    if (!first_deleted && !last_deleted) return true;
    // The list must still contain the deleted sheet, or its position would be -1 and the range
    // would be left as it was.
    int64_t first = sheet_position(sheet_names, sheet.first);
    int64_t last = sheet_position(sheet_names, sheet.last);
    if (first < 0 || last < 0) return true;
    // Both ends name the deleted sheet, so nothing of the range is left. Past this point only one
    // end can be the deleted sheet, since equal names give equal positions.
    if (first == last) return false;
    // The deleted end moves one sheet towards the other end.
    if (first_deleted) first += first < last ? 1 : -1;
    if (last_deleted) last += last < first ? 1 : -1;
    // With sheets A, B, C and D, deleting B turns B:D into C:D, and B:C into C alone. In a range
    // written backwards, deleting D turns D:B into C:B, so the direction is kept.
    if (first == last) {
      sheet = SheetSpec::sheet(sheet_names[size_t(first)]);
    } else {
      sheet = SheetSpec::sheets(sheet_names[size_t(first)], sheet_names[size_t(last)]);
    }
    return true;
  });
}

Expr apply_structural_change(Expr tree, std::string_view home_sheet, std::string_view changed_sheet,
                             const StructuralChange& change) {
  const bool home_changed = sheet_is(home_sheet, changed_sheet);
  return rewrite_references(std::move(tree), [&](Reference& ref) {
    const SheetSpec& sheet = ref.sheet;
    // A reference without a sheet points at the formula's own sheet, so it follows the change only
    // when that sheet is the changed one.
    const bool applies = sheet.kind == SheetSpec::Kind::None
                             ? home_changed
                             : sheet.kind == SheetSpec::Kind::Sheet && sheet_is(sheet.first, changed_sheet);
    if (!applies) return true;
    std::optional<Reference> adjusted = adjust_reference(ref, change);
    if (!adjusted) return false;
    ref = std::move(*adjusted);
    return true;
  });
}

}  // namespace formula
