#pragma once

// The pieces of formula parsing that do not depend on how the text is read:
// operator powers, reference words, and building the tree nodes. Both
// parsers use them, so that a formula gets one tree whichever reads it.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/ascii.h"
#include "core/cell_ref.h"
#include "formula/expr.h"
#include "formula/token.h"

namespace formula::detail {

// Binding powers; a higher power binds tighter.
inline constexpr int kPowCompare = 10, kPowConcat = 20, kPowAdd = 30, kPowMul = 40, kPowPow = 50,
                     kPowPrefixSign = 60, kPowPercent = 70, kPowUnion = 80, kPowIntersect = 85, kPowRange = 90,
                     kPowPrefixAt = 95;

// Power 0: no infix operator. Plain values, not an optional, so that the
// answer comes back in registers: this runs for every token.
struct InfixOp {
  BinaryOp op;
  int power;
};
inline constexpr InfixOp kNoInfixOp{BinaryOp::Add, 0};

// The infix operators of one character, by character: a lookup instead of a
// jump per operator.
constexpr std::array<InfixOp, 128> make_one_char_infix_table() {
  std::array<InfixOp, 128> t{};
  t.fill(kNoInfixOp);
  t['='] = {BinaryOp::Eq, kPowCompare};
  t['<'] = {BinaryOp::Lt, kPowCompare};
  t['>'] = {BinaryOp::Gt, kPowCompare};
  t['&'] = {BinaryOp::Concat, kPowConcat};
  t['+'] = {BinaryOp::Add, kPowAdd};
  t['-'] = {BinaryOp::Sub, kPowAdd};
  t['*'] = {BinaryOp::Mul, kPowMul};
  t['/'] = {BinaryOp::Div, kPowMul};
  t['^'] = {BinaryOp::Pow, kPowPow};
  return t;
}
inline constexpr std::array<InfixOp, 128> kOneCharInfix = make_one_char_infix_table();

// The comparison operators of two characters ("<>", "<=", ">="), else none.
[[gnu::always_inline]] inline InfixOp two_char_infix(char first, char second) {
  if (first == '<' && second == '>') return {BinaryOp::Ne, kPowCompare};
  if (first == '<' && second == '=') return {BinaryOp::Le, kPowCompare};
  if (first == '>' && second == '=') return {BinaryOp::Ge, kPowCompare};
  return kNoInfixOp;
}

// Bytes an address can be read from without a bound per byte: an address
// and the byte after it take at most 13.
inline constexpr size_t kAhead = 16;

// The length of the cell address at `p`, with `avail` bytes there, and the
// address in `cell`; 0 when there is none. One to three letters and one to
// seven digits, each part after an optional "$", within the sheet; what
// follows is the caller's to judge. Past the end a byte reads as NUL, which
// continues nothing. With kAhead bytes or more available no byte needs a
// bound, and `Bounded` false leaves the bounds out.
template <bool Bounded>
[[gnu::always_inline]] inline size_t read_cell_address(const unsigned char* p, size_t avail, CellAddr& cell) {
  auto byte = [&](size_t k) __attribute__((always_inline)) -> uint32_t {
    if constexpr (Bounded) return k < avail ? p[k] : 0;
    return p[k];
  };
  // The "$" marks are branches, not arithmetic on the byte: where the next
  // byte is read must not wait for this one to arrive.
  bool col_abs = false;
  size_t k = 0;
  if (__builtin_expect(byte(0) == '$', 0)) col_abs = true, k = 1;
  uint32_t letter = (byte(k) | 0x20) - 'a';
  if (letter >= 26) return 0;
  uint32_t col = letter + 1;
  for (const size_t last = k + 2; (letter = (byte(++k) | 0x20) - 'a') < 26;) {
    if (k > last) return 0;  // a fourth letter: no column has one, and the reads stay in bounds
    col = col * 26 + letter + 1;
  }
  if (col > core::kMaxCols) return 0;
  bool row_abs = false;
  if (__builtin_expect(byte(k) == '$', 0)) row_abs = true, ++k;
  uint32_t digit = byte(k) - '0';
  if (digit >= 10) return 0;
  uint32_t row = digit;
  for (const size_t last = k + 6; (digit = byte(++k) - '0') < 10;) {
    if (k > last) return 0;  // an eighth digit: likewise
    row = row * 10 + digit;
  }
  if (row == 0 || row > core::kMaxRows) return 0;
  cell = CellAddr{row - 1, col - 1, row_abs, col_abs};
  return k;
}

// A whole cell address such as 'B3' or '$B$3', nothing left over. Read
// inline, since every reference of a formula passes here.
[[gnu::always_inline]] inline std::optional<CellAddr> complete_cell(std::string_view word) {
  CellAddr cell;
  const size_t len =
      read_cell_address<true>(reinterpret_cast<const unsigned char*>(word.data()), word.size(), cell);
  if (len == 0 || len != word.size()) return std::nullopt;
  return cell;
}

// A whole-column ('A:C', '$A:$C') or whole-row ('$1:$5') range of two
// words, columns tried first; none when the words are neither.
std::optional<Area> line_range(std::string_view first, std::string_view second);

// Whether a word would read as a number where "." is the decimal separator,
// as in the formula text that is stored: such a word can name nothing ('1A',
// or '.5' read with a comma as the separator).
bool begins_like_number(std::string_view word);

// Nodes are built where they will stay: on the heap, owned by a unique
// pointer that becomes the parent's ExprBox. Moving a pointer instead of a
// node keeps long formulas cheap. A null Node means the parse failed.
using Node = std::unique_ptr<Expr>;

// The node is built in its slot: no temporary to move from and destroy.
// A compiler without parenthesised aggregate initialisation builds it from
// braces and moves it in.
template <typename T, typename... Args>
[[gnu::always_inline]] inline Node make_node(Args&&... args) {
  if constexpr (std::is_constructible_v<T, Args&&...>)
    return Node(new Expr{ExprNode(std::in_place_type<T>, std::forward<Args>(args)...)});
  else
    return Node(new Expr{ExprNode(std::in_place_type<T>, T{std::forward<Args>(args)...})});
}

// Appends an Expr holding `value`, one alternative of its node, built in its
// place where the compiler has parenthesised aggregate initialisation.
template <typename Alternative>
[[gnu::always_inline]] inline void append_expr(std::vector<Expr>& list, Alternative&& value) {
  if constexpr (std::is_constructible_v<Expr, Alternative&&>)
    list.emplace_back(std::forward<Alternative>(value));
  else
    list.push_back(Expr{ExprNode(std::forward<Alternative>(value))});
}

inline Node make_unary(UnaryOp op, Node operand) {
  return make_node<UnaryNode>(op, ExprBox(std::move(operand)));
}

// `sheet` null: a reference without a sheet prefix. A given sheet is moved.
[[gnu::always_inline]] inline Node make_ref(SheetSpec* sheet, const Area& area) {
  Node n = make_node<RefNode>();
  Reference& ref = n->as<RefNode>().ref;
  if (sheet) ref.sheet = std::move(*sheet);
  ref.area = area;
  return n;
}

// Two cells joined by ":" become one range; every other pair a Binary node.
// Takes its operands by reference, so that no moved-from pointer is left to
// destroy: this runs once per operator.
Node make_binary(BinaryOp op, Node&& left, Node&& right);

// The node of a Number, Text, Bool or Error token.
Node literal(const Token& t);

// A word that is no reference: a defined name, on a sheet or not; null for a
// word that can name nothing, with `message` saying why. `next_to_range` says
// whether a range or trim operator stands beside the word; it is asked only
// for names with the "_xleta." prefix.
template <typename NextToRange>
Node name_reference(const SheetSpec* sheet, std::string_view word, NextToRange&& next_to_range,
                    std::string& message);

// A call of `name` as written, its name normalised and no arguments yet:
// the node is built first, so that its name and arguments are made in it
// instead of being moved in.
Node begin_call(std::string_view name);

// The node of a call from begin_call, its arguments taken; the operators
// that files write in function form become their operators.
Node finish_call(Node call);

// Moves the value of `node` out, as the alternative it holds, into the Expr
// that `make` builds from it (make(alternative&&)), and frees the slot. One
// dispatch on the kind serves both, where moving the Expr and then
// destroying what was left would take one each. Gives what `make` returns.
// The slot goes back after the value has been built from it.
struct SlotRelease {
  Node& node;
  ~SlotRelease() { Expr::operator delete(node.release(), sizeof(Expr)); }
};

// Destroys what a move left, as its own type. A class template at namespace
// scope: clang leaves the destructor of a class local to a generic lambda
// undefined at link time.
template <typename Alternative>
struct DestroyMovedFrom {
  Alternative& left;
  ~DestroyMovedFrom() { std::destroy_at(&left); }
};

template <typename Make>
[[gnu::always_inline]] inline decltype(auto) move_out_of_slot(Node& node, Make&& make) {
  SlotRelease release{node};
  return std::visit(
      [&](auto& value) -> decltype(auto) {
        // What the move leaves needs no dispatch to be destroyed: it is
        // destroyed as its own type, and the slot freed without the
        // variant's destructor.
        DestroyMovedFrom<std::remove_reference_t<decltype(value)>> moved_from{value};
        return make(std::move(value));
      },
      node->node);
}

// Moves the arguments collected in `scratch` from `base` on into `args` and
// drops them from `scratch`; false when there are too many.
bool take_arguments(std::vector<Node>& scratch, size_t base, std::vector<Expr>& args);

// Names with this prefix are LET variables as files store them.
inline constexpr std::string_view kLetPrefix = "_xleta.";
// Whether a LET variable's name without its prefix still reads back as that
// name: not empty, no number, no logical value, no cell address.
bool let_name_reads_back(std::string_view rest);
// Whether a word is a column or row part of a whole-column or -row range.
bool is_line_part(std::string_view word);

template <typename NextToRange>
Node name_reference(const SheetSpec* sheet, std::string_view word, NextToRange&& next_to_range,
                    std::string& message) {
  switch (sheet ? sheet->kind : SheetSpec::Kind::None) {
    case SheetSpec::Kind::Sheet: {
      // Only the row part of a row range begins with a digit; no name does
      // ('Sheet1!4:A' is no reference either).
      if (begins_like_number(word)) break;
      std::string name = sheet->first.str();
      name += '!';
      name += word;
      return make_node<NameNode>(std::move(name));
    }
    case SheetSpec::Kind::Sheets:
      message = "invalid 3-D reference";
      return nullptr;
    case SheetSpec::Kind::None:
      if (begins_like_number(word)) break;
      if (core::ascii_istarts_with(word, kLetPrefix)) {
        // The prefix stays where the rest would not read back as this name,
        // or would be a column or row part next to a range operator
        // ('_xleta.x:y' is no column range).
        const std::string_view rest = word.substr(kLetPrefix.size());
        if (let_name_reads_back(rest) && !(next_to_range() && is_line_part(rest)))
          return make_node<NameNode>(core::ascii_to_upper(rest));
      }
      return make_node<NameNode>(std::string(word));
  }
  message = "unexpected `" + std::string(word) + "`";
  return nullptr;
}

}  // namespace formula::detail
