/*
 * Turns the postfix token bytes of a formula into one expression tree. Decoder::run calls step
 * once per token: operand tokens push onto a stack, while operators and calls pop their inputs and
 * push the combined tree, so a well-formed formula ends with exactly one entry. Two byte sources
 * advance independently, since array values and some skipped data sit in the extra bytes and are
 * consumed in token order. Each stacked operand carries its depth, which is capped, and a flag for
 * several possible values, which decides where "@" is written. The first Failure ends the
 * decoding, and its phrase becomes the result.
 */
#include "import/xls/biff_formula.h"

#include <cmath>
#include <cstring>

#include "core/ascii.h"
#include "formula/rewrite.h"
#include "import/xls/biff_records.h"
#include "xlsx/array_formula.h"

namespace imports {

namespace {

// Inclusive limit: exactly 16,384 bytes are still decoded.
constexpr size_t kMaxTokenBytes = 16'384;
constexpr uint32_t kMaxFormulaDepth = 256;
// The stored dimensions alone could ask for 256 * 65,536 elements, so this is compared before the
// rows are allocated.
constexpr uint64_t kMaxArrayElements = 65'536;

using formula::Expr;

struct Failure {
  // Points at a string literal and owns nothing; run copies it into the std::string of the public
  // result.
  const char* phrase;
};

struct Operand {
  Expr expr;
  // Height of the tree in expr: a leaf is 1, and an operator or call is one more than its deepest
  // input.
  uint32_t depth;
  // Whether it may give more than one value: a range, an array, or a call
  // that can give one.
  bool multi = false;
};

// The operand class of a token, its bits 5 and 6: a reference, one value,
// or an array. Operators carry none.
constexpr uint8_t kValueClass = 0x40;

// A reference across several sheets counts as many values even if it names a single cell on each.
bool spans_cells(const formula::Reference& ref) {
  const core::RangeRef rect = formula::reference_rect(ref);
  return rect.rows() > 1 || rect.cols() > 1 || ref.sheet.kind == formula::SheetSpec::Kind::Sheets;
}

// IF and CHOOSE took one value of an array condition or index in a place
// that wanted one value, where other functions were lifted over the array.
bool selects_by_one_value(std::string_view function) { return function == "IF" || function == "CHOOSE"; }

// Bytes read in place with a position; a read past the end fails.
struct ByteSource {
  // The readers below do not test the length themselves, so has must succeed for the full size
  // before they are called.
  std::string_view bytes;
  size_t pos = 0;

  // Subtracting cannot wrap because pos never passes the end, whereas pos + n could overflow for a
  // huge n.
  bool has(size_t n) const { return bytes.size() - pos >= n; }
  uint8_t u8() { return uint8_t(bytes[pos++]); }
  uint16_t u16() {
    // Low byte first, put together byte by byte, so neither the alignment nor the byte order of
    // the host matters: 34 12 gives 0x1234.
    const uint16_t v = uint16_t(uint8_t(bytes[pos]) | uint8_t(bytes[pos + 1]) << 8);
    pos += 2;
    return v;
  }
  uint32_t u32() {
    // The low half gets its own statement because the operands of | have no fixed evaluation
    // order, and each u16 call moves pos.
    const uint32_t lo = u16();
    return lo | uint32_t(u16()) << 16;
  }
  double f64() {
    double d;
    // Copied rather than cast because pos may fall on an address that is not aligned for a double.
    std::memcpy(&d, bytes.data() + pos, 8);
    pos += 8;
    return d;
  }
};

// count is in UTF-16 units, not bytes: 3 wide units need 6 bytes, 3 narrow ones need 3, each
// widened to a unit of 0 to 255. The length is tested before reserve, so a false count cannot
// cause an allocation larger than the input justifies. Nothing is returned if the bytes run out.
std::optional<std::string> read_formula_string(ByteSource& src, uint32_t count, bool wide) {
  const uint64_t need = uint64_t(count) * (wide ? 2 : 1);
  if (!src.has(need)) return std::nullopt;
  std::vector<uint16_t> units;
  units.reserve(count);
  for (uint32_t i = 0; i < count; ++i) units.push_back(wide ? src.u16() : src.u8());
  std::string out;
  append_utf16_units(out, units);
  return out;
}

// A sheet part of a 3-D reference, a deleted-sheet mark, or a phrase.
struct DeletedSheet {};
using SheetPart = std::variant<formula::SheetSpec, DeletedSheet, Failure>;

// Follows index to a sheet link, and that to a workbook link, checking each against its table.
// Sheet positions are signed, and one outside sheet_names means a deleted sheet, which is not a
// failure. With three sheets, 0 and 2 give a span from the first to the third, 1 and 1 give the
// second alone, and -1 gives DeletedSheet.
SheetPart resolve_extern_sheet(uint16_t index, const FormulaLinks& links) {
  if (index >= links.extern_sheets.size()) return Failure{"reference to a missing sheet link"};
  const ExternSheet& e = links.extern_sheets[index];
  if (e.link >= links.links.size()) return Failure{"reference to a missing workbook link"};
  if (!links.links[e.link].own_workbook) return Failure{"references to other workbooks (external links)"};
  const auto sheets = int64_t(links.sheet_names.size());
  if (e.first < 0 || e.last < 0 || e.first >= sheets || e.last >= sheets) return DeletedSheet{};
  if (e.first == e.last) return formula::SheetSpec::sheet(links.sheet_names[size_t(e.first)]);
  return formula::SheetSpec::sheets(links.sheet_names[size_t(e.first)], links.sheet_names[size_t(e.last)]);
}

class Decoder {
 public:
  // Both byte views and links are kept without copying, so they must outlive the decoder. The
  // object is for a single run, which uses up the positions and moves the result out of the stack.
  Decoder(std::string_view tokens, std::string_view extra, uint32_t base_row, uint32_t base_col, uint8_t mode,
          bool intersect, const FormulaLinks& links)
      : src_{tokens},
        extra_{extra},
        base_row_(base_row),
        base_col_(base_col),
        mode_(mode),
        intersect_(intersect),
        links_(links) {}

  // The bytes 1E 01 00, 1E 02 00, 03 push 1, push 2, then replace both with 1+2, leaving the one
  // operand that is returned.
  BiffFormulaResult run() {
    if (src_.bytes.size() > kMaxTokenBytes) return BiffFormulaFailure{"formula too long"};
    while (src_.pos < src_.bytes.size()) {
      if (const std::optional<Failure> failed = step()) return BiffFormulaFailure{failed->phrase};
    }
    if (stack_.empty()) return BiffFormulaFailure{"malformed formula (operand missing)"};
    if (stack_.size() > 1) return BiffFormulaFailure{"malformed formula (unused operands)"};
    return std::move(stack_.back().expr);
  }

 private:
  static constexpr Failure kTruncated{"truncated formula"};

  // Every operand reaches the stack through here, so no tree on it is deeper than
  // kMaxFormulaDepth.
  std::optional<Failure> push(Expr e, uint32_t depth, bool multi = false) {
    if (depth > kMaxFormulaDepth) return Failure{"formula nested too deeply"};
    stack_.push_back(Operand{std::move(e), depth, multi});
    return std::nullopt;
  }
  // An operand of class `cls`: where the formula took one value of it, one
  // that may give more is written with "@".
  std::optional<Failure> push_operand(Expr e, uint32_t depth, bool multi, uint8_t cls) {
    // The wrapped operand is pushed with multi false, as "@" reduces it to one value; enclosing
    // operators and calls then treat it as single.
    if (intersect_ && multi && cls == kValueClass) return push(intersected(std::move(e)), depth + 1);
    return push(std::move(e), depth, multi);
  }
  std::optional<Failure> leaf(Expr e, bool multi = false, uint8_t cls = 0) {
    return push_operand(std::move(e), 1, multi, cls);
  }

  static Expr intersected(Expr e) {
    // "@" binds tighter than any operator; an operation keeps its parentheses.
    if (e.kind() == formula::ExprKind::Binary || e.kind() == formula::ExprKind::Unary)
      e = Expr::paren(std::move(e));
    return Expr::unary(formula::UnaryOp::ImplicitIntersection, std::move(e));
  }

  // The last n operands in order, or none when fewer are stacked.
  std::optional<std::vector<Operand>> pop(size_t n) {
    // Tested before anything is moved, so a failed pop leaves the stack as it was. n of 0 gives an
    // empty vector, not none, which lets functions without arguments through.
    if (stack_.size() < n) return std::nullopt;
    std::vector<Operand> out(std::make_move_iterator(stack_.end() - std::ptrdiff_t(n)),
                             std::make_move_iterator(stack_.end()));
    // Drops the entries whose contents were just moved out.
    stack_.resize(stack_.size() - n);
    return out;
  }

  // Builds a call from arguments in written order and works out whether it may give several
  // values. The function name is consulted for every argument, so it is moved into the tree only
  // after the loop.
  std::optional<Failure> call(std::string name, std::vector<Operand> args, uint8_t cls) {
    // A value-class IF whose condition is A1:A3>0 becomes IF(@(A1:A3>0),...). Clearing multi
    // matters as much as the "@": otherwise the loop below would still count the condition as an
    // array and mark the call as multi.
    if (intersect_ && cls == kValueClass && selects_by_one_value(name) && !args.empty() && args[0].multi) {
      args[0].expr = intersected(std::move(args[0].expr));
      args[0].multi = false;
      ++args[0].depth;
    }
    const bool conditional = xlsx::is_conditional_function(name);
    const bool gives_array = xlsx::may_return_array_itself(name);
    bool multi = gives_array;
    // Starting from 0 gives a call without arguments the depth of a leaf, 1.
    uint32_t depth = 0;
    std::vector<Expr> exprs;
    exprs.reserve(args.size());
    for (size_t k = 0; k < args.size(); ++k) {
      Operand& a = args[k];
      // A conditional call gives one of its arguments; any other is lifted
      // over an array where its argument takes one value.
      if (a.multi && (conditional || !xlsx::argument_use(name, k, false).whole)) multi = true;
      depth = std::max(depth, a.depth);
      exprs.push_back(std::move(a.expr));
    }
    Expr e = Expr::call(std::move(name), std::move(exprs));
    // A value-class call took one value of what its function gives, but a
    // call lifted over an array argument kept every result.
    if (gives_array) return push_operand(std::move(e), depth + 1, true, cls);
    // No "@" is added here even for the value class; the flag passes up so that an enclosing call
    // can take account of it.
    return push(std::move(e), depth + 1, multi);
  }

  // The low 8 bits of col_field are the column, bit 14 marks a relative column and bit 15 a
  // relative row. With offset, relative parts are distances from the base cell and wrap at 65,536
  // rows and 256 columns: row 0xFFFF from base row 5 is (65535 + 5) & 0xFFFF = 4, one row up.
  // Absolute parts are kept as stored.
  formula::CellAddr addr(uint32_t row, uint16_t col_field, bool offset) const {
    formula::CellAddr a;
    const bool col_rel = col_field & 0x4000;
    const bool row_rel = col_field & 0x8000;
    a.row = row;
    a.col = col_field & 0xFF;
    a.row_abs = !row_rel;
    a.col_abs = !col_rel;
    if (offset) {
      if (row_rel) a.row = (row + base_row_) & 0xFFFF;
      if (col_rel) a.col = (a.col + base_col_) & 0xFF;
    }
    return a;
  }

  formula::Area area(uint16_t r1, uint16_t r2, uint16_t c1, uint16_t c2, bool offset) const {
    formula::Area out;
    const formula::CellAddr a = addr(r1, c1, offset), b = addr(r2, c2, offset);
    out.start = a;
    out.end = b;
    // The kind is judged from the stored fields, before any shift by the base cell. Rows 0 to
    // 0xFFFF with columns 1 to 2 are the whole columns B:C. An area covering the entire sheet
    // meets both tests and becomes Cols, as that one comes first.
    if (r1 == 0 && r2 == 0xFFFF) {
      out.kind = formula::Area::Kind::Cols;
    } else if ((c1 & 0xFF) == 0 && (c2 & 0xFF) == 0xFF) {
      out.kind = formula::Area::Kind::Rows;
    } else {
      out.kind = formula::Area::Kind::Range;
    }
    return out;
  }

  // Reads the next array block from the extra bytes, row by row. Sizes are stored less one, so 02
  // 01 00 means 3 columns and 2 rows. Apart from text, each element is a type byte and 8 bytes of
  // data, and all 8 must be consumed or the next type byte would be read from the wrong place.
  std::optional<Failure> array_constant(uint8_t cls) {
    if (!extra_.has(3)) return kTruncated;
    const uint32_t cols = uint32_t(extra_.u8()) + 1;
    const uint32_t rows = uint32_t(extra_.u16()) + 1;
    if (uint64_t(cols) * rows > kMaxArrayElements) return Failure{"array constant too large"};
    std::vector<std::vector<Expr>> out(rows);
    for (auto& row : out) {
      row.reserve(cols);
      for (uint32_t c = 0; c < cols; ++c) {
        if (!extra_.has(1)) return kTruncated;
        const uint8_t type = extra_.u8();
        switch (type) {
          case 0x00:
            if (!extra_.has(8)) return kTruncated;
            // An empty element still occupies its 8 bytes.
            extra_.pos += 8;
            row.push_back(Expr::missing());
            break;
          case 0x01: {
            if (!extra_.has(8)) return kTruncated;
            const double d = extra_.f64();
            if (!std::isfinite(d)) return Failure{"invalid number constant"};
            row.push_back(Expr::number(d));
            break;
          }
          case 0x02: {
            if (!extra_.has(3)) return kTruncated;
            const uint16_t count = extra_.u16();
            const bool wide = extra_.u8() & 1;
            std::optional<std::string> text = read_formula_string(extra_, count, wide);
            if (!text) return kTruncated;
            row.push_back(Expr::text(*text));
            break;
          }
          case 0x04:
            if (!extra_.has(8)) return kTruncated;
            row.push_back(Expr::boolean(extra_.u8() != 0));
            // The value is in the first byte; the other 7 are filler.
            extra_.pos += 7;
            break;
          case 0x10: {
            if (!extra_.has(8)) return kTruncated;
            const std::optional<core::CellError> e = biff_error_code(extra_.u8());
            if (!e) return Failure{"unknown error constant"};
            extra_.pos += 7;
            row.push_back(Expr::error(*e));
            break;
          }
          default:
            return Failure{"unknown array constant value"};
        }
      }
    }
    // A 1 by 1 array holds one value, so it is not multi and gets no "@".
    return leaf(Expr::array(std::move(out)), uint64_t(cols) * rows > 1, cls);
  }

  // A cell takes 6 bytes, the link index with a row and a column; an area takes 10, with two of
  // each. Relative parts are distances from the base cell only in a name's formula.
  std::optional<Failure> reference_3d(bool is_area, uint8_t cls) {
    if (!src_.has(is_area ? 10 : 6)) return kTruncated;
    const uint16_t index = src_.u16();
    formula::Reference ref;
    const bool offset = mode_ == kBiffNameMode;
    if (is_area) {
      // Both rows come before both columns. The declarators are evaluated left to right, so the
      // reads keep that order.
      const uint16_t r1 = src_.u16(), r2 = src_.u16(), c1 = src_.u16(), c2 = src_.u16();
      ref.area = area(r1, r2, c1, c2, offset);
    } else {
      const uint16_t r = src_.u16(), c = src_.u16();
      ref.area.start = addr(r, c, offset);
    }
    SheetPart part = resolve_extern_sheet(index, links_);
    if (const auto* f = std::get_if<Failure>(&part)) return *f;
    // Decoding goes on after a deleted sheet, which is why the row and column fields were read
    // before the sheet was resolved.
    if (std::holds_alternative<DeletedSheet>(part)) return leaf(Expr::error(core::CellError::Ref));
    ref.sheet = std::get<formula::SheetSpec>(std::move(part));
    // Worked out before the call below, whose arguments could otherwise be evaluated after ref had
    // been moved from.
    const bool multi = spans_cells(ref);
    return leaf(Expr::ref(std::move(ref)), multi, cls);
  }

  // Consumes one token with its data and changes the stack to match. Tokens with class bits are
  // folded onto the 0x20 to 0x3F range, so 0x44 and 0x64 are both handled as 0x24, and 0x5A as
  // 0x3A, while cls keeps the difference.
  std::optional<Failure> step() {
    uint8_t token = src_.u8();
    const uint8_t cls = token & 0x60;
    if (cls) token = uint8_t((token & 0x1F) | 0x20);
    // The table follows token order from 0x03, so its 15 entries must match the range tested here.
    if (token >= 0x03 && token <= 0x11) {
      static constexpr formula::BinaryOp kOps[] = {
          formula::BinaryOp::Add,       formula::BinaryOp::Sub,   formula::BinaryOp::Mul,
          formula::BinaryOp::Div,       formula::BinaryOp::Pow,   formula::BinaryOp::Concat,
          formula::BinaryOp::Lt,        formula::BinaryOp::Le,    formula::BinaryOp::Eq,
          formula::BinaryOp::Ge,        formula::BinaryOp::Gt,    formula::BinaryOp::Ne,
          formula::BinaryOp::Intersect, formula::BinaryOp::Union, formula::BinaryOp::Range,
      };
      std::optional<std::vector<Operand>> operands = pop(2);
      if (!operands) return Failure{"malformed formula (operand missing)"};
      // Operands come back in the order they were pushed, so the first is the left one; 5-2
      // depends on it.
      Operand& left = (*operands)[0];
      Operand& right = (*operands)[1];
      const formula::BinaryOp op = kOps[token - 0x03];
      const bool reference_op = op == formula::BinaryOp::Intersect || op == formula::BinaryOp::Union ||
                                op == formula::BinaryOp::Range;
      // A reference operator may give many cells from two single ones, as A1 and B2 joined by
      // Range do, so it is multi whatever its inputs are.
      const bool multi = reference_op || left.multi || right.multi;
      return push(Expr::binary(op, std::move(left.expr), std::move(right.expr)),
                  std::max(left.depth, right.depth) + 1, multi);
    }
    switch (token) {
      case 0x01:
        return Failure{"nested shared or array formula reference"};
      case 0x02:
        return Failure{"what-if data tables"};
      case 0x12:
      case 0x13:
      case 0x14:
      case 0x15: {
        std::optional<std::vector<Operand>> operand = pop(1);
        if (!operand) return Failure{"malformed formula (operand missing)"};
        Operand& o = (*operand)[0];
        // Parentheses have a token of their own and stay in the tree as a node, which also counts
        // towards the depth.
        Expr e = token == 0x15   ? Expr::paren(std::move(o.expr))
                 : token == 0x12 ? Expr::unary(formula::UnaryOp::Plus, std::move(o.expr))
                 : token == 0x13 ? Expr::unary(formula::UnaryOp::Negate, std::move(o.expr))
                                 : Expr::unary(formula::UnaryOp::Percent, std::move(o.expr));
        return push(std::move(e), o.depth + 1, o.multi);
      }
      case 0x16:
        // An omitted argument still takes a stack entry, so the argument count of the enclosing
        // call comes out right.
        return leaf(Expr::missing());
      case 0x17: {
        if (!src_.has(2)) return kTruncated;
        const uint8_t count = src_.u8();
        // Bit 0 of the byte after the count tells two-byte characters from one-byte ones.
        const bool wide = src_.u8() & 1;
        std::optional<std::string> text = read_formula_string(src_, count, wide);
        if (!text) return kTruncated;
        return leaf(Expr::text(*text));
      }
      case 0x18:
        return Failure{"natural-language formulas"};
      case 0x19: {
        if (!src_.has(3)) return kTruncated;
        const uint8_t flags = src_.u8();
        const uint16_t data = src_.u16();
        if (flags & 0x04) {
          // The token is followed by data + 1 two-byte entries: data of 3 means 8 bytes to step
          // over. Left in place, they would be decoded as tokens.
          const uint64_t jumps = (uint64_t(data) + 1) * 2;
          if (!src_.has(jumps)) return kTruncated;
          src_.pos += jumps;
        }
        // This flag stands for SUM of the single operand on top of the stack. The class passed is
        // 0, so the call itself never gets "@". With neither flag set, the token leaves the stack
        // alone.
        if (flags & 0x10) {
          std::optional<std::vector<Operand>> operand = pop(1);
          if (!operand) return Failure{"malformed formula (operand missing)"};
          return call("SUM", std::move(*operand), 0);
        }
        return std::nullopt;
      }
      case 0x1C: {
        if (!src_.has(1)) return kTruncated;
        const std::optional<core::CellError> e = biff_error_code(src_.u8());
        if (!e) return Failure{"unknown error constant"};
        return leaf(Expr::error(*e));
      }
      case 0x1D:
        if (!src_.has(1)) return kTruncated;
        return leaf(Expr::boolean(src_.u8() != 0));
      case 0x1E:
        if (!src_.has(2)) return kTruncated;
        // The integer is unsigned, 0 to 65,535.
        return leaf(Expr::number(src_.u16()));
      case 0x1F: {
        if (!src_.has(8)) return kTruncated;
        const double d = src_.f64();
        // Eight arbitrary bytes may form a NaN or an infinity, which are refused as constants.
        if (!std::isfinite(d)) return Failure{"invalid number constant"};
        return leaf(Expr::number(d));
      }
      case 0x20:
        if (!src_.has(7)) return kTruncated;
        // These 7 bytes carry nothing used here; the values come from extra_.
        src_.pos += 7;
        return array_constant(cls);
      case 0x21: {
        if (!src_.has(2)) return kTruncated;
        const BiffFunction* f = lookup_biff_function(src_.u16());
        if (!f) return Failure{"unknown function"};
        // This token stores no argument count, so the table must supply it. kVariable is -1 and
        // has to be caught before the cast to size_t turns it into a huge number.
        if (f->fixed_args == kVariable) return Failure{"unknown function argument count"};
        std::optional<std::vector<Operand>> args = pop(size_t(f->fixed_args));
        if (!args) return Failure{"malformed formula (argument missing)"};
        return call(f->name, std::move(*args), cls);
      }
      case 0x22: {
        if (!src_.has(3)) return kTruncated;
        const uint8_t count = src_.u8();
        const uint16_t number = src_.u16();
        if (number & 0x8000) return Failure{"macro sheet commands"};
        std::optional<std::vector<Operand>> args = pop(count);
        if (!args) return Failure{"malformed formula (argument missing)"};
        // Number 255 calls a function by name, and the name is the first operand. A count of 3
        // therefore means the name and two arguments.
        if (number == 255) {
          if (args->empty()) return Failure{"malformed function call"};
          const Expr* callee = &(*args)[0].expr;
          // A name pushed with the value class may already have been wrapped in "@", so one such
          // layer is looked through to reach it.
          if (const auto* u = callee->get_if<formula::UnaryNode>();
              u && u->op == formula::UnaryOp::ImplicitIntersection)
            callee = u->operand.get();
          const formula::NameNode* name = callee->get_if<formula::NameNode>();
          if (!name) return Failure{"function call through an expression"};
          // name points into args, so the function name must be copied out before erase destroys
          // that operand.
          std::string fn = normalize_function_name(name->name);
          args->erase(args->begin());
          return call(std::move(fn), std::move(*args), cls);
        }
        const BiffFunction* f = lookup_biff_function(number);
        if (!f) return Failure{"unknown function"};
        return call(f->name, std::move(*args), cls);
      }
      case 0x23: {
        if (!src_.has(4)) return kTruncated;
        const uint32_t n = src_.u32();
        // Names are numbered from 1, so 0 is invalid and n is found at n - 1. The zero test comes
        // first because n - 1 would wrap. An empty entry counts as missing.
        if (n == 0 || n > links_.defined_names.size() || links_.defined_names[n - 1].empty())
          return Failure{"reference to a missing defined name"};
        // name_failed and name_single may be shorter than defined_names: a name past their end
        // counts as not failed and as possibly giving several values. The failed mark does not
        // stop the formula of another name.
        if (mode_ != kBiffNameMode && n - 1 < links_.name_failed.size() && links_.name_failed[n - 1] == 1)
          return Failure{"defined names Varnell skipped"};
        const bool single = n - 1 < links_.name_single.size() && links_.name_single[n - 1] == 1;
        return leaf(Expr::name(links_.defined_names[n - 1]), !single, cls);
      }
      case 0x24:
      case 0x2C: {
        if (!src_.has(4)) return kTruncated;
        const uint16_t r = src_.u16(), c = src_.u16();
        formula::Reference ref;
        // 0x2C stores distances from the base cell where 0x24 stores positions. One cell is one
        // value, so the class is not needed.
        ref.area.start = addr(r, c, token == 0x2C);
        return leaf(Expr::ref(std::move(ref)));
      }
      case 0x25:
      case 0x2D: {
        if (!src_.has(8)) return kTruncated;
        const uint16_t r1 = src_.u16(), r2 = src_.u16(), c1 = src_.u16(), c2 = src_.u16();
        formula::Reference ref;
        ref.area = area(r1, r2, c1, c2, token == 0x2D);
        const bool multi = spans_cells(ref);
        return leaf(Expr::ref(std::move(ref)), multi, cls);
      }
      case 0x26: {
        if (!src_.has(6)) return kTruncated;
        src_.pos += 6;
        if (!extra_.has(2)) return kTruncated;
        // A count of 2 means 16 more bytes after the count itself. They must be skipped although
        // nothing is pushed, or a later array constant would start reading inside them.
        const uint64_t rects = uint64_t(extra_.u16()) * 8;
        if (!extra_.has(rects)) return kTruncated;
        extra_.pos += rects;
        return std::nullopt;
      }
      // These tokens and 0x29 push nothing; their data is skipped and decoding goes on with the
      // token after it.
      case 0x27:
      case 0x28:
        if (!src_.has(6)) return kTruncated;
        src_.pos += 6;
        return std::nullopt;
      case 0x29:
        if (!src_.has(2)) return kTruncated;
        src_.pos += 2;
        return std::nullopt;
      case 0x2A:
      case 0x2B:
      case 0x3C:
      case 0x3D: {
        // References that no longer exist keep their fields, 4 or 8 bytes, or 6 or 10 with a sheet
        // index. #REF! takes their place on the stack so that the operator or call using them
        // still finds its operand.
        const size_t n = token == 0x2A ? 4 : token == 0x2B ? 8 : token == 0x3C ? 6 : 10;
        if (!src_.has(n)) return kTruncated;
        src_.pos += n;
        return leaf(Expr::error(core::CellError::Ref));
      }
      case 0x39: {
        if (!src_.has(6)) return kTruncated;
        const uint16_t index = src_.u16();
        const uint32_t n = src_.u32();
        if (index >= links_.extern_sheets.size()) return Failure{"reference to a missing name link"};
        const ExternSheet& e = links_.extern_sheets[index];
        if (e.link >= links_.links.size()) return Failure{"reference to a missing workbook link"};
        const BiffLink& link = links_.links[e.link];
        if (!link.own_workbook && !link.add_in) return Failure{"names in other workbooks (external links)"};
        if (n == 0) return Failure{"invalid name index"};
        if (n > link.external_names.size()) return Failure{"reference to a missing name"};
        // Nothing here tells what the name gives, so it is taken as possibly several values. Its
        // index starts at 1, as for defined names.
        return leaf(Expr::name(link.external_names[n - 1]), true, cls);
      }
      case 0x3A:
        return reference_3d(false, cls);
      case 0x3B:
        return reference_3d(true, cls);
    }
    // The data length of an unknown token is not known either, so it cannot be skipped.
    return Failure{"unknown formula token"};
  }

  ByteSource src_;
  ByteSource extra_;
  uint32_t base_row_;
  uint32_t base_col_;
  uint8_t mode_;
  bool intersect_;
  const FormulaLinks& links_;
  std::vector<Operand> stack_;
};

}  // namespace

// Zero is a real code, #NULL!, so a byte without an error is reported as nullopt rather than by a
// special value.
std::optional<core::CellError> biff_error_code(uint8_t b) {
  switch (b) {
    case 0x00:
      return core::CellError::Null;
    case 0x07:
      return core::CellError::Div0;
    case 0x0F:
      return core::CellError::Value;
    case 0x17:
      return core::CellError::Ref;
    case 0x1D:
      return core::CellError::Name;
    case 0x24:
      return core::CellError::Num;
    case 0x2A:
      return core::CellError::NA;
    case 0x2B:
      return core::CellError::GettingData;
  }
  return std::nullopt;
}

core::CellError biff_error_value(uint8_t byte) {
  if (byte == 0x2A) return core::CellError::NA;
  return biff_error_code(byte).value_or(core::CellError::NA);
}

std::string normalize_function_name(std::string_view name) {
  // Both prefixes are six characters long, so one removal serves either. They are matched before
  // upper-casing, in this exact spelling: "_xlfn.stdev.s" becomes "STDEV.S".
  if (name.starts_with("_xlfn.") || name.starts_with("_xlws.")) name.remove_prefix(6);
  std::string out(name);
  for (char& c : out) c = core::ascii_upper(c);
  return out;
}

BiffFormulaResult decode_biff_formula(std::string_view tokens, std::string_view extra, uint32_t base_row,
                                      uint32_t base_col, uint8_t mode, bool intersect,
                                      const FormulaLinks& links) {
  // Each call gets a new Decoder, so no position or operand carries over from one formula to the
  // next.
  return Decoder(tokens, extra, base_row, base_col, mode, intersect, links).run();
}

}  // namespace imports
