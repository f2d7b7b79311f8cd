#include "formula/direct_parser.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/ascii.h"
#include "formula/char_class.h"
#include "formula/number_text.h"
#include "formula/parser.h"

namespace formula::detail {

namespace {

using core::is_ascii_alpha;
using core::is_ascii_digit;

// The bytes that may follow a cell address that stands alone: no word byte,
// nothing that could make it part of a range, a sheet prefix, a call, a
// structured or spill reference, and no character only the full tokenizer
// classifies. The end of the text counts as one of them.
constexpr std::array<bool, 256> make_plain_cell_end_table() {
  std::array<bool, 256> t{};
  for (int c = 0; c < 128; ++c)
    t[c] = !kAsciiWordByte[c] && c != ':' && c != '!' && c != '(' && c != '[' && c != '#';
  return t;
}
constexpr std::array<bool, 256> kPlainCellEnd = make_plain_cell_end_table();

constexpr bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
constexpr bool begins_word(char c) { return is_ascii_alpha(c) || c == '_' || c == '$'; }

// Follows the full parser step by step (the same recursion, the same depth
// count), with each token read from the bytes where that parser would look
// at it. Every method returns null, or false, to give up.
class DirectParser {
 public:
  DirectParser(std::string_view text, std::vector<Node>& scratch)
      : s_(text.data()), n_(text.size()), scratch_(scratch) {}

  Node parse() {
    Node root = parse_expression(0, false);
    if (!root || i_ != n_) return nullptr;
    return root;
  }

 private:
  // The byte at `i`, or 0 past the end (a NUL byte in the text is no token
  // start and no follower either, so it gives up all the same).
  char at(size_t i) const { return i < n_ ? s_[i] : '\0'; }
  bool at_end() const { return i_ == n_; }
  // Spaces are skipped before an operand and after one; where they stand
  // between two operands (an intersection), the byte after them makes the
  // caller give up, so only spaces the full parser drops are ever skipped.
  void skip_spaces() {
    while (i_ < n_ && is_space(s_[i_])) ++i_;
  }
  // Outside array braces the backslash continues a word too, so the ASCII
  // word bytes are all there is to it.
  size_t word_end(size_t i) const {
    while (i < n_ && kAsciiWordByte[static_cast<unsigned char>(s_[i])]) ++i;
    return i;
  }
  // Whether a word ending at `end` may go on past it, with a character only
  // the full tokenizer classifies.
  bool word_goes_on(size_t end) const { return end < n_ && static_cast<unsigned char>(s_[end]) >= 0x80; }

  // The infix operator at the current byte, and its length.
  InfixOp infix_here(bool union_allowed, size_t& len) const {
    const auto c = static_cast<unsigned char>(at(i_));
    len = 1;
    if (c < 128 && kOneCharInfix[c].power != 0) {
      if (c == '<' || c == '>') {
        const InfixOp two = two_char_infix(char(c), at(i_ + 1));
        if (two.power != 0) {
          len = 2;
          return two;
        }
      }
      return kOneCharInfix[c];
    }
    if (c == ',' && union_allowed) return {BinaryOp::Union, kPowUnion};
    return kNoInfixOp;
  }
  // Whether the byte after an operand, spaces skipped, closes it: the end,
  // ")" or ",". (No operator stands there.)
  bool operand_closes_here() const { return at_end() || s_[i_] == ')' || s_[i_] == ','; }

  Node parse_expression(int min_power, bool union_allowed) {
    if (++depth_ > kMaxNestingDepth) return nullptr;
    Node left = parse_primary(union_allowed);
    if (!left) return nullptr;
    return continue_expression(std::move(left), min_power, union_allowed);
  }
  Node continue_expression(Node left, int min_power, bool union_allowed);
  Node parse_primary(bool union_allowed);
  [[gnu::always_inline]] inline Node plain_cell();
  [[gnu::always_inline]] inline bool cell_before_operator(size_t at, InfixOp op, CellAddr& cell,
                                                          InfixOp& next, size_t& end) const;
  [[gnu::always_inline]] inline bool chain_of_cells(Node& left, InfixOp& op, int min_power);
  Node word();
  Node number();
  Node text();
  Node quoted_sheet();
  Node sheet_target(SheetSpec& sheet);
  Node reference_word(SheetSpec* sheet, std::string_view word);
  Node call(std::string_view name);
  // An argument of a call, read as an expression is; it ends at the end of
  // the text, ")" or ",".
  Node argument();

  const char* s_;
  size_t n_;
  size_t i_ = 0;
  size_t depth_ = 0;
  std::vector<Node>& scratch_;
};

// A cell address that stands alone at the current byte; null, with nothing
// consumed, for anything else.
inline Node DirectParser::plain_cell() {
  const auto* p = reinterpret_cast<const unsigned char*>(s_) + i_;
  const size_t avail = n_ - i_;
  CellAddr cell;
  const size_t len =
      avail >= kAhead ? read_cell_address<false>(p, avail, cell) : read_cell_address<true>(p, avail, cell);
  if (len == 0 || (len < avail && !kPlainCellEnd[p[len]])) return nullptr;
  i_ += len;
  return make_ref(nullptr, Area{Area::Kind::Cell, cell, {}});
}

// The operators a chain goes on with: one byte each, and every one of them
// ends a cell address that stands alone.
constexpr bool chain_operator_ends_cells() {
  for (const char c : std::string_view("=&+-*/^"))
    if (!kPlainCellEnd[static_cast<unsigned char>(c)] ||
        kOneCharInfix[static_cast<unsigned char>(c)].power == 0)
      return false;
  return true;
}
static_assert(chain_operator_ends_cells());

// Whether a lone cell address at byte `at`, with kAhead bytes or more left,
// is followed at once by a one-byte operator that binds no tighter than
// `op`, so that the pair joins the chain with nothing to recurse into: the
// address in `cell`, the operator in `next` and its position in `end`,
// nothing consumed.
inline bool DirectParser::cell_before_operator(size_t at, InfixOp op, CellAddr& cell, InfixOp& next,
                                               size_t& end) const {
  const auto* p = reinterpret_cast<const unsigned char*>(s_) + at;
  const size_t len = read_cell_address<false>(p, n_ - at, cell);
  if (len == 0) return false;
  const unsigned char c = p[len];
  if (c >= 128 || c == '<' || c == '>') return false;  // no operator here, or one of two bytes
  next = kOneCharInfix[c];
  if (next.power == 0 || next.power > op.power) return false;
  end = at + len;
  return true;
}

// Joins links of "<cell><operator>" to the chain `left` while they last,
// starting at the operand of `op`, already consumed: false, with nothing
// consumed, when the first is no such link. It stops before the operator
// that ends the last link, which `op` then holds, with the level of the
// operand given back. The position stays in a register meanwhile: through
// the member, every link's first byte would wait on a store and a load.
inline bool DirectParser::chain_of_cells(Node& left, InfixOp& op, int min_power) {
  CellAddr cell;
  InfixOp next;
  size_t next_at;
  if (!cell_before_operator(i_, op, cell, next, next_at)) return false;
  for (;;) {
    Node right = make_ref(nullptr, Area{Area::Kind::Cell, cell, {}});
    left = make_node<BinaryNode>(op.op, ExprBox(std::move(left)), ExprBox(std::move(right)));
    op = next;
    const size_t at = next_at + 1;
    if (op.power < min_power || n_ - at < kAhead || !cell_before_operator(at, op, cell, next, next_at)) {
      i_ = at - 1;
      --depth_;
      return true;
    }
  }
}

Node DirectParser::continue_expression(Node first, int min_power, bool union_allowed) {
  // A local, not the parameter the caller owns, so that the chain's head
  // stays in a register while the loop builds on it.
  Node left = std::move(first);
  size_t postfix_steps = 0;
  skip_spaces();
  size_t len;
  InfixOp op = infix_here(union_allowed, len);
  for (;;) {
    if (op.power != 0) {
      if (op.power < min_power) break;
      i_ += len;
      if (++depth_ > kMaxNestingDepth) return nullptr;
      // Left-associative: the right operand takes only tighter operators, so
      // a chain of equal operators is built by this loop, not by recursion.
      // The commonest link of a chain, a lone cell and the next operator,
      // is read in one step.
      if (n_ - i_ >= kAhead && chain_of_cells(left, op, min_power)) {
        len = 1;
        continue;
      }
      // Else a lone cell address is still read without a call.
      Node right = plain_cell();
      if (!right) right = parse_primary(union_allowed);
      if (!right) return nullptr;
      // The operator after the operand is read once, for this test and for
      // the next round.
      skip_spaces();
      size_t next_len;
      InfixOp next = infix_here(union_allowed, next_len);
      if (next.power != 0 ? next.power < op.power + 1 : operand_closes_here()) {
        --depth_;
      } else {
        right = continue_expression(std::move(right), op.power + 1, union_allowed);
        if (!right) return nullptr;
        next = infix_here(union_allowed, next_len);  // it stopped with the spaces skipped
      }
      // No range operator comes here, so the pair never merges into one
      // reference.
      left = make_node<BinaryNode>(op.op, ExprBox(std::move(left)), ExprBox(std::move(right)));
      op = next;
      len = next_len;
      continue;
    }
    const char c = at(i_);
    if (c == '%') {
      if (kPowPercent < min_power) break;
      if (depth_ + ++postfix_steps > kMaxNestingDepth) return nullptr;
      ++i_;
      left = make_unary(UnaryOp::Percent, std::move(left));
      skip_spaces();
      op = infix_here(union_allowed, len);
      continue;
    }
    // The end of the operand for its caller to judge; anything else (a call
    // of the value, a range, a trim or an intersection operator) is left to
    // the full parser.
    if (operand_closes_here()) break;
    return nullptr;
  }
  --depth_;
  return left;
}

Node DirectParser::parse_primary(bool union_allowed) {
  skip_spaces();
  if (at_end()) return nullptr;
  const char c = s_[i_];
  if (begins_word(c)) return word();
  if (is_ascii_digit(c)) return number();
  switch (c) {
    case '"':
      return text();
    case '\'':
      return quoted_sheet();
    case '(': {
      ++i_;
      Node inner = parse_expression(0, true);
      if (!inner) return nullptr;
      skip_spaces();
      if (at(i_) != ')') return nullptr;
      ++i_;
      return make_node<ParenNode>(ExprBox(std::move(inner)));
    }
    case '+':
    case '-':
    case '@': {
      ++i_;
      Node operand = parse_expression(c == '@' ? kPowPrefixAt : kPowPrefixSign, union_allowed);
      if (!operand) return nullptr;
      const UnaryOp u = c == '+' ? UnaryOp::Plus : c == '-' ? UnaryOp::Negate : UnaryOp::ImplicitIntersection;
      return make_unary(u, std::move(operand));
    }
    default:
      return nullptr;
  }
}

Node DirectParser::word() {
  // A word whose second byte is a digit is most often a cell address, read
  // here in one pass. Any other word is read once, for each of its
  // readings: read as a cell first, a name or a range would be read twice.
  if (is_ascii_digit(at(i_ + 1))) {
    if (Node cell = plain_cell()) return cell;
  }
  const size_t start = i_;
  const size_t end = word_end(i_);
  if (word_goes_on(end)) return nullptr;
  const std::string_view w(s_ + start, end - start);
  const char next = at(end);
  // Most words are cell addresses that stand alone: a whole word that is a
  // cell before a byte that may follow one reads as plain_cell reads it.
  if (kPlainCellEnd[static_cast<unsigned char>(next)]) {
    if (const auto cell = complete_cell(w)) {
      i_ = end;
      return make_ref(nullptr, Area{Area::Kind::Cell, *cell, {}});
    }
  }
  if (next == ':') {
    // 'Jan:Mar!A1' is a 3-D reference.
    const size_t m = word_end(end + 1);
    if (word_goes_on(m) || (m > end + 1 && at(m) == '!')) return nullptr;
  } else if (next == '!') {
    i_ = end + 1;
    SheetSpec sheet = SheetSpec::sheet(w);
    return sheet_target(sheet);
  } else if (next == '(') {
    i_ = end + 1;
    return call(w);
  }
  if (next == '[') return nullptr;  // a structured reference, or a name before one
  i_ = end;
  if (is_logical_word(w)) return make_node<BoolNode>(w.size() == 4);
  return reference_word(nullptr, w);
}

Node DirectParser::number() {
  const size_t start = i_;
  size_t j = i_;
  while (is_ascii_digit(at(j))) ++j;
  const size_t digits_end = j;
  if (at(j) == '.') {
    ++j;
    while (is_ascii_digit(at(j))) ++j;
  }
  if (at(j) == 'e' || at(j) == 'E') {
    size_t k = j + 1;
    if (at(k) == '+' || at(k) == '-') ++k;
    if (is_ascii_digit(at(k))) {
      j = k;
      while (is_ascii_digit(at(j))) ++j;
    }
  }
  // A digit run before ":" may be the row part of a row range ('1:5'),
  // which the tokenizer keeps as a word: the ":" after the operand makes
  // the caller give up.
  double value;
  if (!decimal_number_value(std::string_view(s_ + start, j - start), digits_end == j, value)) return nullptr;
  i_ = j;
  return make_node<NumberNode>(value);
}

// The end of a quoted run that began at `open` with the quote `q`, doubled
// quotes inside; npos when it never ends.
size_t quoted_end(std::string_view s, size_t open, char q, bool& escapes) {
  for (size_t j = open + 1;;) {
    const size_t close = s.find(q, j);
    if (close == std::string_view::npos) return close;
    if (close + 1 < s.size() && s[close + 1] == q) {
      escapes = true;
      j = close + 2;
      continue;
    }
    return close;
  }
}

bool valid_utf8(std::string_view s) {
  return core::skip_ascii(s) == s.size() || !first_invalid_utf8(s);
}

Node DirectParser::text() {
  const std::string_view s(s_, n_);
  Token t;
  t.kind = TokenKind::Text;
  const size_t close = quoted_end(s, i_, '"', t.has_escapes);
  if (close == std::string_view::npos) return nullptr;
  t.text = s.substr(i_ + 1, close - i_ - 1);
  if (!valid_utf8(t.text)) return nullptr;
  i_ = close + 1;
  return literal(t);
}

Node DirectParser::quoted_sheet() {
  const std::string_view s(s_, n_);
  Token t;
  t.kind = TokenKind::Sheet;
  const size_t close = quoted_end(s, i_, '\'', t.has_escapes);
  if (close == std::string_view::npos || at(close + 1) != '!') return nullptr;
  t.text = s.substr(i_ + 1, close - i_ - 1);
  if (t.text.find(':') != std::string_view::npos || !valid_utf8(t.text)) return nullptr;
  i_ = close + 2;
  SheetSpec sheet = t.has_escapes ? SheetSpec::sheet(t.text_value()) : SheetSpec::sheet(t.text);
  return sheet_target(sheet);
}

// The word after a sheet prefix, which must be a reference or a name.
Node DirectParser::sheet_target(SheetSpec& sheet) {
  if (!begins_word(at(i_))) return nullptr;
  const size_t end = word_end(i_);
  if (word_goes_on(end)) return nullptr;
  const char next = at(end);
  if (next == '(' || next == '!' || next == '[') return nullptr;
  const std::string_view w(s_ + i_, end - i_);
  if (is_logical_word(w)) return nullptr;  // no reference
  i_ = end;
  return reference_word(&sheet, w);
}

// The word is consumed; the byte after it decides whether a range goes on.
Node DirectParser::reference_word(SheetSpec* sheet, std::string_view word) {
  const auto cell = complete_cell(word);
  if (at(i_) == ':') {
    // The second part must be read as a word of its own.
    const size_t start = i_ + 1;
    if (!begins_word(at(start))) return nullptr;
    const size_t end = word_end(start);
    const char next = at(end);
    if (word_goes_on(end) || next == '(' || next == '!' || next == ':' || next == '[') return nullptr;
    const std::string_view second(s_ + start, end - start);
    if (cell) {
      const auto last = complete_cell(second);
      if (!last) return nullptr;
      i_ = end;
      return make_ref(sheet, Area{Area::Kind::Range, *cell, *last});
    }
    const auto area = line_range(word, second);
    if (!area) return nullptr;
    i_ = end;
    return make_ref(sheet, *area);
  }
  if (cell) {
    if (at(i_) == '#') return nullptr;  // a spill range
    return make_ref(sheet, Area{Area::Kind::Cell, *cell, {}});
  }
  // No range or trim operator is next to the word: the byte after it is no
  // ":", and the one before it began the word or ended an operator.
  std::string message;
  return name_reference(sheet, word, [] { return false; }, message);
}

// Most arguments are one operand, no operator after it: those are taken
// as they are, without the loop that would look for one.
Node DirectParser::argument() {
  if (++depth_ > kMaxNestingDepth) return nullptr;
  Node operand = parse_primary(false);
  if (!operand) return nullptr;
  skip_spaces();
  if (operand_closes_here()) {
    --depth_;
    return operand;
  }
  return continue_expression(std::move(operand), 0, false);
}

Node DirectParser::call(std::string_view name) {
  Node node = begin_call(name);
  skip_spaces();
  if (at(i_) == ')') {
    ++i_;
    return finish_call(std::move(node));
  }
  const size_t base = scratch_.size();
  for (;;) {
    skip_spaces();
    const char c = at(i_);
    if (c == ')' || c == ',') {
      scratch_.push_back(nullptr);  // an omitted argument
    } else {
      Node arg = argument();
      if (!arg) return nullptr;
      scratch_.push_back(std::move(arg));
    }
    // An argument read ends where its caller is to judge, spaces skipped.
    const char sep = at(i_);
    if (sep != ',' && sep != ')') return nullptr;
    ++i_;
    if (sep == ')') break;
  }
  if (!take_arguments(scratch_, base, node->as<CallNode>().args)) return nullptr;
  return finish_call(std::move(node));
}

}  // namespace

Node parse_common_formula(std::string_view text, std::vector<Node>& scratch) {
  return DirectParser(text, scratch).parse();
}

}  // namespace formula::detail
