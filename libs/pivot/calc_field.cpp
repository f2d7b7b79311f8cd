/*
 * Turns a calculated field's formula text into a parsed tree in which field names have become
 * numbered placeholders, then evaluates that tree for given values. compile_calc_formula scans the
 * text once and copies it, field names aside, into a rewritten string for the formula parser; a
 * name's position in references is the number in its placeholder. A BoundCalcFormula copies the
 * tree, finds the placeholder nodes once and overwrites them before each evaluation. Source
 * columns are searched before calculated fields, so a column hides a calculated field of the same
 * name.
 */
#include "pivot/calc_field.h"

#include <fmt/format.h>

#include <charconv>

#include "calc/eval_formula.h"
#include "core/ascii.h"
#include "core/text_space.h"
#include "core/unicode_text.h"
#include "formula/char_class.h"
#include "formula/parser.h"
#include "formula/walk.h"

namespace pivot {
namespace {

bool ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool ascii_word_char(char c) { return core::is_ascii_alpha(c) || ascii_digit(c) || c == '_' || c == '.'; }

bool names_match(std::string_view a, std::string_view b) {
  return core::ascii_iequals(core::trim_white_space(a), core::trim_white_space(b));
}

// The stored name a written name stands for: a source column first, then a
// calculated field.
std::optional<std::string_view> resolve_calc_name(std::string_view written,
                                                  std::span<const std::string> source,
                                                  std::span<const std::string> calculated) {
  for (const std::string& name : source)
    if (names_match(written, name)) return name;
  for (const std::string& name : calculated)
    if (names_match(written, name)) return name;
  return std::nullopt;
}

// ASCII case is ignored here, so a written "__PCF3" is caught as well as "__pcf3".
bool starts_with_placeholder(std::string_view word) {
  return word.size() >= kCalcPlaceholder.size() &&
         core::ascii_iequals(word.substr(0, kCalcPlaceholder.size()), kCalcPlaceholder);
}

// The number after the prefix: "__pcf12" gives 12, while "__pcf", "__pcf1x" and a number too large
// for size_t give none. The prefix must match in exact case, which is how the compiler writes it.
std::optional<size_t> placeholder_index(std::string_view name) {
  if (!name.starts_with(kCalcPlaceholder)) return std::nullopt;
  const std::string_view digits = name.substr(kCalcPlaceholder.size());
  size_t index = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
  return index;
}

std::string no_field(std::string_view name) { return fmt::format("There's no field named '{}'.", name); }

}  // namespace

CompiledCalcField compile_calc_formula(std::string_view formula_text,
                                       std::span<const std::string> source_fields,
                                       std::span<const std::string> calculated_fields) {
  std::string_view text = core::trim_white_space(formula_text);
  // Only one leading equals sign is dropped, and the second trim lets " = Sales" compile as
  // "Sales".
  if (!text.empty() && text.front() == '=') text.remove_prefix(1);
  text = core::trim_white_space(text);
  if (text.empty()) return std::string("The formula is empty.");
  if (text.size() > kMaxCalcFormulaBytes) return std::string("The formula is too long.");

  CompiledCalcFormula out;
  std::string rewritten;
  rewritten.reserve(text.size() + 16);
  // Appends the placeholder of a stored name, giving a repeated name its earlier number: with
  // fields Sales and Cost, "Sales+Cost*Sales" becomes "__pcf0+__pcf1*__pcf0".
  auto placeholder = [&](std::string_view stored) {
    size_t k = 0;
    while (k < out.references.size() && !names_match(out.references[k], stored)) ++k;
    if (k == out.references.size()) out.references.emplace_back(stored);
    rewritten += kCalcPlaceholder;
    rewritten += std::to_string(k);
  };

  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    // A text value is copied with its quotes, so a field name inside it is not replaced. A doubled
    // quote belongs to the value and does not end it.
    if (c == '"') {
      size_t j = i + 1;
      for (;;) {
        if (j >= text.size()) return std::string("The formula has an unterminated text value.");
        if (text[j] == '"') {
          if (j + 1 < text.size() && text[j + 1] == '"') {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      rewritten.append(text.substr(i, j + 1 - i));
      i = j + 1;
    } else if (c == '\'') {
      // Apostrophes let a name hold spaces and operators, and a doubled one stands for one:
      // 'Year''s Total' names Year's Total. Unlike a bare word, a quoted name must resolve to a
      // field.
      std::string name;
      size_t j = i + 1;
      for (;;) {
        if (j >= text.size()) return std::string("The formula has an unterminated field name.");
        if (text[j] == '\'') {
          if (j + 1 < text.size() && text[j + 1] == '\'') {
            name += '\'';
            j += 2;
            continue;
          }
          break;
        }
        name += text[j++];
      }
      const std::optional<std::string_view> stored =
          resolve_calc_name(name, source_fields, calculated_fields);
      if (!stored) return no_field(name);
      placeholder(*stored);
      i = j + 1;
    } else if (ascii_digit(c) || (c == '.' && i + 1 < text.size() && ascii_digit(text[i + 1]))) {
      // The number is taken whole so that the E of "1.5E+3" is not looked up as a field. Without a
      // digit after it, as in "2e", the letter is left for the next round as a word.
      size_t j = i;
      while (j < text.size() && (ascii_digit(text[j]) || text[j] == '.')) ++j;
      if (j < text.size() && (text[j] == 'e' || text[j] == 'E')) {
        size_t k = j + 1;
        if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
        if (k < text.size() && ascii_digit(text[k])) {
          j = k;
          while (j < text.size() && ascii_digit(text[j])) ++j;
        }
      }
      rewritten.append(text.substr(i, j - i));
      i = j;
    } else {
      // probe ends behind the first code point, so a character of several bytes is copied in one
      // piece.
      size_t probe = i;
      const char32_t first = core::utf8_next(text, probe);
      const bool word_start =
          core::is_ascii_alpha(c) || c == '_' || (first >= 0x80 && formula::is_unicode_alphanumeric(first));
      if (!word_start) {
        rewritten.append(text.substr(i, probe - i));
        i = probe;
        continue;
      }
      // Dots and digits continue a word, so "Unit.Price" is one name, while "Unit Price" reads as
      // two and needs apostrophes.
      size_t j = probe;
      while (j < text.size()) {
        size_t next = j;
        const char32_t cp = core::utf8_next(text, next);
        const bool part = cp < 0x80 ? ascii_word_char(char(cp)) : formula::is_unicode_alphanumeric(cp);
        if (!part) break;
        j = next;
      }
      const std::string_view word = text.substr(i, j - i);
      size_t after = j;
      while (after < text.size()) {
        size_t next = after;
        if (!formula::is_unicode_space(core::utf8_next(text, next))) break;
        after = next;
      }
      if (after < text.size() && text[after] == '(') {
        // A function name; the space before its bracket would read as an
        // intersection.
        rewritten.append(word);
        i = after;
        continue;
      } else if (const std::optional<std::string_view> stored =
                     resolve_calc_name(word, source_fields, calculated_fields)) {
        placeholder(*stored);
      } else if (starts_with_placeholder(word)) {
        // Placeholders are the compiler's own; a written one would read
        // another field's values.
        return no_field(word);
      } else {
        // A word that names no field is not refused yet, since the parser may read it as something
        // other than a name. If it does become a name node, the walk after parsing refuses it.
        rewritten.append(word);
      }
      i = j;
    }
  }

  formula::ParseResult<formula::Expr> parsed = formula::parse_formula(rewritten, U'.', false);
  if (!parsed) return std::string("The formula contains an error.");
  std::optional<std::string> problem;
  // Cell and table references can be told only after parsing. A field called A1 is already a
  // placeholder by now and is not mistaken for a cell. The first problem met is the one reported.
  formula::walk_formula(parsed.value(), [&](const formula::Expr& node) {
    if (problem) return;
    if (node.get_if<formula::RefNode>() || node.get_if<formula::StructRefNode>()) {
      problem = "A calculated field can't refer to cells or tables; use field names.";
    } else if (const formula::NameNode* name = node.get_if<formula::NameNode>()) {
      const std::optional<size_t> k = placeholder_index(name->name);
      if (!k || *k >= out.references.size()) problem = no_field(name->name);
    }
  });
  if (problem) return *problem;
  out.tree = std::make_shared<const formula::Expr>(std::move(parsed).value());
  return out;
}

CompiledCalcFields compile_calc_fields(const model::PivotTable& pivot,
                                       std::span<const std::string> source_fields) {
  CompiledCalcFields out;
  const size_t count = std::min(pivot.calculated_fields.size(), kMaxCalculatedFields);
  // All names are gathered before the first formula is compiled, so a formula may mention a field
  // that comes after it. compiled[i] belongs to names[i], and a formula that fails keeps its place
  // as a message.
  for (size_t i = 0; i < count; ++i) out.names.push_back(pivot.calculated_fields[i].name);
  for (size_t i = 0; i < count; ++i)
    out.compiled.push_back(
        compile_calc_formula(pivot.calculated_fields[i].formula, source_fields, out.names));
  return out;
}

// The tree is copied because evaluate writes into it, while the compiled one is shared and const.
// slots_ keeps pointers to nodes reached from tree_, so that tree must stay in place.
BoundCalcFormula::BoundCalcFormula(const CompiledCalcFormula& compiled) : tree_(*compiled.tree) {
  slots_.resize(compiled.references.size());
  formula::walk_formula(tree_, [&](const formula::Expr& node) {
    if (const formula::NameNode* name = node.get_if<formula::NameNode>()) {
      // The walk hands out const nodes, but they belong to the non-const tree_, so writing through
      // the cast pointer is allowed.
      if (const std::optional<size_t> k = placeholder_index(name->name); k && *k < slots_.size())
        slots_[*k].push_back(const_cast<formula::Expr*>(&node));
    }
  });
}

// Errors are bound as they are, and empty cells, text and booleans count as 0. A reference without
// a value, such as the second of two when one value is given, becomes #NAME?.
core::Value BoundCalcFormula::evaluate(const model::Workbook& workbook, std::span<const core::Value> values) {
  for (size_t k = 0; k < slots_.size(); ++k) {
    const core::Value& value = k < values.size() ? values[k] : core::Value::error(core::CellError::Name);
    formula::Expr bound = value.is_error()    ? formula::Expr::error(value.as_error())
                          : value.is_number() ? formula::Expr::number(value.as_number())
                                              : formula::Expr::number(0);
    // Each mention of the reference is overwritten. Afterwards the node is no longer a name, so
    // later calls can reach it only through slots_.
    for (formula::Expr* node : slots_[k]) node->node = bound.node;
  }
  return calc::eval_formula_at(workbook, 0, 0, 0, tree_);
}

}  // namespace pivot
