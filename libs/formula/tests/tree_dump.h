/*
 * Renders a tree as nested text by recursion: dump switches on the node kind and calls itself for
 * children, with helpers for argument lists, references and cell addresses. Parentheses, omitted
 * arguments and computed callees each have their own form, so trees that would calculate alike
 * still differ in the dump. The recursion is as deep as the tree.
 */
#pragma once

// A compact, unambiguous text of a formula tree for test expectations:
// Add(1, Mul(2, 3)), Ref(Sheet1!$A$1:B2), Call:SUM(Missing, "x").

#include <charconv>
#include <string>

#include "core/cell_error.h"
#include "core/cell_ref.h"
#include "formula/expr.h"

namespace formula_test {

inline const char* unary_name(formula::UnaryOp op) {
  // Indexed by the operator's numeric value, so the order must follow UnaryOp. The three trims
  // come first, matching the codes 0, 1 and 2 of a Trim token.
  static const char* names[] = {"TrimLeading", "TrimTrailing", "TrimBoth", "Negate",
                                "Plus",        "Percent",      "At",       "Spill"};
  return names[int(op)];
}

inline const char* binary_name(formula::BinaryOp op) {
  // The same rule holds for BinaryOp: an operator inserted in the enum needs its name at the same
  // place here, or later ones get the wrong name.
  static const char* names[] = {"Add", "Sub", "Mul", "Div", "Pow",   "Concat", "Eq",       "Ne",
                                "Lt",  "Gt",  "Le",  "Ge",  "Range", "Union",  "Intersect"};
  return names[int(op)];
}

inline std::string dump_cell(const formula::CellAddr& c) {
  // Rows are stored from zero and printed from one: row 0, column 1 with an absolute row gives
  // "B$1".
  return std::string(c.col_abs ? "$" : "") + core::column_letters(c.col) + (c.row_abs ? "$" : "") +
         std::to_string(c.row + 1);
}

inline std::string dump_ref(const formula::Reference& r) {
  using formula::Area;
  using formula::SheetSpec;
  std::string s;
  // Without a sheet the prefix stays empty. Sheet names are printed bare, without the quotes a
  // formula might need.
  if (r.sheet.kind == SheetSpec::Kind::Sheet) s = r.sheet.first.str() + "!";
  if (r.sheet.kind == SheetSpec::Kind::Sheets) s = r.sheet.first.str() + ":" + r.sheet.last.str() + "!";
  const Area& a = r.area;
  switch (a.kind) {
    case Area::Kind::Cell:
      return s + dump_cell(a.start);
    case Area::Kind::Range:
      return s + dump_cell(a.start) + ":" + dump_cell(a.end);
    // Only the row fields count for whole rows, and only the column fields for whole columns. Rows
    // 1 and 4 with the first absolute give "$2:5".
    case Area::Kind::Rows:
      return s + (a.start.row_abs ? "$" : "") + std::to_string(a.start.row + 1) + ":" +
             (a.end.row_abs ? "$" : "") + std::to_string(a.end.row + 1);
    case Area::Kind::Cols:
      return s + (a.start.col_abs ? "$" : "") + core::column_letters(a.start.col) + ":" +
             (a.end.col_abs ? "$" : "") + core::column_letters(a.end.col);
  }
  return s;
}

// Declared ahead because dump_args and dump call each other.
inline std::string dump(const formula::Expr& e);

inline std::string dump_args(const std::vector<formula::Expr>& args) {
  std::string s = "(";
  // The separator precedes every argument but the first, so an empty list gives "()".
  for (size_t i = 0; i < args.size(); ++i) s += (i ? ", " : "") + dump(args[i]);
  return s + ")";
}

inline std::string dump(const formula::Expr& e) {
  using namespace formula;
  switch (e.kind()) {
    case ExprKind::Number: {
      char buf[32];
      // to_chars writes the shortest text that reads back as the same double, so 2.0 becomes "2".
      // It adds no terminating zero, hence the end pointer; 32 bytes hold any double in this form.
      auto r = std::to_chars(buf, buf + sizeof buf, e.as<NumberNode>().value);
      return std::string(buf, r.ptr);
    }
    case ExprKind::Text:
      return "\"" + e.as<TextNode>().text.str() + "\"";
    case ExprKind::Bool:
      return e.as<BoolNode>().value ? "TRUE" : "FALSE";
    case ExprKind::Error:
      return std::string(core::error_display_text(e.as<ErrorNode>().code));
    case ExprKind::Array: {
      std::string s = "{";
      const auto& rows = e.as<ArrayNode>().rows;
      // Commas separate columns and semicolons rows, as in {1,2;3,4}.
      for (size_t r = 0; r < rows.size(); ++r) {
        if (r) s += ";";
        for (size_t c = 0; c < rows[r].size(); ++c) s += (c ? "," : "") + dump(rows[r][c]);
      }
      return s + "}";
    }
    case ExprKind::Ref:
      return "Ref(" + dump_ref(e.as<RefNode>().ref) + ")";
    case ExprKind::Name:
      return "Name(" + e.as<NameNode>().name + ")";
    case ExprKind::StructRef: {
      // Another table in enum order, indexed by the item's value.
      static const char* items[] = {"#All", "#Data", "#Headers", "#Totals", "#This Row"};
      const StructRef& s = *e.as<StructRefNode>().sref;
      std::string out = "SR(" + s.table + ";";
      for (size_t i = 0; i < s.items.size(); ++i) out += std::string(i ? "," : "") + items[int(s.items[i])];
      // The fields keep fixed places, with "-" for an absent column: table T with the Headers item
      // and first column Qty gives "SR(T;#Headers;Qty;-)".
      out += ";" + (s.first_col ? *s.first_col : std::string("-"));
      out += ";" + (s.last_col ? *s.last_col : std::string("-"));
      return out + ")";
    }
    case ExprKind::Unary: {
      const auto& u = e.as<UnaryNode>();
      return std::string(unary_name(u.op)) + "(" + dump(*u.operand) + ")";
    }
    case ExprKind::Binary: {
      const auto& b = e.as<BinaryNode>();
      return std::string(binary_name(b.op)) + "(" + dump(*b.left) + ", " + dump(*b.right) + ")";
    }
    case ExprKind::Call:
      return "Call:" + e.as<CallNode>().name + dump_args(e.as<CallNode>().args);
    // A computed callee is dumped as a tree of its own, so calling the name f with 1 reads
    // "CallExpr(Name(f))(1)", distinct from "Call:f(1)".
    case ExprKind::CallExpr:
      return "CallExpr(" + dump(*e.as<CallExprNode>().callee) + ")" + dump_args(e.as<CallExprNode>().args);
    case ExprKind::Missing:
      return "Missing";
    case ExprKind::Paren:
      // Kept visible so that Mul(Paren(Add(1, 2)), 3) differs from the same product without the
      // parentheses.
      return "Paren(" + dump(*e.as<ParenNode>().inner) + ")";
  }
  return "?";
}

}  // namespace formula_test
