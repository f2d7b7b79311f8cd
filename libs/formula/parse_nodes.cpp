#include "formula/parse_nodes.h"

#include <charconv>

#include "core/ascii.h"
#include "formula/char_class.h"
#include "formula/parser.h"

namespace formula::detail {

namespace {

// Skips every leading "$"; true when there was one.
bool strip_dollars(std::string_view& s) {
  const size_t n = s.find_first_not_of('$');
  const bool abs = n != 0;
  s.remove_prefix(n == std::string_view::npos ? s.size() : n);
  return abs;
}

// The parts of line ranges come back through `index` (zero-based) and `abs`
// (the "$" flag) and a bool, not as an optional pair, which the compiler
// builds and reads back in pieces of different sizes, a stall each time.

// A column part of a whole-column range, read in one pass: a whole-column
// range is a common lookup table.
bool column_part(std::string_view s, uint32_t& index, bool& abs) {
  size_t i = 0;
  while (i < s.size() && s[i] == '$') ++i;
  const size_t letters = s.size() - i;
  if (letters == 0 || letters > 3) return false;
  abs = i != 0;
  uint32_t col = 0;
  for (; i < s.size(); ++i) {
    // Only A-Z and a-z fall within the 26 after folding the case bit.
    const uint32_t c = uint32_t(static_cast<unsigned char>(s[i]) | 0x20) - 'a';
    if (c >= 26) return false;
    col = col * 26 + c + 1;
  }
  if (col > core::kMaxCols) return false;
  index = col - 1;
  return true;
}

// A row part of a whole-row range.
bool row_part(std::string_view s, uint32_t& index, bool& abs) {
  abs = strip_dollars(s);
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  uint32_t row = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), row);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !core::is_ascii_digit(s[0])) return false;
  if (row < 1 || row > core::kMaxRows) return false;
  index = row - 1;
  return true;
}

// Both ends of a line range, from two parts that `part` reads, into the
// fields `index` and `abs` of each end; false, and nothing stored, unless
// both parts read.
template <typename Part>
bool read_line_ends(Part part, std::string_view first, std::string_view second, uint32_t CellAddr::*index,
                    bool CellAddr::*abs, Area& area) {
  uint32_t first_index, second_index;
  bool first_abs, second_abs;
  if (!part(first, first_index, first_abs) || !part(second, second_index, second_abs)) return false;
  area.start.*index = first_index;
  area.start.*abs = first_abs;
  area.end.*index = second_index;
  area.end.*abs = second_abs;
  return true;
}

}  // namespace

std::optional<Area> line_range(std::string_view first, std::string_view second) {
  Area area;
  area.kind = Area::Kind::Cols;
  if (read_line_ends(column_part, first, second, &CellAddr::col, &CellAddr::col_abs, area)) return area;
  area.kind = Area::Kind::Rows;
  if (read_line_ends(row_part, first, second, &CellAddr::row, &CellAddr::row_abs, area)) return area;
  return std::nullopt;
}

bool is_line_part(std::string_view word) {
  uint32_t index;
  bool abs;
  return column_part(word, index, abs) || row_part(word, index, abs);
}

bool begins_like_number(std::string_view word) {
  if (word.empty()) return false;
  if (core::is_ascii_digit(word[0])) return true;
  return word[0] == '.' && word.size() > 1 && core::is_ascii_digit(word[1]);
}

bool let_name_reads_back(std::string_view rest) {
  return !rest.empty() && !begins_like_number(rest) && !complete_cell(rest) && !is_logical_word(rest);
}

Node make_binary(BinaryOp op, Node&& left, Node&& right) {
  if (op == BinaryOp::Range) {
    RefNode* l = left->get_if<RefNode>();
    const RefNode* r = right->get_if<RefNode>();
    if (l && r && l->ref.area.kind == Area::Kind::Cell && r->ref.area.kind == Area::Kind::Cell &&
        r->ref.sheet.kind == SheetSpec::Kind::None) {
      // Two cells joined by ":" are one range on the left cell's sheet.
      l->ref.area.kind = Area::Kind::Range;
      l->ref.area.end = r->ref.area.start;
      return std::move(left);
    }
  }
  return make_node<BinaryNode>(op, ExprBox(std::move(left)), ExprBox(std::move(right)));
}

Node literal(const Token& t) {
  switch (t.kind) {
    case TokenKind::Number:
      return make_node<NumberNode>(t.number);
    case TokenKind::Text:
      if (t.text.empty()) return make_node<TextNode>();
      if (t.has_escapes) return make_node<TextNode>(core::SharedText(t.text_value()));
      return make_node<TextNode>(core::SharedText(t.text));
    case TokenKind::Bool:
      return make_node<BoolNode>(t.boolean());
    default:
      return make_node<ErrorNode>(t.error());
  }
}

namespace {

// Becomes the normalised name where a string is made from it, so that the
// name is made in the node itself.
struct NormalizedName {
  std::string_view written;
  operator std::string() const { return normalize_function_name(written); }
};

}  // namespace

Node begin_call(std::string_view name) {
  return make_node<CallNode>(NormalizedName{name}, std::vector<Expr>{});  // arguments come later
}

Node finish_call(Node call) {
  // Operators that files write in function form; their names are long and
  // begin with one of three letters, which rules most calls out at once.
  CallNode& c = call->as<CallNode>();
  const std::string& name = c.name;
  if (c.args.size() == 1 && name.size() >= 6 && (name[0] == 'S' || name[0] == '_' || name[0] == 'A')) {
    auto unary = [&](UnaryOp op) { return make_node<UnaryNode>(op, ExprBox(std::move(c.args[0]))); };
    if (name == "SINGLE") return unary(UnaryOp::ImplicitIntersection);
    if (name == "_TRO_LEADING") return unary(UnaryOp::TrimLeading);
    if (name == "_TRO_TRAILING") return unary(UnaryOp::TrimTrailing);
    if (name == "_TRO_ALL") return unary(UnaryOp::TrimBoth);
    if (name == "ANCHORARRAY") {
      const RefNode* ref = c.args[0].get_if<RefNode>();
      if (ref && ref->ref.area.kind == Area::Kind::Cell) return unary(UnaryOp::SpillRange);
    }
  }
  return call;
}

bool take_arguments(std::vector<Node>& scratch, size_t base, std::vector<Expr>& args) {
  const size_t count = scratch.size() - base;
  if (count > kMaxCallArguments) return false;
  args.reserve(count);
  for (size_t i = base; i < scratch.size(); ++i) {
    Node& arg = scratch[i];
    if (!arg) {
      append_expr(args, MissingNode{});
      continue;
    }
    move_out_of_slot(arg, [&](auto&& value) { append_expr(args, std::move(value)); });
  }
  scratch.resize(base);
  return true;
}

}  // namespace formula::detail
