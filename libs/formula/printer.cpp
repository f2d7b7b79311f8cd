// Formula text of a whole tree. Left operand chains (a long sum, a run of
// trimmed ranges, postfix operators) are followed with an explicit stack, so
// the recursion depth is that of real nesting, which the parser bounds.

#include "formula/printer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/ascii.h"
#include "core/value.h"
#include "formula/operand_place.h"
#include "formula/print_template.h"
#include "formula/reference_writer.h"
#include "formula/rewrite.h"

namespace formula {

namespace {

constexpr double kLargest15DigitNumber = 1.79769313486231e308;

constexpr std::string_view kBinaryText[] = {"+", "-", "*",  "/",  "^", "&", "=", "<>",
                                            "<", ">", "<=", ">=", ":", ",", " "};

std::string_view binary_text(BinaryOp op) { return kBinaryText[size_t(op)]; }

std::string_view trim_text(UnaryOp op) {
  switch (op) {
    case UnaryOp::TrimLeading:
      return ".:";
    case UnaryOp::TrimTrailing:
      return ":.";
    default:
      return ".:.";
  }
}

const BinaryNode* as_range_operator(const Expr& e) {
  const BinaryNode* b = e.get_if<BinaryNode>();
  return b && b->op == BinaryOp::Range ? b : nullptr;
}

// Collects the many small pieces of a formula in a local block and moves
// them to the output string a block at a time. Pieces of unbounded length
// (texts, names, sheet prefixes) go to the string itself after a flush, which
// keeps the order.
class Sink {
 public:
  explicit Sink(std::string& out) : out_(out) {}
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;

  // Room for `size` bytes (at most kRoom); commit() what was written.
  char* room(size_t size) {
    if (used_ + size > kBlock) flush();
    return block_ + used_;
  }
  void commit(size_t size) { used_ += size; }

  void put(char c) {
    if (used_ == kBlock) flush();
    block_[used_++] = c;
  }
  void put(std::string_view s) {
    if (s.empty()) return;  // an empty view may carry a null pointer
    if (s.size() > kRoom) {
      string() += s;
      return;
    }
    std::memcpy(room(s.size()), s.data(), s.size());
    used_ += s.size();
  }
  // The last byte produced, or 0 before the first.
  char last() const { return used_ ? block_[used_ - 1] : out_.empty() ? '\0' : out_.back(); }
  // How many bytes this sink has produced so far.
  size_t written() const { return out_.size() + used_; }
  // The output string with everything collected so far appended.
  std::string& string() {
    flush();
    return out_;
  }
  void flush() {
    out_.append(block_, used_);
    used_ = 0;
  }

  static constexpr size_t kRoom = 128;

 private:
  static constexpr size_t kBlock = 1024;
  std::string& out_;
  size_t used_ = 0;
  char block_[kBlock];
};

// Text still owed after the leftmost operand of a chain: an operator (or a
// postfix symbol) and, for binary forms, the right operand after it and
// where that operand stands.
struct Owed {
  const Expr* right;
  std::string_view text;
  OperandPlace place;
};

class Printer {
 public:
  Printer(Sink& sink, const PrintContext& ctx, std::vector<Owed>& owed,
          std::vector<FormulaTemplate::Hole>* holes = nullptr)
      : out_(sink), ctx_(ctx), owed_(owed), holes_(holes) {}

  void print(const Expr& tree, OperandPlace place = kSingleOperandPlace) {
    const size_t base = owed_.size();
    const Expr* e = &tree;
    bool parenthesized = false;
    for (;;) {
      if (const auto* b = e->get_if<BinaryNode>()) {
        if (union_needs_parentheses(*e, place)) {
          parenthesized = true;
          break;
        }
        owed_.push_back({b->right.get(), binary_text(b->op), binary_operand_place(*b, false, place)});
        place = binary_operand_place(*b, true, place);
        e = b->left.get();
        continue;
      }
      if (const auto* u = e->get_if<UnaryNode>()) {
        const Expr& operand = *u->operand;
        if (u->op == UnaryOp::Percent || (u->op == UnaryOp::SpillRange && !prints_error(operand))) {
          owed_.push_back({nullptr, u->op == UnaryOp::Percent ? "%" : "#", {}});
          place = unary_operand_place(*u, place);
          e = &operand;
          continue;
        }
        if (is_trim(u->op) && !trim_prints_as_function(*u, place)) {
          if (const BinaryNode* range = as_range_operator(operand)) {
            place = unary_operand_place(*u, place);
            owed_.push_back(
                {range->right.get(), trim_text(u->op), binary_operand_place(*range, false, place)});
            place = binary_operand_place(*range, true, place);
            e = range->left.get();
            continue;
          }
        }
      }
      break;
    }
    if (parenthesized) {
      out_.put('(');
      print(*e, kInParenthesesPlace);
      out_.put(')');
    } else {
      print_chain_end(*e, place);
    }
    while (owed_.size() > base) {
      const Owed next = owed_.back();
      owed_.pop_back();
      put_operator(next.text);
      if (next.right) print(*next.right, next.place);
    }
  }

 private:
  // Every node that does not continue a left chain; the chain forms are
  // handled by print() before this is reached.
  void print_chain_end(const Expr& e, OperandPlace place) {
    switch (e.kind()) {
      case ExprKind::Number: {
        double value = e.as<NumberNode>().value;
        // Rounding to 15 digits carries a few numbers across a bound of the
        // scientific form (999999999999999.5 to 1E+15): their text is that of
        // the rounded number, as it reads back.
        if (const double a = std::fabs(value);
            (a >= 999999999999999.0 && a < 1e15) || (a >= 9.99999999999999e-10 && a < 1e-9))
          value = core::round_to_15_digits(value);
        if (std::fabs(value) > kLargest15DigitNumber) {
          // 15 digits would round past the largest double and not read back.
          char* at = out_.room(core::kNumberTextMax);
          const auto r = std::to_chars(at, at + core::kNumberTextMax, value, std::chars_format::scientific);
          std::replace(at, r.ptr, 'e', 'E');
          out_.commit(size_t(r.ptr - at));
          return;
        }
        char* at = out_.room(core::kNumberTextMax);
        const size_t size = core::write_number_text(value, at);
        out_.commit(size);
        if (std::all_of(at, at + size, [](char c) { return c >= '0' && c <= '9'; }))
          digits_end_ = out_.written();
        return;
      }
      case ExprKind::Text:
        print_text_literal(e.as<TextNode>().text.view());
        return;
      case ExprKind::Bool:
        out_.put(e.as<BoolNode>().value ? "TRUE" : "FALSE");
        return;
      case ExprKind::Error:
        out_.put(core::error_display_text(e.as<ErrorNode>().code));
        return;
      case ExprKind::Array:
        print_array(e.as<ArrayNode>());
        return;
      case ExprKind::Ref:
        print_moved_reference(e.as<RefNode>().ref, ":");
        return;
      case ExprKind::Name:
        print_name(e.as<NameNode>().name);
        return;
      case ExprKind::StructRef: {
        const StructRef& sref = *e.as<StructRefNode>().sref;
        if (sref.table.starts_with('.') && out_.last() == ':') out_.put(' ');  // as for names
        append_structured_ref(out_.string(), sref, true);
        return;
      }
      case ExprKind::Unary:
        print_unary(e.as<UnaryNode>(), place);
        return;
      case ExprKind::Binary: {
        const auto& b = e.as<BinaryNode>();
        print(*b.left, binary_operand_place(b, true, place));
        put_operator(binary_text(b.op));
        print(*b.right, binary_operand_place(b, false, place));
        return;
      }
      case ExprKind::Call: {
        const auto& call = e.as<CallNode>();
        if (call.name.starts_with('.') && out_.last() == ':') out_.put(' ');  // as for names
        out_.put(call.name);
        print_arguments(call.args);
        return;
      }
      case ExprKind::CallExpr: {
        const auto& call = e.as<CallExprNode>();
        print(*call.callee, {place.union_reads, OperandPlace::Slot::Tight});
        print_arguments(call.args);
        return;
      }
      case ExprKind::Missing:
        return;
      case ExprKind::Paren:
        out_.put('(');
        print(*e.as<ParenNode>().inner, kInParenthesesPlace);
        out_.put(')');
        return;
    }
  }

  void print_text_literal(std::string_view text) {
    out_.put('"');
    size_t from = 0;
    for (size_t at = text.find('"'); at != std::string_view::npos; at = text.find('"', at + 1)) {
      out_.put(text.substr(from, at + 1 - from));
      out_.put('"');
      from = at + 1;
    }
    out_.put(text.substr(from));
    out_.put('"');
  }

  void print_array(const ArrayNode& array) {
    out_.put('{');
    for (size_t r = 0; r < array.rows.size(); ++r) {
      if (r) out_.put(';');
      const auto& row = array.rows[r];
      for (size_t c = 0; c < row.size(); ++c) {
        if (c) out_.put(',');
        print(row[c]);
      }
    }
    out_.put('}');
  }

  // Right after a range operator an unquoted sheet name would join the word
  // before it into one 3-D prefix ('A:Sheet1!B1' reads as the sheets A to
  // Sheet1), so there the name is quoted. A word that follows a sheet prefix
  // itself joins nothing ('Sheet1!A1:Sheet1!B2'), but a leading "." would
  // still make the colon a trim operator ('S!A1:.x!B2' trims to x!B2).
  //
  // After a trim operator's "." only a letter keeps the "." with the
  // operator ('A1.:._S!B1' would read '._S' as one word).
  bool sheet_needs_quotes_here(std::string_view sheet) const {
    const char c = out_.last();
    if (c != ':' && c != '.') return false;
    if (c == '.' && !(sheet.empty() || core::is_ascii_alpha(sheet.front()))) return true;
    if (c == ':' && sheet.starts_with('.')) return true;
    return !(operator_end_ == out_.written() && operator_after_sheet_word_);
  }

  void put_quoted_sheet_name(std::string_view name) {
    std::string& out = out_.string();
    out += '\'';
    for (char c : name) {
      if (c == '\'') out += '\'';
      out += c;
    }
    out += '\'';
  }

  // Whether the node prints as an error: an error, or a reference the
  // context's shift takes off the sheet (the moved tree holds #REF! there).
  bool prints_error(const Expr& e) const {
    if (e.kind() == ExprKind::Error) return true;
    const auto* ref = e.get_if<RefNode>();
    if (ref == nullptr || (ctx_.row_shift == 0 && ctx_.col_shift == 0)) return false;
    Area moved = ref->ref.area;
    return !shift_area(moved, ctx_.row_shift, ctx_.col_shift);
  }

  // The reference moved by the context's shift.
  void print_moved_reference(const Reference& ref, std::string_view separator) {
    if (ctx_.row_shift == 0 && ctx_.col_shift == 0) return print_reference(ref.sheet, ref.area, separator);
    // Only the area moves; the sheet is printed from the tree as it is.
    Area moved = ref.area;
    if (!shift_area(moved, ctx_.row_shift, ctx_.col_shift)) {
      if (ctx_.moved_off_sheet) *ctx_.moved_off_sheet = true;
      out_.put(core::error_display_text(core::CellError::Ref));
      return;
    }
    print_reference(ref.sheet, moved, separator);
  }

  void print_reference(const SheetSpec& sheet, const Area& area, std::string_view separator) {
    if (sheet.kind != SheetSpec::Kind::None && sheet_needs_quotes_here(sheet.first.view())) {
      std::string joined = sheet.first.str();
      if (sheet.kind == SheetSpec::Kind::Sheets) joined.append(":").append(sheet.last);
      put_quoted_sheet_name(joined);
      out_.put('!');
      print_reference(SheetSpec{}, area, separator);
      if (area.kind == Area::Kind::Cell) sheet_word_end_ = out_.written();
      return;
    }
    if (sheet.kind == SheetSpec::Kind::None && area.kind == Area::Kind::Cell) {
      // The most common reference of all, written without the general path.
      const size_t start = out_.written();
      char* at = out_.room(detail::kCellTextMax);
      out_.commit(ctx_.r1c1 ? detail::write_cell_r1c1(area.start, ctx_.base_row, ctx_.base_col, at)
                            : detail::write_cell_a1(area.start, at));
      if (holes_) holes_->push_back({start, out_.written() - start, area, separator});
      return;
    }
    if (ctx_.r1c1) {
      append_reference_r1c1(out_.string(), sheet, area, ctx_.base_row, ctx_.base_col, separator);
    } else if (holes_) {
      append_sheet_prefix(out_.string(), sheet);
      const size_t start = out_.written();
      append_reference_a1(out_.string(), SheetSpec{}, area, separator);
      holes_->push_back({start, out_.written() - start, area, separator});
    } else {
      append_reference_a1(out_.string(), sheet, area, separator);
    }
    // Only a lone cell is the word right after the prefix; the last word of
    // 'Sheet1!A:C' would still join a 3-D prefix after it.
    if (sheet.kind != SheetSpec::Kind::None && area.kind == Area::Kind::Cell) sheet_word_end_ = out_.written();
    if (area.kind == Area::Kind::Rows) rows_end_ = out_.written();
  }

  // A name scoped by a sheet is stored as "Sheet!Name" with the sheet unquoted.
  void print_name(std::string_view name) {
    const size_t bang = name.rfind('!');
    if (bang == std::string_view::npos) {
      if (name.starts_with('.') && out_.last() == ':') out_.put(' ');
      out_.put(name);
      name_end_ = out_.written();
      return;
    }
    if (sheet_needs_quotes_here(name.substr(0, bang))) {
      put_quoted_sheet_name(name.substr(0, bang));
    } else {
      append_quoted_sheet_name(out_.string(), name.substr(0, bang));
    }
    out_.put(name.substr(bang));
    name_end_ = out_.written();
    sheet_word_end_ = name_end_;
  }

  void print_unary(const UnaryNode& u, OperandPlace place) {
    const Expr& operand = *u.operand;
    const OperandPlace inner = unary_operand_place(u, place);
    switch (u.op) {
      case UnaryOp::ImplicitIntersection:
        if (intersection_prints_as_function(operand)) {
          // "@" takes only what binds tighter than any operator; the function
          // form keeps an operand such as a sum whole ('SINGLE(A1+B1)').
          out_.put("SINGLE(");
          print(operand, inner);
          out_.put(')');
          return;
        }
        [[fallthrough]];
      case UnaryOp::Negate:
      case UnaryOp::Plus:
        out_.put(u.op == UnaryOp::Negate ? '-' : u.op == UnaryOp::Plus ? '+' : '@');
        print(operand, inner);
        return;
      case UnaryOp::Percent:
        print(operand, inner);
        out_.put('%');
        return;
      case UnaryOp::SpillRange:
        print(operand, inner);
        if (!prints_error(operand)) out_.put('#');
        return;
      case UnaryOp::TrimLeading:
      case UnaryOp::TrimTrailing:
      case UnaryOp::TrimBoth:
        print_trim(u, place);
        return;
    }
  }

  // `place` is where the trim itself stands.
  void print_trim(const UnaryNode& trim, OperandPlace place) {
    const UnaryOp op = trim.op;
    const Expr& operand = *trim.operand;
    if (prints_error(operand)) {
      print(operand, place);
      return;
    }
    if (!trim_prints_as_function(trim, place)) {
      const OperandPlace inner{place.union_reads, OperandPlace::Slot::Tight};
      if (const BinaryNode* range = as_range_operator(operand)) {
        print(*range->left, binary_operand_place(*range, true, inner));
        put_operator(trim_text(op));
        print(*range->right, binary_operand_place(*range, false, inner));
      } else {
        print_moved_reference(operand.as<RefNode>().ref, trim_text(op));
      }
      return;
    }
    // No operator form fits (a single cell, a call): the function form.
    const char n = char('1' + int(op));
    out_.put("TRIMRANGE(");
    print(operand, kSingleOperandPlace);
    out_.put(',');
    out_.put(n);
    out_.put(',');
    out_.put(n);
    out_.put(')');
  }

  void print_arguments(const std::vector<Expr>& args) {
    out_.put('(');
    for (size_t i = 0; i < args.size(); ++i) {
      if (i) out_.put(',');
      print(args[i]);
    }
    out_.put(')');
  }

  // A number written as bare digits reads as a row number when a range
  // operator follows it ('10:2' is rows 2 to 10), so there it keeps a
  // fraction ('10.0:2'), which reads back as the same number.
  //
  // A name directly before a trim operator would take its "." ('N.:B' reads
  // as the name 'N.' and ":"), as would the last row number of a row range
  // ('1:5.:A1' reads '5.'), and a name ending in "." before ":" would
  // read as a trimmed range; a space keeps them apart and is dropped again
  // when the text is read. Names starting with "." get the same space after
  // a range operator (print_name).
  void put_operator(std::string_view text) {
    const bool range_like = text.starts_with(':') || text.starts_with('.');
    if (range_like && digits_end_ == out_.written()) out_.put(".0");
    if ((text.starts_with(':') && out_.last() == '.') ||
        (text.starts_with('.') && (name_end_ == out_.written() || rows_end_ == out_.written())))
      out_.put(' ');
    operator_after_sheet_word_ = sheet_word_end_ == out_.written();
    out_.put(text);
    operator_end_ = out_.written();
  }

  Sink& out_;
  const PrintContext& ctx_;
  std::vector<Owed>& owed_;
  std::vector<FormulaTemplate::Hole>* holes_;  // set when printing a template
  size_t digits_end_ = size_t(-1);      // where the last number of bare digits ended
  size_t name_end_ = size_t(-1);        // where the last name ended
  size_t rows_end_ = size_t(-1);        // where the last whole-row reference ended
  size_t sheet_word_end_ = size_t(-1);  // where the last reference or name after a sheet prefix ended
  size_t operator_end_ = size_t(-1);    // where the last operator ended
  bool operator_after_sheet_word_ = false;
};

static_assert(detail::kCellTextMax <= Sink::kRoom && core::kNumberTextMax <= Sink::kRoom);

}  // namespace

void print_formula(std::string& out, const Expr& tree, const PrintContext& ctx) {
  // Reused across calls so that printing allocates nothing beyond the output.
  thread_local std::vector<Owed> owed;
  const size_t base = owed.size();
  Sink sink(out);
  Printer(sink, ctx, owed).print(tree);
  sink.flush();
  owed.resize(base);
}

void print_formula_template(FormulaTemplate& out, const Expr& tree) {
  thread_local std::vector<Owed> owed;
  const size_t base = owed.size();
  out.text.clear();
  out.holes.clear();
  const PrintContext a1;
  Sink sink(out.text);
  Printer(sink, a1, owed, &out.holes).print(tree);
  sink.flush();
  owed.resize(base);
}

bool append_moved_template(std::string& out, const FormulaTemplate& t, int64_t row_shift, int64_t col_shift) {
  const size_t size_before = out.size();
  char area_text[detail::kAreaTextMax];
  size_t from = 0;
  for (const FormulaTemplate::Hole& hole : t.holes) {
    Area moved = hole.area;
    if (!shift_area(moved, row_shift, col_shift)) {
      out.resize(size_before);
      return false;
    }
    out.append(t.text.data() + from, hole.at - from);
    out.append(area_text, detail::write_area_a1(moved, hole.separator, area_text));
    from = hole.at + hole.size;
  }
  out.append(t.text.data() + from, t.text.size() - from);
  return true;
}

bool moved_template_is(std::string_view text, const FormulaTemplate& t, int64_t row_shift,
                       int64_t col_shift) {
  const auto take = [&](const char* piece, size_t size) {
    if (text.size() < size || std::memcmp(text.data(), piece, size) != 0) return false;
    text.remove_prefix(size);
    return true;
  };
  size_t from = 0;
  for (const FormulaTemplate::Hole& hole : t.holes) {
    Area moved = hole.area;
    if (!take(t.text.data() + from, hole.at - from) || !shift_area(moved, row_shift, col_shift)) return false;
    char buf[detail::kAreaTextMax];
    if (!take(buf, detail::write_area_a1(moved, hole.separator, buf))) return false;
    from = hole.at + hole.size;
  }
  return take(t.text.data() + from, t.text.size() - from) && text.empty();
}

std::string print_formula_string(const Expr& tree) {
  std::string out;
  print_formula(out, tree);
  return out;
}

}  // namespace formula
