#pragma once

// The parsed formula tree. Nodes own their children exclusively and copy
// deeply; text literals share their characters. The tree keeps the formula as
// written: parentheses stay Paren nodes, omitted arguments Missing nodes, and
// references keep their "$" marks and the order of their ends.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/cell_error.h"
#include "core/shared_text.h"

namespace formula {

struct CellAddr {
  uint32_t row = 0;
  uint32_t col = 0;
  bool row_abs = false;
  bool col_abs = false;
  friend bool operator==(const CellAddr&, const CellAddr&) = default;
};

// Names are shared texts: a reference node stays small (a copied tree shares
// the characters), and most references name no sheet at all.
struct SheetSpec {
  enum class Kind : uint8_t { None, Sheet, Sheets };
  Kind kind = Kind::None;
  core::SharedText first;  // the sheet name (Sheet), or the first of a 3-D range
  core::SharedText last;   // the last sheet of a 3-D range (Sheets only)
  friend bool operator==(const SheetSpec&, const SheetSpec&) = default;

  static SheetSpec none() { return {}; }
  static SheetSpec sheet(std::string_view name) { return {Kind::Sheet, core::SharedText(name), {}}; }
  static SheetSpec sheets(std::string_view first, std::string_view last) {
    return {Kind::Sheets, core::SharedText(first), core::SharedText(last)};
  }
};

// Cell: `start` only. Range: `start` and `end` as written (not normalised).
// Rows: start.row/end.row with their row_abs flags. Cols: start.col/end.col
// with their col_abs flags.
struct Area {
  enum class Kind : uint8_t { Cell, Range, Rows, Cols };
  Kind kind = Kind::Cell;
  CellAddr start;
  CellAddr end;
  friend bool operator==(const Area&, const Area&) = default;
};

struct Reference {
  SheetSpec sheet;
  Area area;
  friend bool operator==(const Reference&, const Reference&) = default;
};

enum class StructItem : uint8_t { All = 0, Data = 1, Headers = 2, Totals = 3, ThisRow = 4 };

struct StructRef {
  std::string table;  // empty inside a table: [@Qty]
  std::vector<StructItem> items;
  std::optional<std::string> first_col;
  std::optional<std::string> last_col;
  friend bool operator==(const StructRef&, const StructRef&) = default;
};

enum class UnaryOp : uint8_t {
  TrimLeading = 0,
  TrimTrailing = 1,
  TrimBoth = 2,
  Negate = 3,
  Plus = 4,
  Percent = 5,
  ImplicitIntersection = 6,
  SpillRange = 7,
};

enum class BinaryOp : uint8_t {
  Add = 0, Sub, Mul, Div, Pow, Concat, Eq, Ne, Lt, Gt, Le, Ge, Range, Union, Intersect,
};

enum class ExprKind : uint8_t {
  Number = 0, Text, Bool, Error, Array, Ref, Name, StructRef, Unary, Binary, Call, CallExpr, Missing, Paren,
};

struct Expr;

// A deep-copying owning pointer, so that Expr has value semantics.
class ExprBox {
 public:
  ExprBox();
  ExprBox(Expr e);
  // Takes a node already on the heap (not null), so that a builder can place
  // a node once instead of moving it in.
  explicit ExprBox(std::unique_ptr<Expr> node) noexcept : p_(std::move(node)) {}
  ExprBox(const ExprBox& o);
  ExprBox(ExprBox&&) noexcept = default;
  ExprBox& operator=(const ExprBox& o);
  ExprBox& operator=(ExprBox&&) noexcept = default;
  ~ExprBox() {
    if (p_) destroy_tree();
  }

  Expr& operator*() { return *p_; }
  const Expr& operator*() const { return *p_; }
  Expr* operator->() { return p_.get(); }
  const Expr* operator->() const { return p_.get(); }
  Expr* get() { return p_.get(); }
  const Expr* get() const { return p_.get(); }
  friend bool operator==(const ExprBox& a, const ExprBox& b);

 private:
  // Frees the node and everything below it, without recursion.
  void destroy_tree() noexcept;

  std::unique_ptr<Expr> p_;
};

struct NumberNode { double value; friend bool operator==(const NumberNode&, const NumberNode&) = default; };
struct TextNode { core::SharedText text; friend bool operator==(const TextNode&, const TextNode&) = default; };
struct BoolNode { bool value; friend bool operator==(const BoolNode&, const BoolNode&) = default; };
struct ErrorNode { core::CellError code; friend bool operator==(const ErrorNode&, const ErrorNode&) = default; };
struct ArrayNode {
  std::vector<std::vector<Expr>> rows;
  friend bool operator==(const ArrayNode&, const ArrayNode&);
};
struct RefNode { Reference ref; friend bool operator==(const RefNode&, const RefNode&) = default; };
struct NameNode { std::string name; friend bool operator==(const NameNode&, const NameNode&) = default; };
// A structured reference is rare and large, so it lives behind a box that
// keeps every other node small.
struct StructRefNode {
  StructRefNode(StructRef s) : sref(std::make_unique<StructRef>(std::move(s))) {}
  StructRefNode(const StructRefNode& o) : sref(copy_of(o.sref)) {}
  StructRefNode(StructRefNode&&) noexcept = default;
  StructRefNode& operator=(const StructRefNode& o) {
    if (this != &o) sref = copy_of(o.sref);
    return *this;
  }
  StructRefNode& operator=(StructRefNode&&) noexcept = default;
  friend bool operator==(const StructRefNode& a, const StructRefNode& b) {
    return a.sref && b.sref ? *a.sref == *b.sref : a.sref == b.sref;
  }

  std::unique_ptr<StructRef> sref;  // null only in a moved-from node

 private:
  static std::unique_ptr<StructRef> copy_of(const std::unique_ptr<StructRef>& p) {
    return p ? std::make_unique<StructRef>(*p) : nullptr;
  }
};
struct UnaryNode {
  UnaryOp op;
  ExprBox operand;
  friend bool operator==(const UnaryNode&, const UnaryNode&) = default;
};
struct BinaryNode {
  BinaryOp op;
  ExprBox left;
  ExprBox right;
  friend bool operator==(const BinaryNode&, const BinaryNode&) = default;
};
struct CallNode {
  std::string name;
  std::vector<Expr> args;
  friend bool operator==(const CallNode&, const CallNode&);
};
struct CallExprNode {
  ExprBox callee;
  std::vector<Expr> args;
  friend bool operator==(const CallExprNode&, const CallExprNode&);
};
struct MissingNode { friend bool operator==(const MissingNode&, const MissingNode&) = default; };
struct ParenNode { ExprBox inner; friend bool operator==(const ParenNode&, const ParenNode&) = default; };

// The variant's alternative index equals ExprKind.
using ExprNode = std::variant<NumberNode, TextNode, BoolNode, ErrorNode, ArrayNode, RefNode, NameNode,
                              StructRefNode, UnaryNode, BinaryNode, CallNode, CallExprNode, MissingNode,
                              ParenNode>;

struct Expr {
  ExprNode node;

  ExprKind kind() const { return ExprKind(node.index()); }
  template <typename T> T& as() { return std::get<T>(node); }
  template <typename T> const T& as() const { return std::get<T>(node); }
  template <typename T> T* get_if() { return std::get_if<T>(&node); }
  template <typename T> const T* get_if() const { return std::get_if<T>(&node); }

  // Builders.
  static Expr number(double v) { return {NumberNode{v}}; }
  static Expr text(std::string_view s) { return {TextNode{core::SharedText(s)}}; }
  static Expr text(core::SharedText s) { return {TextNode{std::move(s)}}; }
  static Expr boolean(bool v) { return {BoolNode{v}}; }
  static Expr error(core::CellError e) { return {ErrorNode{e}}; }
  static Expr array(std::vector<std::vector<Expr>> rows) { return {ArrayNode{std::move(rows)}}; }
  static Expr ref(Reference r) { return {RefNode{std::move(r)}}; }
  static Expr name(std::string n) { return {NameNode{std::move(n)}}; }
  static Expr unary(UnaryOp op, Expr operand) { return {UnaryNode{op, ExprBox(std::move(operand))}}; }
  static Expr binary(BinaryOp op, Expr l, Expr r) {
    return {BinaryNode{op, ExprBox(std::move(l)), ExprBox(std::move(r))}};
  }
  static Expr call(std::string n, std::vector<Expr> args) { return {CallNode{std::move(n), std::move(args)}}; }
  static Expr missing() { return {MissingNode{}}; }
  static Expr paren(Expr inner) { return {ParenNode{ExprBox(std::move(inner))}}; }

  friend bool operator==(const Expr& a, const Expr& b) { return a.node == b.node; }

  // Heap nodes (the children behind ExprBox) come from shared slabs through
  // a per-thread cache (node_pool.h): trees are built and dropped in bursts
  // of hundreds of nodes, which the general allocator handles slowly and
  // with a header per node.
  static void* operator new(size_t size);
  static void operator delete(void* p, size_t size) noexcept;
};

static_assert(sizeof(Expr) <= 64, "a tree node must stay within 64 bytes");

}  // namespace formula
