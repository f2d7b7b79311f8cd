/*
 * Assembles expression trees directly, so a test can state a tree without relying on the parser.
 * Reference text goes through area, which recognises a cell, a range, whole rows or whole columns;
 * reference then adds the sheet, and ref wraps the result as an Expr for the operator, call and
 * array helpers to nest. Subtrees are taken by value and moved into their parent.
 */
#pragma once

// Short builders for test trees: references from their A1 text, operators by
// symbol. Only what the tests need; malformed input aborts the test program.

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/cell_ref.h"
#include "formula/expr.h"

namespace formula::testing {

inline CellAddr addr(std::string_view text) {
  auto p = core::parse_cell_ref_prefix(text);
  // Text left over after the cell reference counts as malformed.
  if (!p || !p->rest.empty()) std::abort();
  return CellAddr{p->row, p->col, p->row_abs, p->col_abs};
}

// One end of a whole-row or whole-column area: "$3", "C", "$AB".
inline bool line_end(std::string_view text, bool rows, uint32_t& index, bool& absolute) {
  // Gives a zero-based index: "$3" yields 2 with absolute set, and "C" yields 2 without it. On
  // false the outputs may be partly written, so they must not be used.
  absolute = !text.empty() && text[0] == '$';
  if (absolute) text.remove_prefix(1);
  if (text.empty()) return false;
  if (rows) {
    uint64_t n = 0;
    for (char c : text) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + uint64_t(c - '0');
    }
    // The lower bound matters for the subtraction below, where a row of 0 would wrap.
    if (n < 1 || n > core::kMaxRows) return false;
    index = uint32_t(n - 1);
    return true;
  }
  auto col = core::parse_column_letters(text);
  if (!col) return false;
  index = *col - 1;
  return true;
}

// "B3", "$A$1:C5", "2:5", "$A:C", as stored by the parser (ends in the
// order written).
inline Area area(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos) return Area{Area::Kind::Cell, addr(text), {}};
  const std::string_view a = text.substr(0, colon), b = text.substr(colon + 1);
  Area out;
  // The left end decides the form: if it is a complete cell reference, the right end must be one
  // too.
  if (auto pa = core::parse_cell_ref_prefix(a); pa && pa->rest.empty()) {
    out.kind = Area::Kind::Range;
    out.start = addr(a);
    out.end = addr(b);
    return out;
  }
  // A left end of only digits and "$" means rows. "2:5" becomes rows 1 to 4, and a mixed "2:C"
  // aborts because both ends are read the same way.
  const bool rows = a.find_first_not_of("$0123456789") == std::string_view::npos;
  out.kind = rows ? Area::Kind::Rows : Area::Kind::Cols;
  // Bound to the one coordinate the kind uses; the other keeps its default value.
  uint32_t& first = rows ? out.start.row : out.start.col;
  uint32_t& last = rows ? out.end.row : out.end.col;
  bool& first_abs = rows ? out.start.row_abs : out.start.col_abs;
  bool& last_abs = rows ? out.end.row_abs : out.end.col_abs;
  if (!line_end(a, rows, first, first_abs) || !line_end(b, rows, last, last_abs)) std::abort();
  return out;
}

inline Reference reference(std::string_view text, SheetSpec sheet = {}) {
  return Reference{std::move(sheet), area(text)};
}

inline Expr ref(std::string_view text, SheetSpec sheet = {}) {
  return Expr::ref(reference(text, std::move(sheet)));
}
inline Expr ref_on(std::string_view sheet, std::string_view text) {
  return ref(text, SheetSpec::sheet(std::string(sheet)));
}
inline Expr num(double v) { return Expr::number(v); }

inline Expr add(Expr l, Expr r) { return Expr::binary(BinaryOp::Add, std::move(l), std::move(r)); }
inline Expr mul(Expr l, Expr r) { return Expr::binary(BinaryOp::Mul, std::move(l), std::move(r)); }

// The fold appends the arguments left to right; with none, the call gets an empty list.
template <typename... Args>
Expr call(std::string name, Args... args) {
  std::vector<Expr> list;
  (list.push_back(std::move(args)), ...);
  return Expr::call(std::move(name), std::move(list));
}

inline Expr call_expr(Expr callee, std::vector<Expr> args) {
  return Expr{CallExprNode{ExprBox(std::move(callee)), std::move(args)}};
}

inline Expr array(std::vector<std::vector<Expr>> rows) { return Expr{ArrayNode{std::move(rows)}}; }

inline Expr structured(StructRef s) { return Expr{StructRefNode{std::move(s)}}; }

// A left-leaning chain: first op second op third ..., as a long sum parses.
inline Expr left_chain(BinaryOp op, size_t terms) {
  // Three terms give (A1 op A2) op A3. Zero and one both give a bare A1.
  Expr e = ref("A1");
  for (size_t i = 1; i < terms; ++i) {
    e = Expr::binary(op, std::move(e),
                     Expr::ref(Reference{{}, Area{Area::Kind::Cell, CellAddr{uint32_t(i), 0}, {}}}));
  }
  return e;
}

}  // namespace formula::testing
