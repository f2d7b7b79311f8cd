/*
 * Translates formulas between the stored English form and the form a user sees and types, with
 * Spanish names and a local decimal separator. For display, a formula is parsed, its names are
 * translated in the tree, and the printed result is rewritten token by token with local
 * separators. Typed text goes the other way: it is parsed, its names are turned back into English
 * and it is printed again. Both directions share walk_names and one scope of LET and LAMBDA names,
 * so that a word the user has defined is not mistaken for a function or a boolean. Text that
 * cannot be translated for display is shown as stored, less its "_xludf." prefixes.
 */
#include "numfmt/formula_display.h"

#include "core/ascii.h"
#include "core/function_names.h"
#include "core/typed_input.h"
#include "formula/char_class.h"
#include "formula/parser.h"
#include "formula/printer.h"
#include "formula/tokenizer.h"
#include "model/sheet_cells.h"
#include "numfmt/cell_display.h"
#include "numfmt/utf8.h"

namespace numfmt {

namespace {

// The root is at depth 0, so a node at depth 256 is still accepted and one at 257 is refused, both
// in exceeds_depth and in walk_names.
constexpr size_t kMaxDepth = 256;
constexpr std::string_view kXludf = "_xludf.";
constexpr std::string_view kTooDeep = "formula is nested too deeply";

// Names match without regard to ASCII case.
bool in_scope(const NameScope& scope, std::string_view name) {
  for (const std::string& s : scope) {
    if (core::ascii_iequals(s, name)) return true;
  }
  return false;
}

// A name that a parameter, a defined name or a table already uses keeps its meaning.
bool taken(const NameScope& scope, std::string_view name, const model::Workbook& wb, size_t sheet_index) {
  return in_scope(scope, name) || model::find_defined_name(wb, name, sheet_index) != nullptr ||
         model::find_table_by_name(wb, name).has_value();
}

std::optional<bool> spanish_boolean_word(std::string_view name) {
  if (core::ascii_iequals(name, "VERDADERO")) return true;
  if (core::ascii_iequals(name, "FALSO")) return false;
  return std::nullopt;
}

// Uses its own stack instead of recursion, so measuring a very deep tree does not use up the call
// stack.
bool exceeds_depth(const formula::Expr& root) {
  std::vector<std::pair<const formula::Expr*, size_t>> stack{{&root, 0}};
  while (!stack.empty()) {
    const formula::Expr* e = stack.back().first;
    const size_t depth = stack.back().second;
    stack.pop_back();
    if (depth > kMaxDepth) return true;
    auto push = [&](const formula::Expr& child) { stack.emplace_back(&child, depth + 1); };
    if (auto* a = e->get_if<formula::ArrayNode>()) {
      for (const auto& row : a->rows) {
        for (const formula::Expr& x : row) push(x);
      }
    } else if (auto* u = e->get_if<formula::UnaryNode>()) {
      push(*u->operand);
    } else if (auto* b = e->get_if<formula::BinaryNode>()) {
      push(*b->left);
      push(*b->right);
    } else if (auto* c = e->get_if<formula::CallNode>()) {
      for (const formula::Expr& x : c->args) push(x);
    } else if (auto* ce = e->get_if<formula::CallExprNode>()) {
      push(*ce->callee);
      for (const formula::Expr& x : ce->args) push(x);
    } else if (auto* p = e->get_if<formula::ParenNode>()) {
      push(*p->inner);
    }
  }
  return false;
}

enum class Direction { ToSpanish, ToEnglish };

core::Status walk_names(formula::Expr& e, const model::Workbook& wb, size_t sheet_index, NameScope& scope,
                        size_t depth, Direction dir);

// Adds one level for the elements, so callers pass the depth of the parent node.
core::Status walk_all(std::vector<formula::Expr>& list, const model::Workbook& wb, size_t sheet_index,
                      NameScope& scope, size_t depth, Direction dir) {
  for (formula::Expr& x : list) {
    core::Status st = walk_names(x, wb, sheet_index, scope, depth + 1, dir);
    if (!st) return st;
  }
  return {};
}

// LET(name, value, ..., body) and LAMBDA(params..., body): the names are in
// scope for what follows them.
core::Status walk_binding_call(formula::CallNode& call, const model::Workbook& wb, size_t sheet_index,
                               NameScope& scope, size_t depth, Direction dir, bool is_let) {
  // Names pushed during this call are dropped again at the end, on failure as well, so they do not
  // leak into sibling expressions.
  const size_t before = scope.size();
  core::Status st;
  if (is_let) {
    // Each value is walked before its name enters the scope, so a name is not visible in its own
    // value. In LET(a, 1, b, a+1, a*b), index 0 walks 1 and adds a, index 2 walks a+1 and adds b,
    // and the loop stops before the body.
    for (size_t i = 0; i + 1 < call.args.size() && st; i += 2) {
      st = walk_names(call.args[i + 1], wb, sheet_index, scope, depth + 1, dir);
      if (auto* n = call.args[i].get_if<formula::NameNode>()) scope.push_back(n->name);
    }
  } else {
    // All parameters come into scope first, since only the last argument, the body, is walked.
    for (size_t i = 0; i + 1 < call.args.size(); ++i) {
      if (auto* n = call.args[i].get_if<formula::NameNode>()) scope.push_back(n->name);
    }
  }
  if (st) st = walk_names(call.args.back(), wb, sheet_index, scope, depth + 1, dir);
  scope.resize(before);
  return st;
}

core::Status walk_names(formula::Expr& e, const model::Workbook& wb, size_t sheet_index, NameScope& scope,
                        size_t depth, Direction dir) {
  // The only failure that starts in this walk; every other path passes on the status of a nested
  // one.
  if (depth > kMaxDepth) return core::fail(std::string(kTooDeep));
  const bool to_spanish = dir == Direction::ToSpanish;
  if (auto* b = e.get_if<formula::BoolNode>()) {
    if (!to_spanish) return {};
    std::string word = b->value ? "VERDADERO" : "FALSO";
    // If the Spanish word already names something, the boolean stays as it is, because the word
    // would read back as that name. The assignment destroys the node b points to, so nothing may
    // use b after it.
    if (!taken(scope, word, wb, sheet_index)) e = formula::Expr::name(std::move(word));
    return {};
  }
  if (auto* n = e.get_if<formula::NameNode>()) {
    if (to_spanish) return {};
    std::optional<bool> word = spanish_boolean_word(n->name);
    // The reverse of the step above: a free VERDADERO or FALSO becomes a boolean, while a defined
    // name, table or LET variable of that spelling stays a name.
    if (word && !taken(scope, n->name, wb, sheet_index)) e = formula::Expr{formula::BoolNode{*word}};
    return {};
  }
  if (auto* c = e.get_if<formula::CallNode>()) {
    // LET needs name and value pairs plus a body, hence an odd count of at least three. Any other
    // shape is walked as an ordinary call and brings no names into scope.
    if (c->name == "LET" && c->args.size() >= 3 && c->args.size() % 2 == 1) {
      return walk_binding_call(*c, wb, sheet_index, scope, depth, dir, true);
    }
    if (c->name == "LAMBDA" && !c->args.empty())
      return walk_binding_call(*c, wb, sheet_index, scope, depth, dir, false);
    if (to_spanish) {
      std::string_view localized = core::localize_function_name(true, c->name);
      // Both spellings have to be free. If the English name is taken, the call refers to the
      // user's own name; if the Spanish one is taken, the translated call would refer to something
      // else.
      if (!taken(scope, c->name, wb, sheet_index) && !taken(scope, localized, wb, sheet_index)) {
        c->name = std::string(localized);
      }
    } else if (!taken(scope, c->name, wb, sheet_index)) {
      c->name = std::string(core::delocalize_function_name(true, c->name));
    }
    return walk_all(c->args, wb, sheet_index, scope, depth, dir);
  }
  if (auto* a = e.get_if<formula::ArrayNode>()) {
    if (!to_spanish) return {};  // typed array constants already read VERDADERO and FALSO
    // Only the display direction gets here, to turn the booleans inside array constants into
    // Spanish words.
    for (auto& row : a->rows) {
      core::Status st = walk_all(row, wb, sheet_index, scope, depth, dir);
      if (!st) return st;
    }
    return {};
  }
  if (auto* u = e.get_if<formula::UnaryNode>())
    return walk_names(*u->operand, wb, sheet_index, scope, depth + 1, dir);
  if (auto* p = e.get_if<formula::ParenNode>())
    return walk_names(*p->inner, wb, sheet_index, scope, depth + 1, dir);
  if (auto* b = e.get_if<formula::BinaryNode>()) {
    core::Status st = walk_names(*b->left, wb, sheet_index, scope, depth + 1, dir);
    if (!st) return st;
    return walk_names(*b->right, wb, sheet_index, scope, depth + 1, dir);
  }
  if (auto* ce = e.get_if<formula::CallExprNode>()) {
    core::Status st = walk_names(*ce->callee, wb, sheet_index, scope, depth + 1, dir);
    if (!st) return st;
    return walk_all(ce->args, wb, sheet_index, scope, depth, dir);
  }
  return {};
}

// len is set even when the answer is false, because the caller advances by it.
bool is_name_char(std::string_view s, size_t i, size_t& len) {
  formula::DecodedChar d = formula::decode_utf8(s, i);
  len = d.len;
  if (d.cp < 0x80) {
    const char c = static_cast<char>(d.cp);
    return core::is_ascii_alpha(c) || core::is_ascii_digit(c) || c == '_' || c == '.';
  }
  // U+FFFD is the replacement character, so it never counts as part of a name.
  return d.cp != 0xFFFD && formula::is_unicode_alphanumeric(d.cp);
}

std::string parse_message(const formula::ParseError& e) { return e.message; }

}  // namespace

bool contains_xludf_prefix(std::string_view text) {
  if (text.size() < kXludf.size()) return false;
  // The bound is written as a sum because subtracting from an unsigned size could wrap around.
  for (size_t i = 0; i + kXludf.size() <= text.size(); ++i) {
    if (core::ascii_iequals(text.substr(i, kXludf.size()), kXludf)) return true;
  }
  return false;
}

std::string strip_xludf_prefixes(std::string_view text, char32_t decimal) {
  // The plain search comes first, so a text without the prefix is returned without being
  // tokenized.
  if (text.empty() || text[0] != '=' || !contains_xludf_prefix(text.substr(1))) return std::string(text);
  const std::string_view body = text.substr(1);
  auto tokens = formula::tokenize_formula(body, decimal);
  if (!tokens.ok()) return std::string(text);
  std::string out = "=";
  size_t copied = 0;
  for (const formula::Token& t : tokens.value()) {
    // Only function tokens lose the prefix; the same characters inside a string literal stay.
    // Token offsets count from body, which lacks the "=".
    if (t.kind != formula::TokenKind::Func || !core::ascii_istarts_with(body.substr(t.start), kXludf))
      continue;
    out.append(body.substr(copied, t.start - copied));
    // Copying resumes just past the seven characters of the prefix: "=_xludf.FOO(1)" becomes
    // "=FOO(1)".
    copied = t.start + kXludf.size();
  }
  out.append(body.substr(copied));
  return out;
}

core::Status localize_formula_names(formula::Expr& tree, const model::Workbook& wb, size_t sheet_index,
                                    NameScope& scope, size_t depth) {
  return walk_names(tree, wb, sheet_index, scope, depth, Direction::ToSpanish);
}

core::Status delocalize_formula_names(formula::Expr& tree, const model::Workbook& wb, size_t sheet_index,
                                      NameScope& scope, size_t depth) {
  return walk_names(tree, wb, sheet_index, scope, depth, Direction::ToEnglish);
}

std::string localize_formula_text(std::string_view text, char32_t decimal, bool spanish,
                                  const model::Workbook& wb, size_t sheet_index) {
  // English with a point needs no translation, so the text is not reprinted and keeps its own
  // spacing.
  if (decimal == U'.' && !spanish) return strip_xludf_prefixes(text, decimal);
  if (text.empty() || text[0] != '=') return std::string(text);
  auto give_up = [&] { return strip_xludf_prefixes(text, decimal); };
  auto parsed = formula::parse_formula_default(text.substr(1));
  // The depth is measured before the tree is handed to the recursive walk.
  if (!parsed.ok() || exceeds_depth(parsed.value())) return give_up();
  formula::Expr tree = std::move(parsed).value();
  if (spanish) {
    NameScope scope;
    if (!localize_formula_names(tree, wb, sheet_index, scope, 0)) return give_up();
  }
  // The tree is printed in the invariant form and tokenized again, so that separators can be told
  // apart from the same characters inside strings.
  const std::string printed = formula::print_formula_string(tree);
  auto tokens = formula::tokenize_formula_default(printed);
  if (!tokens.ok()) return give_up();
  // The separator may take more than one byte in UTF-8, so it is appended as a string.
  const utf8::Char dec = utf8::Char::of(decimal);
  const bool comma_decimal = decimal == U',';
  std::string out = "=";
  // A comma means something different inside an array constant, so the brace depth decides its
  // replacement.
  int braces = 0;
  for (const formula::Token& t : tokens.value()) {
    const std::string_view piece = std::string_view(printed).substr(t.start, t.end - t.start);
    switch (t.kind) {
      case formula::TokenKind::Number:
        for (char c : piece) {
          if (c == '.') {
            out.append(dec.view());
          } else {
            out.push_back(c);
          }
        }
        break;
      case formula::TokenKind::LBrace:
        ++braces;
        out.append(piece);
        break;
      case formula::TokenKind::RBrace:
        if (braces > 0) --braces;
        out.append(piece);
        break;
      case formula::TokenKind::Comma:
        if (braces > 0) {
          // With a decimal comma, array columns are split by a backslash: {1.5,2} becomes {1,5\2}.
          out.push_back(comma_decimal ? '\\' : ',');
        } else {
          // Arguments are split by a semicolon instead: SUM(1.5,2) becomes SUM(1,5;2).
          out.push_back(comma_decimal ? ';' : ',');
        }
        break;
      default:
        out.append(piece);
        break;
    }
  }
  return strip_xludf_prefixes(out, decimal);
}

// The parser handles the separators and the walk afterwards restores the English names, so the
// returned tree is in the same form as a stored formula.
core::Result<formula::Expr> parse_localized_formula(std::string_view text, char32_t decimal, bool spanish,
                                                    const model::Workbook& wb, size_t sheet_index) {
  auto parsed = formula::parse_formula(text, decimal, spanish);
  if (!parsed.ok()) return core::fail(parse_message(parsed.error()));
  formula::Expr tree = std::move(parsed).value();
  if (spanish) {
    NameScope scope;
    core::Status st = delocalize_formula_names(tree, wb, sheet_index, scope, 0);
    if (!st) return st.failure();
  }
  return tree;
}

std::string display_function_name(std::string_view name, bool spanish, const model::Workbook& wb,
                                  size_t sheet_index) {
  std::string_view localized = core::localize_function_name(spanish, name);
  NameScope none;
  // When the translated name belongs to a defined name or table, the English one is shown, so that
  // it still refers to the function.
  if (taken(none, localized, wb, sheet_index)) return std::string(name);
  return std::string(localized);
}

std::string formula_input_for_display(std::string_view text, char32_t decimal, bool spanish,
                                      const model::Workbook& wb, size_t sheet_index) {
  // A function just inserted, such as "=SUM(", is not a complete formula and would not parse, so
  // only its name is translated. The minimum of three characters leaves at least one for the name.
  if (text.size() >= 3 && text.front() == '=' && text.back() == '(') {
    const std::string_view name = text.substr(1, text.size() - 2);
    bool all_name = true;
    for (size_t i = 0, len = 0; i < name.size() && all_name; i += len) all_name = is_name_char(name, i, len);
    if (all_name) return "=" + display_function_name(name, spanish, wb, sheet_index) + "(";
  }
  return localize_formula_text(text, decimal, spanish, wb, sheet_index);
}

std::string grid_formula_text(GridFormulaCache& cache, uint32_t row, uint32_t col,
                              std::string_view stored_text, char32_t decimal, bool spanish,
                              const model::Workbook& wb, size_t sheet_index) {
  // Row and column share one key with the row in the upper half: row 2, column 3 gives 2 * 2^32 +
  // 3 = 8589934595.
  const uint64_t key = (uint64_t(row) << 32) | col;
  auto it = cache.entries.find(key);
  // The stored text is compared too, so an edited cell is translated again and its entry
  // overwritten. Sheet, language and separator are not part of the key, so one cache serves one
  // combination of them.
  if (it != cache.entries.end() && it->second.first == stored_text) return it->second.second;
  std::string shown = localize_formula_text(stored_text, decimal, spanish, wb, sheet_index);
  cache.entries[key] = {std::string(stored_text), shown};
  return shown;
}

const std::vector<SpanishFunctionDoc>& spanish_function_docs() {
  // Built on the first call and kept for the life of the program, so the pointers that spanish_doc
  // returns stay valid.
  static const std::vector<SpanishFunctionDoc> docs = {
      {"SUM", "SUMA(número1; [número2]; ...)", "Suma los números."},
      {"AVERAGE", "PROMEDIO(número1; [número2]; ...)", "Devuelve el promedio de los números."},
      {"IF", "SI(prueba_lógica; valor_si_verdadero; [valor_si_falso])",
       "Devuelve un valor según una condición."},
      {"COUNT", "CONTAR(valor1; [valor2]; ...)", "Cuenta las celdas que contienen números."},
      {"SUMIF", "SUMAR.SI(rango; criterio; [rango_suma])", "Suma las celdas que cumplen un criterio."},
      {"COUNTIF", "CONTAR.SI(rango; criterio)", "Cuenta las celdas que cumplen un criterio."},
      {"VLOOKUP", "BUSCARV(valor_buscado; matriz; indicador_columnas; [ordenado])",
       "Busca un valor en la primera columna de una tabla."},
      {"TODAY", "HOY()", "Devuelve la fecha actual."},
      {"TRUE", "VERDADERO()", "Devuelve el valor lógico VERDADERO."},
      {"FALSE", "FALSO()", "Devuelve el valor lógico FALSO."},
  };
  return docs;
}

namespace {

const SpanishFunctionDoc* spanish_doc(std::string_view english, char32_t decimal, bool spanish) {
  // The signatures are written with semicolons, so they are used only when the decimal separator
  // is a comma as well.
  if (decimal != U',' || !spanish) return nullptr;
  for (const SpanishFunctionDoc& d : spanish_function_docs()) {
    if (d.english == english) return &d;
  }
  return nullptr;
}

}  // namespace

std::optional<std::string> function_description_text(std::string_view name, char32_t decimal, bool spanish,
                                                     const FunctionHelpLookup& lookup) {
  const std::string_view english = core::delocalize_function_name(spanish, name);
  if (const SpanishFunctionDoc* d = spanish_doc(english, decimal, spanish))
    return std::string(d->description);
  // An empty lookup function is allowed and gives no help, as does an entry with an empty
  // description.
  std::optional<FunctionHelp> help = lookup ? lookup(english) : std::nullopt;
  if (!help || help->description.empty()) return std::nullopt;
  return help->description;
}

std::optional<std::string> function_signature_text(std::string_view name, char32_t decimal, bool spanish,
                                                   const FunctionHelpLookup& lookup) {
  const std::string_view english = core::delocalize_function_name(spanish, name);
  if (const SpanishFunctionDoc* d = spanish_doc(english, decimal, spanish)) return std::string(d->signature);
  std::optional<FunctionHelp> help = lookup ? lookup(english) : std::nullopt;
  if (!help || help->signature.empty()) return std::nullopt;
  std::string sig = std::move(help->signature);
  // The help text has its arguments split by commas; every comma is changed, to match what the
  // user has to type.
  if (decimal == U',') {
    for (char& c : sig) {
      if (c == ',') c = ';';
    }
  }
  return sig;
}

namespace {

// A committed entry is a formula when it begins with "=", or with a sign
// followed by a letter or "(".
bool typed_as_formula(std::string_view typed) {
  // A sign before a digit does not count: "-5" is a number, while "-A1" and "+(1)" are formulas.
  return !typed.empty() && (typed[0] == '=' || ((typed[0] == '+' || typed[0] == '-') && typed.size() > 1 &&
                                                (core::is_ascii_alpha(typed[1]) || typed[1] == '(')));
}

}  // namespace

core::Result<EditorInput> editor_text_to_input(std::string_view typed, char32_t decimal, bool spanish,
                                               const model::Workbook& wb, size_t sheet_index, uint32_t row,
                                               uint32_t col) {
  const model::Sheet* sheet = model::sheet_at(wb, sheet_index);
  if (sheet != nullptr) {
    model::CellView c = model::cell(*sheet, row, col);
    if (c && c.has_formula()) {
      std::string stored = model::cell_input_text(c.value(), c.formula());
      // The display hides the "_xludf." prefix. If the typed text equals what was displayed, the
      // user changed nothing, so the stored text goes back whole and the prefix is not lost.
      if (contains_xludf_prefix(stored) &&
          localize_formula_text(stored, decimal, spanish, wb, sheet_index) == typed) {
        return EditorInput{std::move(stored), std::nullopt};
      }
    }
    // In a cell with the text format "@", the entry is not interpreted at all, even if it begins
    // with "=".
    if (effective_style(wb, *sheet, row, col).num_fmt.view() == "@")
      return EditorInput{std::string(typed), std::nullopt};
  }

  if (typed_as_formula(typed)) {
    if (decimal == U'.' && !spanish) return EditorInput{std::string(typed), std::nullopt};
    std::string attempt(typed);
    std::string typed_problem;
    // Up to eight missing closing brackets are supplied, one per attempt: "=SUM(A1" fails as typed
    // and parses on the second try as "=SUM(A1)".
    for (int closing = 0; closing <= 8; ++closing) {
      core::Result<formula::Expr> tree = parse_localized_formula(attempt, decimal, spanish, wb, sheet_index);
      if (tree.ok()) return EditorInput{"=" + formula::print_formula_string(tree.value()), std::nullopt};
      if (closing == 0) typed_problem = tree.error();
      attempt.push_back(')');
    }
    // Worded as the engine words a formula it refuses: the problem in what
    // was typed, not in the last bracket added to it.
    return core::fail(std::string(formula::kFormulaProblemLeadIn) + typed_problem);
  }

  // A number goes to the engine in its canonical form with the format it
  // was typed in, "General" when it implies none, in every locale. Every
  // digit of it goes: a typed 12:30 is the same time as TIME(12,30,0).
  const core::NumberLocale locale = core::current_locale();
  const bool d1904 = wb.date_system == core::DateSystem::D1904;
  core::ParsedInput in = core::parse_input(typed, d1904, locale);
  if (in.value.is_number()) {
    return EditorInput{core::number_to_exact_text(in.value.as_number()),
                       std::string(in.format.empty() ? std::string_view("General") : in.format)};
  }
  // The user's locale reads this as text. An entry that already begins with an apostrophe is
  // marked as text and needs no second check.
  if (in.value.is_text() && !(typed.size() > 0 && typed[0] == '\'')) {
    core::ParsedInput invariant = core::parse_input_default(typed, d1904);
    if (invariant.value.is_text()) return EditorInput{std::string(typed), std::nullopt};
    // The default locale would read the same entry as something other than text, so an apostrophe
    // is put in front to keep it text.
    return EditorInput{"'" + std::string(typed), std::nullopt};
  }
  return EditorInput{std::string(typed), std::nullopt};
}

std::string text_as_entry(std::string_view text, const model::Workbook& wb, const model::Sheet& sheet,
                          uint32_t row, uint32_t col, const core::NumberLocale& locale) {
  // An empty text and a cell formatted as "@" need no mark.
  if (text.empty() || effective_style(wb, sheet, row, col).num_fmt.view() == "@") return std::string(text);
  const bool d1904 = wb.date_system == core::DateSystem::D1904;
  // The entry is read under the locale and then, by the cell-entry command,
  // under the default one: it must stay this text under both.
  const bool reads_as_other = text[0] == '\'' || typed_as_formula(text) ||
                              !core::parse_input(text, d1904, locale).value.is_text() ||
                              !core::parse_input_default(text, d1904).value.is_text();
  // The apostrophe is added only where needed. A text that itself begins with one gets a second,
  // so that its own is not taken for the mark.
  if (!reads_as_other) return std::string(text);
  std::string marked;
  marked.reserve(text.size() + 1);
  marked.push_back('\'');
  marked.append(text);
  return marked;
}

std::string changed_cell_entry(const model::Workbook& wb, const model::Sheet& sheet, uint32_t row,
                               uint32_t col, std::string changed) {
  model::CellView c = model::cell(sheet, row, col);
  // Only a cell that already holds constant text, without a picture, has its new content protected
  // as text. For any other cell the changed entry is returned as it is and may be read as a number
  // or a formula.
  if (!c || c.has_formula() || !c.value().is_text() || sheet.cell_pictures->count(core::CellRef{row, col}))
    return changed;
  // The default locale is passed, so both readings in text_as_entry use the same rules here.
  return text_as_entry(changed, wb, sheet, row, col, core::default_locale());
}

}  // namespace numfmt
