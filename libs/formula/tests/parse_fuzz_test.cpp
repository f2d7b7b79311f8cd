// Arbitrary bytes and damaged formulas must give a tree or a positioned
// error: never a crash, a hang or a tree that breaks the parser's shape
// promises. Deterministic seeds and fixed counts keep the run short.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>
#include <string>

#include "core/ascii.h"
#include "core/cell_ref.h"
#include "formula/parser.h"
#include "formula/struct_ref_parser.h"
#include "formula/tokenizer.h"
#include "tree_dump.h"

namespace {

using namespace formula;

// True for one cell with or without a sheet; an area such as A1:B2 or A:A gives false.
bool is_single_cell_ref(const Expr& e) {
  const RefNode* r = e.get_if<RefNode>();
  return r && r->ref.area.kind == Area::Kind::Cell;
}

// Array elements are held to this list, so the -2 in {1,-2} must arrive as a Number, not as a
// Unary over 2.
bool is_literal(const Expr& e) {
  const ExprKind k = e.kind();
  return k == ExprKind::Number || k == ExprKind::Text || k == ExprKind::Bool || k == ExprKind::Error;
}

// Checks the shape promises of a parsed tree; returns what broke, or "".
std::string shape_fault(const Expr& e, bool missing_allowed = false) {
  // Resets the permission for Missing, which only direct arguments get: in F(,A1) the empty first
  // argument passes, but a Missing below an operator or parentheses is a fault.
  auto child = [](const Expr& c) { return shape_fault(c, false); };
  auto args_fault = [](const std::vector<Expr>& args) {
    for (const Expr& a : args)
      if (auto f = shape_fault(a, true); !f.empty()) return f;
    return std::string();
  };
  switch (e.kind()) {
    case ExprKind::Number:
      if (!std::isfinite(e.as<NumberNode>().value)) return "non-finite number";
      return "";
    case ExprKind::Array: {
      const auto& rows = e.as<ArrayNode>().rows;
      // The first row sets the width for the others, so it must exist and be non-empty before they
      // are compared: {1,2;3} would fail with 1 against 2.
      if (rows.empty() || rows[0].empty()) return "empty array";
      for (const auto& row : rows) {
        if (row.size() != rows[0].size()) return "ragged array";
        for (const Expr& x : row)
          if (!is_literal(x)) return "array element not a constant";
      }
      return "";
    }
    case ExprKind::Ref: {
      const Area& a = e.as<RefNode>().ref.area;
      // Both corners are checked whatever the kind of area, so whole rows and columns must hold
      // coordinates within the sheet too.
      for (const CellAddr& c : {a.start, a.end})
        if (c.row > core::kLastRow || c.col > core::kLastCol) return "reference outside the sheet";
      return "";
    }
    case ExprKind::Unary: {
      const auto& u = e.as<UnaryNode>();
      if (u.op == UnaryOp::SpillRange && !is_single_cell_ref(*u.operand)) return "spill of a non-cell";
      return child(*u.operand);
    }
    case ExprKind::Binary: {
      const auto& b = e.as<BinaryNode>();
      // A1:B2 must be a single reference, not a Range operator over two cells. A right side with
      // its own sheet, as in A1:Sheet2!B2, may stay an operator.
      if (b.op == BinaryOp::Range && is_single_cell_ref(*b.left) && is_single_cell_ref(*b.right) &&
          b.right->as<RefNode>().ref.sheet.kind == SheetSpec::Kind::None)
        return "unfolded cell range";
      // Walk long left chains without recursing per link.
      const Expr* p = &e;
      // A1+A2+A3 nests to the left: the loop checks A3, then A2, and leaves A1 to the call after
      // it.
      while (const BinaryNode* bn = p->get_if<BinaryNode>()) {
        if (auto f = child(*bn->right); !f.empty()) return f;
        p = bn->left.get();
      }
      return child(*p);
    }
    case ExprKind::Call: {
      const auto& c = e.as<CallNode>();
      std::string_view name = c.name;
      // The prefix is kept in lower case, so it is cut off before the case test: _xludf.MINE
      // passes and _xludf.mine does not.
      if (name.starts_with("_xludf.")) name.remove_prefix(7);
      if (core::ascii_to_upper(name) != name) return "call name not upper case";
      // With one argument these calls must have become operator nodes. ANCHORARRAY counts only
      // over a single cell, because the spill operator accepts nothing else; over a range it
      // rightly stays a call.
      if (c.args.size() == 1 &&
          (c.name == "SINGLE" || c.name == "_TRO_LEADING" || c.name == "_TRO_TRAILING" ||
           c.name == "_TRO_ALL" || (c.name == "ANCHORARRAY" && is_single_cell_ref(c.args[0]))))
        return "operator left in call form";
      if (c.args.size() > 255) return "too many arguments";
      return args_fault(c.args);
    }
    case ExprKind::CallExpr: {
      const auto& c = e.as<CallExprNode>();
      if (auto f = child(*c.callee); !f.empty()) return f;
      return args_fault(c.args);
    }
    case ExprKind::Missing:
      return missing_allowed ? "" : "Missing outside an argument list";
    case ExprKind::Paren:
      return child(*e.as<ParenNode>().inner);
    default:
      return "";
  }
}

// Either outcome of a parse is accepted, but each has duties: an error needs a message and a
// position within the text, a tree needs a sound shape, an equal copy and tokens that cover the
// text.
void check_one(const std::string& text, char32_t dec, bool localized) {
  auto r = parse_formula(text, dec, localized);
  // Positions count from after the leading "=", so "=A1+" has a body of 3 bytes and an error may
  // point at 3, its end.
  const size_t body = text.size() - (!text.empty() && text[0] == '=');
  if (!r) {
    EXPECT_FALSE(r.error().message.empty()) << text;
    EXPECT_LE(r.error().pos, body) << text;
    return;
  }
  const std::string fault = shape_fault(*r);
  EXPECT_EQ(fault, "") << text << " -> " << formula_test::dump(*r);
  Expr copy = *r;
  EXPECT_TRUE(copy == *r) << text;

  // Text that parsed must also split into tokens; the same "=" is dropped so that offsets match
  // the body.
  auto tokens = tokenize_formula(std::string_view(text).substr(text.size() - body), dec);
  ASSERT_TRUE(tokens.ok()) << text;
  // Each token must start where the one before it ended, and the last must end with the body, so
  // no byte, blanks included, is skipped or claimed twice.
  size_t end = 0;
  for (const Token& t : *tokens) {
    EXPECT_EQ(t.start, end) << text;
    end = t.end;
  }
  EXPECT_EQ(end, body) << text;
}

constexpr const char* kSeeds[] = {
    "=A1*2+1",
    "=SUM($A$1:A100)",
    "=IF(A1>0,VLOOKUP(B1,Sheet2!$A:$C,3,FALSE),\"\")",
    "=Sales[[#Headers],[Qty]:[Price]]+[@Qty]",
    "={1,-2;\"a\",#N/A}",
    "='My Sheet'!A1:B2 Jan:Mar!C3",
    "=LAMBDA(x,x+1)(2)%",
    "=A1.:.C9&A:.C&$1:$3&A1#",
    "=_xlfn._xlws.SORT(A1:A5)^-2^3",
    "=SUM((A1,B1))<>@T[Col]",
    "=\"a\"\"b\"&Sheet1!#REF!",
    "=1e5+.5-1.:5",
};

TEST(ParseFuzz, RandomBytesNeverCrash) {
  std::mt19937 rng(20240611);
  // Indexing takes single bytes, so the characters beyond ASCII mostly arrive in pieces and
  // malformed UTF-8 is common.
  const std::string alphabet = "=+-*/^&%@<>:;,.!$#'\"[](){}\\ \t\nAaBbCcRrEe019_?é€\xff\x80\xc3";
  // A slow build runs fewer rounds instead of failing; the clock is read only between rounds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int i = 0; i < 100000 && std::chrono::steady_clock::now() < deadline; ++i) {
    std::string text;
    const size_t len = rng() % 48;
    for (size_t k = 0; k < len; ++k)
      text += (rng() % 8 == 0) ? char(rng() % 256) : alphabet[rng() % alphabet.size()];
    check_one(text, rng() % 2 ? U'.' : U',', rng() % 2);
  }
}

TEST(ParseFuzz, MutatedFormulasNeverCrash) {
  std::mt19937 rng(77);
  const std::string pieces[] = {"(", ")",  "{",  "}",    "[",       "]",     "'", "\"", ",",
                                ";", ":",  ".:", ":.",   "!",       "#",     "%", "@",  " ",
                                "-", "A1", "1",  "SUM(", "Sheet1!", "#REF!", "$"};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int i = 0; i < 100000 && std::chrono::steady_clock::now() < deadline; ++i) {
    std::string text = kSeeds[rng() % std::size(kSeeds)];
    const int edits = 1 + int(rng() % 4);
    for (int e = 0; e < edits; ++e) {
      // The position may equal the size, which lets an insertion append; erasing and replacing
      // need a byte there, hence their guards.
      const size_t at = rng() % (text.size() + 1);
      switch (rng() % 4) {
        case 0:
          text.insert(at, pieces[rng() % std::size(pieces)]);
          break;
        case 1:
          if (at < text.size()) text.erase(at, 1 + rng() % 3);
          break;
        case 2:
          if (at < text.size()) text[at] = char(rng() % 256);
          break;
        case 3:
          // Repeats up to 7 bytes of the formula's own text; at / 2 is never past the end, where
          // substr would throw.
          text.insert(at, text.substr(at / 2, rng() % 8));
          break;
      }
    }
    check_one(text, rng() % 4 == 0 ? U',' : U'.', rng() % 2);
  }
}

TEST(ParseFuzz, StructuredReferenceTextNeverCrashes) {
  std::mt19937 rng(5);
  const std::string alphabet = "[]'@#:, ;ThisRowDataé\xe3\x80\x80";
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const size_t len = rng() % 24;
    for (size_t k = 0; k < len; ++k) text += alphabet[rng() % alphabet.size()];
    auto r = parse_structured_reference("T", text);
    if (r) {
      // A last column without a first would be half a span: [A]:[B] sets both, a lone column only
      // the first.
      EXPECT_TRUE(!r->last_col || r->first_col) << text;
    } else {
      EXPECT_FALSE(r.error().empty());
    }
  }
}

}  // namespace
