#include "formula/parser.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "core/ascii.h"
#include "core/cell_ref.h"
#include "formula/char_class.h"
#include "formula/direct_parser.h"
#include "formula/parse_nodes.h"
#include "formula/struct_ref_parser.h"
#include "formula/tokenizer.h"

namespace formula {

namespace {

using core::ascii_iequals;
using core::is_ascii_digit;

using namespace detail;

bool is_range_token(TokenKind kind) { return kind == TokenKind::Colon || kind == TokenKind::Trim; }

[[gnu::always_inline]] inline InfixOp infix_op(const Token& t, bool union_allowed) {
  switch (t.kind) {
    case TokenKind::Op: {
      const std::string_view s = t.text;
      if (s.size() == 1) {
        const auto c = static_cast<unsigned char>(s[0]);
        return c < kOneCharInfix.size() ? kOneCharInfix[c] : kNoInfixOp;
      }
      return s.size() == 2 ? two_char_infix(s[0], s[1]) : kNoInfixOp;
    }
    case TokenKind::Comma:
      if (union_allowed) return InfixOp{BinaryOp::Union, kPowUnion};
      return kNoInfixOp;
    case TokenKind::Space:
      return InfixOp{BinaryOp::Intersect, kPowIntersect};
    case TokenKind::Colon:
      return InfixOp{BinaryOp::Range, kPowRange};
    default:
      return kNoInfixOp;
  }
}

// The operator character of a one-character Op token, else 0.
char op_char(const Token& t) { return t.kind == TokenKind::Op && t.text.size() == 1 ? t.text[0] : 0; }

const Token kPastEnd{};  // what reading past the final Eof yields: Eof at 0

class Parser {
 public:
  Parser(const std::vector<Token>& tokens, bool localized, std::vector<Node>& scratch)
      : tokens_(tokens), localized_(localized), scratch_(scratch) {}

  Node parse_expression(int min_power, bool union_allowed);

  const Token& current() const { return pos_ < tokens_.size() ? tokens_[pos_] : kPastEnd; }
  ParseError& error() { return error_; }

 private:
  const Token& peek(size_t k) const { return pos_ + k < tokens_.size() ? tokens_[pos_ + k] : kPastEnd; }
  const Token& consume() {
    const Token& t = current();
    if (pos_ < tokens_.size()) ++pos_;
    return t;
  }
  // Whether a range or trim operator stands, spaces aside, on either side of
  // the word just consumed.
  bool next_to_range_operator() const {
    auto is_range = [](const Token& t) { return is_range_token(t.kind); };
    size_t after = pos_;
    while (after < tokens_.size() && tokens_[after].kind == TokenKind::Space) ++after;
    if (after < tokens_.size() && is_range(tokens_[after])) return true;
    size_t before = pos_ >= 1 ? pos_ - 1 : 0;  // the word itself
    while (before > 0 && tokens_[before - 1].kind == TokenKind::Space) --before;
    return before > 0 && is_range(tokens_[before - 1]);
  }
  // Fails at the current token.
  Node fail(std::string message) { return fail_at(std::move(message), current().start); }
  Node fail_at(std::string message, size_t pos) {
    error_ = ParseError{std::move(message), pos};
    return nullptr;
  }
  bool nested_too_deeply(size_t extra) const { return depth_ + extra > kMaxNestingDepth; }

  // The operators after `left` that bind at least as tightly as
  // `min_power`; ends the nesting level that parse_expression began.
  Node continue_expression(Node left, int min_power, bool union_allowed);
  Node parse_primary(bool union_allowed);
  // Reads arguments up to the closing ")"; false on failure.
  bool parse_arguments(std::vector<Expr>& args);
  Node parse_function(const Token& func);
  // `sheet` null: no sheet prefix. A given sheet may be moved from.
  Node parse_reference_word(SheetSpec* sheet, std::string_view word);
  Node parse_array();
  Node structured_reference(std::string_view table, const Token& bracket, size_t error_pos);

  const std::vector<Token>& tokens_;
  size_t pos_ = 0;
  size_t depth_ = 0;
  bool localized_;
  std::vector<Node>& scratch_;  // arguments being collected, shared by nested calls
  ParseError error_;
};

Node Parser::parse_expression(int min_power, bool union_allowed) {
  if (++depth_ > kMaxNestingDepth) return fail("formula is nested too deeply");
  Node left = parse_primary(union_allowed);
  if (!left) return nullptr;
  return continue_expression(std::move(left), min_power, union_allowed);
}

// Whether the operand just read ends at `t` for certain: at an infix operator
// that binds less tightly than `min_power`, or at a token that is no
// operator. Postfix and call forms are left to continue_expression.
bool operand_ends_at(const Token& t, int min_power, bool union_allowed) {
  const InfixOp op = infix_op(t, union_allowed);
  if (op.power != 0) return op.power < min_power;
  return t.kind != TokenKind::Op && t.kind != TokenKind::LParen && t.kind != TokenKind::Trim;
}

Node Parser::continue_expression(Node left, int min_power, bool union_allowed) {
  size_t postfix_steps = 0;
  for (;;) {
    const Token& t = current();
    // Most operands end at an operator that binds less tightly, or at a
    // closing token: answered before the rarer postfix forms are tried.
    const InfixOp op = infix_op(t, union_allowed);
    if (op.power != 0) {
      if (op.power < min_power) break;
      ++pos_;
      // Left-associative: the right operand takes only tighter operators, so
      // a chain of equal operators is built by this loop, not by recursion.
      // An operand that is a single primary, as in most chains, is read here
      // without a call of its own.
      if (++depth_ > kMaxNestingDepth) return fail("formula is nested too deeply");
      Node right = parse_primary(union_allowed);
      if (!right) return nullptr;
      if (operand_ends_at(current(), op.power + 1, union_allowed)) {
        --depth_;
      } else {
        right = continue_expression(std::move(right), op.power + 1, union_allowed);
        if (!right) return nullptr;
      }
      left = make_binary(op.op, std::move(left), std::move(right));
      continue;
    }
    if (op_char(t) == '%') {
      if (kPowPercent < min_power) break;
      if (nested_too_deeply(++postfix_steps)) return fail("formula is nested too deeply");
      ++pos_;
      left = make_unary(UnaryOp::Percent, std::move(left));
      continue;
    }
    if (t.kind == TokenKind::LParen) {
      const ExprKind k = left->kind();
      if (k == ExprKind::Name || k == ExprKind::Call || k == ExprKind::CallExpr || k == ExprKind::Paren) {
        // A function value called in place: 'LAMBDA(x,x+1)(2)'.
        if (nested_too_deeply(++postfix_steps)) return fail("formula is nested too deeply");
        ++pos_;
        Node call = make_node<CallExprNode>(ExprBox(std::move(left)), std::vector<Expr>());
        if (!parse_arguments(call->as<CallExprNode>().args)) return nullptr;
        left = std::move(call);
        continue;
      }
      break;
    }
    if (t.kind == TokenKind::Trim) {
      if (kPowRange < min_power) break;
      const auto op = UnaryOp(t.code);
      ++pos_;
      Node right = parse_expression(kPowRange + 1, union_allowed);
      if (!right) return nullptr;
      left = make_unary(op, make_binary(BinaryOp::Range, std::move(left), std::move(right)));
      continue;
    }
    break;
  }
  --depth_;
  return left;
}

Node Parser::parse_primary(bool union_allowed) {
  const Token& t = consume();
  switch (t.kind) {
    case TokenKind::Number:
    case TokenKind::Text:
    case TokenKind::Bool:
    case TokenKind::Error:
      return literal(t);
    case TokenKind::Word: {
      const Token& next = current();
      // The commonest operand of all, a lone cell address, taken directly.
      if (next.kind != TokenKind::Colon && next.kind != TokenKind::Trim && op_char(next) != '#') {
        if (const auto cell = complete_cell(t.text)) return make_ref(nullptr, Area{Area::Kind::Cell, *cell, {}});
      }
      if (next.kind == TokenKind::Struct && !complete_cell(t.text)) {
        if (begins_like_number(t.text)) return fail("unexpected " + describe_token(t));
        // A table name and its brackets; errors point at the brackets.
        ++pos_;
        return structured_reference(t.text, next, next.start);
      }
      return parse_reference_word(nullptr, t.text);
    }
    case TokenKind::Sheet: {
      SheetSpec sheet =
          t.has_last ? SheetSpec::sheets(t.text_value(), t.last_value()) : SheetSpec::sheet(t.text_value());
      const Token& target = consume();
      if (target.kind == TokenKind::Error && target.error() == core::CellError::Ref)
        return make_node<ErrorNode>(core::CellError::Ref);
      if (target.kind == TokenKind::Word) return parse_reference_word(&sheet, target.text);
      return fail("expected a reference after the sheet name, found " + describe_token(target));
    }
    case TokenKind::Func:
      return parse_function(t);
    case TokenKind::Struct:
      return structured_reference({}, t, current().start);
    case TokenKind::Op: {
      const char op = op_char(t);
      if (op == '+' || op == '-' || op == '@') {
        Node operand = parse_expression(op == '@' ? kPowPrefixAt : kPowPrefixSign, union_allowed);
        if (!operand) return nullptr;
        const UnaryOp u = op == '+'   ? UnaryOp::Plus
                          : op == '-' ? UnaryOp::Negate
                                      : UnaryOp::ImplicitIntersection;
        return make_unary(u, std::move(operand));
      }
      break;
    }
    case TokenKind::LParen: {
      Node inner = parse_expression(0, true);
      if (!inner) return nullptr;
      if (current().kind != TokenKind::RParen)
        return fail("expected `)`, found " + describe_token(current()));
      ++pos_;
      return make_node<ParenNode>(ExprBox(std::move(inner)));
    }
    case TokenKind::LBrace:
      return parse_array();
    default:
      break;
  }
  return fail("unexpected " + describe_token(t));
}

Node Parser::structured_reference(std::string_view table, const Token& bracket, size_t error_pos) {
  auto sref = parse_structured_reference(table, bracket.text);
  if (!sref) return fail_at(sref.error(), error_pos);
  return make_node<StructRefNode>(std::move(*sref));
}

bool Parser::parse_arguments(std::vector<Expr>& args) {
  if (current().kind == TokenKind::RParen) {
    ++pos_;
    return true;
  }
  const size_t base = scratch_.size();
  for (;;) {
    const TokenKind k = current().kind;
    if (k == TokenKind::RParen || k == TokenKind::Comma) {
      scratch_.push_back(nullptr);  // an omitted argument
    } else {
      Node arg = parse_expression(0, false);
      if (!arg) return false;
      scratch_.push_back(std::move(arg));
    }
    const Token& sep = consume();
    if (sep.kind == TokenKind::Comma) continue;
    if (sep.kind == TokenKind::RParen) break;
    fail("expected `,` or `)`, found " + describe_token(sep));
    return false;
  }
  if (!take_arguments(scratch_, base, args)) {
    fail("too many arguments");
    return false;
  }
  return true;
}

Node Parser::parse_function(const Token& func) {
  if (begins_like_number(func.text)) return fail("unexpected " + describe_token(func));
  Node call = begin_call(func.text);
  if (!parse_arguments(call->as<CallNode>().args)) return nullptr;
  return finish_call(std::move(call));
}

Node Parser::parse_reference_word(SheetSpec* sheet, std::string_view word) {
  const Token& t1 = current();
  const Token& t2 = peek(1);
  const bool range_op = t1.kind == TokenKind::Colon || t1.kind == TokenKind::Trim;
  auto wrap_trim = [&](Node n) {
    if (t1.kind == TokenKind::Trim) return make_unary(UnaryOp(t1.code), std::move(n));
    return n;
  };

  if (const auto c1 = complete_cell(word)) {
    if (range_op && t2.kind == TokenKind::Word) {
      if (const auto c2 = complete_cell(t2.text)) {
        pos_ += 2;
        return wrap_trim(make_ref(sheet, Area{Area::Kind::Range, *c1, *c2}));
      }
    }
    Node ref = make_ref(sheet, Area{Area::Kind::Cell, *c1, {}});
    if (op_char(t1) == '#') {
      ++pos_;
      return make_unary(UnaryOp::SpillRange, std::move(ref));
    }
    return ref;
  }

  if (range_op) {
    // The second part of a whole-column or whole-row range; a row number may
    // have been read as a Number token ('1:5').
    std::string_view second;
    char digits[24];
    if (t2.kind == TokenKind::Word) {
      second = t2.text;
    } else if (t2.kind == TokenKind::Number && t2.number >= 1 && t2.number < 1e15 &&
               t2.number == std::trunc(t2.number)) {
      const auto r = std::to_chars(digits, digits + sizeof digits, uint64_t(t2.number));
      second = std::string_view(digits, size_t(r.ptr - digits));
    }
    if (!second.empty()) {
      if (const auto area = line_range(word, second)) {
        pos_ += 2;
        return wrap_trim(make_ref(sheet, *area));
      }
    }
  }

  std::string message;
  Node name = name_reference(sheet, word, [&] { return next_to_range_operator(); }, message);
  if (!name) return fail(std::move(message));
  return name;
}

Node Parser::parse_array() {
  std::vector<std::vector<Expr>> rows(1);
  for (;;) {
    const Token& t = consume();
    switch (t.kind) {
      case TokenKind::Number:
        rows.back().push_back(Expr::number(t.number));
        break;
      case TokenKind::Text:
      case TokenKind::Bool:
      case TokenKind::Error:
        rows.back().push_back(std::move(*literal(t)));
        break;
      case TokenKind::Op:
        if (op_char(t) == '+' || op_char(t) == '-') {
          const Token& num = consume();
          if (num.kind != TokenKind::Number)
            return fail("expected a number in array, found " + describe_token(num));
          rows.back().push_back(Expr::number(op_char(t) == '-' ? -num.number : num.number));
          break;
        }
        return fail("array constants may only contain constants, found " + describe_token(t));
      case TokenKind::Word:
        if (localized_ && ascii_iequals(t.text, "VERDADERO")) {
          rows.back().push_back(Expr::boolean(true));
          break;
        }
        if (localized_ && ascii_iequals(t.text, "FALSO")) {
          rows.back().push_back(Expr::boolean(false));
          break;
        }
        return fail("array constants may only contain constants, found " + describe_token(t));
      default:
        return fail("array constants may only contain constants, found " + describe_token(t));
    }
    const Token& sep = consume();
    if (sep.kind == TokenKind::Comma) continue;
    if (sep.kind == TokenKind::Semicolon) {
      rows.emplace_back();
      continue;
    }
    if (sep.kind == TokenKind::RBrace) break;
    return fail("expected `,`, `;` or `}`, found " + describe_token(sep));
  }
  for (const auto& row : rows)
    if (row.size() != rows[0].size()) return fail("array rows must have the same length");
  return make_node<ArrayNode>(std::move(rows));
}

// A space is the intersection operator only between the end of one operand
// and the start of the next; every other space goes. A number ends or
// starts an operand only as a row number of a range ('4:5 B:B').
void drop_insignificant_spaces(std::vector<Token>& tokens) {
  size_t kept = 0;
  while (kept < tokens.size() && tokens[kept].kind != TokenKind::Space) ++kept;
  for (size_t i = kept; i < tokens.size(); ++i) {
    if (tokens[i].kind == TokenKind::Space) {
      const TokenKind before = kept > 0 ? tokens[kept - 1].kind : TokenKind::Eof;
      const TokenKind after = tokens[i + 1].kind;  // never past the end: Eof is last
      const bool ends_operand =
          before == TokenKind::Error || before == TokenKind::Word || before == TokenKind::Struct ||
          before == TokenKind::RParen ||
          (before == TokenKind::Number && kept > 1 && is_range_token(tokens[kept - 2].kind));
      const bool starts_operand =
          after == TokenKind::Error || after == TokenKind::Word || after == TokenKind::Sheet ||
          after == TokenKind::Func || after == TokenKind::LParen ||
          (after == TokenKind::Number && i + 2 < tokens.size() && is_range_token(tokens[i + 2].kind));
      if (!(ends_operand && starts_operand)) continue;
    }
    if (kept != i) tokens[kept] = tokens[i];
    ++kept;
  }
  tokens.resize(kept);
}

}  // namespace

namespace {

// Whether a function name read without its file prefix is still read as the
// same name when printed before "(": it must begin as a word does (not with
// a digit, nor with "." and a digit, which begin numbers), and carry no
// prefix that would be taken off again.
bool stands_alone_as_function_name(std::string_view rest) {
  if (rest.empty() || core::is_ascii_digit(rest[0])) return false;
  if (rest[0] == '.' && rest.size() > 1 && core::is_ascii_digit(rest[1])) return false;
  return !rest.starts_with("_XLFN.") && !rest.starts_with("_XLWS.") && !rest.starts_with("_XLUDF.");
}

// Takes the file prefix off an upper-cased name that begins with "_".
void take_off_file_prefix(std::string& name) {
  const std::string_view u = name;
  size_t prefix = 0;
  if (u.starts_with("_XLFN._XLWS.")) {
    prefix = 12;
  } else if (u.starts_with("_XLFN.") || u.starts_with("_XLWS.")) {
    prefix = 6;
  }
  if (prefix != 0) {
    // A prefix before something that is no function name stays, so that the
    // name prints as it reads.
    if (stands_alone_as_function_name(u.substr(prefix))) name.erase(0, prefix);
    return;
  }
  if (u.starts_with("_XLUDF.")) name.replace(0, 7, "_xludf.");
}

}  // namespace

std::string normalize_function_name(std::string_view name) {
  std::string normalized(name);
  for (char& c : normalized) c = core::ascii_upper(c);
  // Every file prefix begins with "_", which rules most names out at once.
  if (!normalized.empty() && normalized[0] == '_') take_off_file_prefix(normalized);
  return normalized;
}

namespace {

// The parse's result, built from the root node, whose slot is freed.
ParseResult<Expr> tree_of(Node& root) {
  return move_out_of_slot(root, [](auto&& value) {
    if constexpr (std::is_constructible_v<Expr, decltype(value)>)
      return ParseResult<Expr>(std::in_place, std::move(value));
    else
      return ParseResult<Expr>(Expr{ExprNode(std::move(value))});
  });
}

// Collected arguments, reused across calls on this thread; a guard empties
// it after each parse and gives back what a very long formula grew.
std::vector<Node>& argument_scratch() {
  thread_local std::vector<Node> scratch;
  return scratch;
}
struct ScratchRelease {
  std::vector<Node>& scratch;
  ~ScratchRelease() {
    scratch.clear();
    if (scratch.capacity() > 256) std::vector<Node>().swap(scratch);
  }
};

}  // namespace

ParseResult<Expr> detail::parse_formula_tokens(std::string_view text, char32_t decimal_separator, bool localized) {
  // Reused across calls on this thread, so that a typical parse allocates
  // only the tree.
  thread_local std::vector<Token> tokens;
  struct ReleaseLargeTokens {
    ~ReleaseLargeTokens() {
      if (tokens.capacity() > 4096) std::vector<Token>().swap(tokens);
    }
  } release_large_tokens;
  std::vector<Node>& scratch = argument_scratch();
  ScratchRelease release_scratch{scratch};

  if (auto err = tokenize_formula_into(text, decimal_separator, tokens)) return std::move(*err);
  drop_insignificant_spaces(tokens);
  scratch.clear();

  Parser parser(tokens, localized, scratch);
  Node root = parser.parse_expression(0, false);
  if (!root) return std::move(parser.error());
  const Token& rest = parser.current();
  if (rest.kind != TokenKind::Eof) return ParseError{"unexpected " + describe_token(rest), rest.start};
  return tree_of(root);
}

ParseResult<Expr> parse_formula(std::string_view text, char32_t decimal_separator, bool localized) {
  if (!text.empty() && text[0] == '=') text.remove_prefix(1);
  if (text.size() > kMaxFormulaChars && count_utf8_chars(text) > kMaxFormulaChars)
    return ParseError{"formula is longer than 8192 characters", 0};
  // Most formulas are read straight from their text; the rest, and every
  // error, are left to the tokens.
  if (decimal_separator == U'.') {
    std::vector<Node>& scratch = argument_scratch();
    ScratchRelease release_scratch{scratch};
    if (Node root = parse_common_formula(text, scratch)) return tree_of(root);
  }
  return parse_formula_tokens(text, decimal_separator, localized);
}

ParseResult<Expr> parse_formula_default(std::string_view text) { return parse_formula(text, U'.', false); }

}  // namespace formula
