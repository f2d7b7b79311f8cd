/*
 * Decides what a typed text becomes at a position and builds that cell without storing it. The
 * checks run in a fixed order: empty input, a position formatted as text, a formula, then a typed
 * number, date, boolean or text. Each step starts from the position's effective style and may
 * replace its index with that of a newly interned style, so the caller must store the returned
 * style together with the value. JSON parameters are first turned into the same kind of text.
 */
#include "engine/cmd/cells/cell_input.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "core/ascii.h"
#include "core/number_locale.h"
#include "core/text_space.h"
#include "core/typed_input.h"
#include "formula/parser.h"
#include "formula/walk.h"
#include "functions/registry.h"
#include "model/formula_sharing.h"
#include "model/formula_tree.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"

namespace engine {

namespace {

// Missing closing parentheses added before a formula is given up.
constexpr int kMaxAddedParens = 8;
// Applies on top of a function's own maximum, so a call with 256 arguments is refused even where
// its specification allows more.
constexpr size_t kMaxCallArguments = 255;

// The first call of a known function with an argument count outside its
// range, as the message that names it.
std::optional<std::string> argument_count_problem(const formula::Expr& tree) {
  std::optional<std::string> problem;
  formula::walk_formula(tree, [&](const formula::Expr& node) {
    // The walk goes on after a problem is found, so later nodes return at once and the first
    // message stands.
    if (problem) return;
    const formula::CallNode* call = node.get_if<formula::CallNode>();
    if (!call) return;
    const functions::FunctionSpec* spec = functions::find_function(call->name);
    // A name that is not in the registry has no range to check and is let through.
    if (!spec) return;
    const size_t n = call->args.size();
    if (n <= kMaxCallArguments && n >= spec->min_args && n <= spec->max_args) return;
    // Reaching this point with enough arguments means the count is over a maximum, so "many" is
    // the only other case. A call with 0 arguments where 1 is the minimum gives "few".
    problem = std::string(spec->name) + " has too " + (n < spec->min_args ? "few" : "many") +
              " arguments. Use " + std::string(spec->signature);
  });
  return problem;
}

// A date or time function at the start of a General cell's formula shows its
// result as a date or time.
std::optional<std::string_view> implied_formula_format(std::string_view text) {
  struct Prefix {
    std::string_view start;
    std::string_view code;
  };
  static constexpr Prefix kPrefixes[] = {
      {"TODAY(", "m/d/yyyy"},   {"DATE(", "m/d/yyyy"},     {"EDATE(", "m/d/yyyy"},  {"EOMONTH(", "m/d/yyyy"},
      {"WORKDAY(", "m/d/yyyy"}, {"NOW(", "m/d/yyyy h:mm"}, {"TIME(", "h:mm AM/PM"},
  };
  // The match ignores case and looks at the start only: "today()+1" gets a date format,
  // "1+TODAY()" gets none. The parenthesis in each prefix keeps DATE from matching DATEVALUE.
  for (const Prefix& p : kPrefixes)
    if (core::ascii_istarts_with(text, p.start)) return p.code;
  return std::nullopt;
}

}  // namespace

bool is_formula_input(std::string_view input) {
  if (input.empty()) return false;
  if (input[0] == '=') return true;
  if ((input[0] != '-' && input[0] != '+') || input.size() < 2) return false;
  // The number test comes first, so signed text that reads as a number stays one. "-5" is a
  // number, while "-A1" goes on to the test below and is a formula.
  if (core::parse_number_input(core::trim_white_space(input), false, core::default_locale())) return false;
  const char next = input[1];
  return next == '(' || core::is_ascii_alpha(next);
}

model::Cell typed_input_cell(std::string_view input, uint32_t style, model::StyleTable& styles, bool date1904,
                             std::optional<std::string_view> format) {
  core::ParsedInput typed = core::parse_input_default(input, date1904);
  std::string_view chosen = typed.format;
  // The caller's format takes the place of the one the input implies, but only for a number. An
  // empty format counts as none given.
  if (typed.value.is_number() && format && !format->empty()) chosen = *format;
  // A position that already has a number format other than General keeps it.
  if (!chosen.empty() && model::style_at(styles, style).num_fmt.view() == "General")
    style = style_with_number_format_text(styles, style, chosen);
  // Works on the index the step above may have changed, so the number format and the wrapping end
  // up in one style.
  if (input.find('\n') != std::string_view::npos && !model::style_at(styles, style).align.wrap)
    style = style_with_wrap_text(styles, style);
  return model::Cell{std::move(typed.value), nullptr, style};
}

uint32_t style_with_number_format_text(model::StyleTable& styles, uint32_t style, std::string_view code) {
  // The style is changed on a copy, so other cells that use the same index keep their look.
  model::Style s = model::style_at(styles, style);
  s.num_fmt = core::SharedText(code);
  return model::intern_style(styles, std::move(s));
}

uint32_t style_with_wrap_text(model::StyleTable& styles, uint32_t style) {
  model::Style s = model::style_at(styles, style);
  s.align.wrap = true;
  return model::intern_style(styles, std::move(s));
}

Outcome<std::optional<model::Cell>> parse_cell_input(std::string_view input, size_t sheet_index, uint32_t row,
                                                     uint32_t col, model::Workbook& wb,
                                                     std::optional<std::string_view> format) {
  const model::Sheet* sheet = model::sheet_at(wb, sheet_index);
  // With no sheet at the index, the default style 0 is assumed and formula sharing is skipped
  // further down.
  uint32_t style = sheet ? model::cell_style_index(*sheet, row, col) : 0;
  auto number_format = [&]() -> std::string_view {
    return model::style_at(*wb.styles, style).num_fmt.view();
  };

  if (input.empty()) {
    // Style 0 leaves nothing worth storing, so the position can be emptied. Any other style is
    // kept in a blank cell.
    if (style == 0) return std::optional<model::Cell>();
    return std::optional<model::Cell>(model::Cell{core::Value(), nullptr, style});
  }
  // Tested before the formula check, so in a text-formatted position "=A1" is stored as those
  // three characters.
  if (number_format() == "@")
    return std::optional<model::Cell>(model::Cell{core::Value::text(input), nullptr, style});

  if (is_formula_input(input)) {
    // Only "=" is dropped. A leading sign is part of the expression, so "-A1" is parsed whole.
    std::string body(input[0] == '=' ? input.substr(1) : input);
    auto parsed = formula::parse_formula_default(body);
    // The brackets the user left open are closed for them; when that does
    // not help, the problem reported is the one in what the user typed.
    const std::string typed_problem = parsed ? std::string() : parsed.error().message;
    // "SUM(ABS(A1" parses after two added parentheses. An error of another kind uses up all eight
    // attempts and then fails with the message saved above.
    for (int added = 0; !parsed && added < kMaxAddedParens; ++added) {
      body.push_back(')');
      parsed = formula::parse_formula_default(body);
    }
    if (!parsed) return failed_error(std::string(formula::kFormulaProblemLeadIn) + typed_problem);
    formula::Expr tree = model::canonicalize_lambda_calls(wb, std::move(parsed).value());
    if (auto problem = argument_count_problem(tree)) return failed_error(std::move(*problem));
    model::Formula typed = model::formula_from_ast(std::move(tree));
    // Typed down a column, the same relative formula keeps one tree.
    if (sheet) model::share_tree_with_cell_above(sheet->cells, row, col, typed);
    auto f = model::make_formula(std::move(typed));
    if (number_format() == "General") {
      if (auto code = implied_formula_format(f->text()))
        style = style_with_number_format_text(wb.styles.mut(), style, *code);
    }
    // The value is left empty here, as parsing does not calculate the formula.
    return std::optional<model::Cell>(model::Cell{core::Value(), std::move(f), style});
  }

  return std::optional<model::Cell>(
      typed_input_cell(input, style, wb.styles.mut(), core::is_1904(wb.date_system), format));
}

std::string json_to_input_text(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return {};
    case nlohmann::json::value_t::boolean:
      return value.get<bool>() ? "TRUE" : "FALSE";
    case nlohmann::json::value_t::number_integer:
      return std::to_string(value.get<int64_t>());
    // Unsigned values have their own case because those above the int64_t maximum would not
    // survive the signed conversion.
    case nlohmann::json::value_t::number_unsigned:
      return std::to_string(value.get<uint64_t>());
    case nlohmann::json::value_t::number_float: {
      char buf[64];
      // Without a precision argument, to_chars writes the shortest digits that read back to the
      // same double, so 0.1 gives "0.1".
      auto res = std::to_chars(buf, buf + sizeof buf, value.get<double>());
      std::string text(buf, res.ptr);
      // Exponents as "1e21", without a plus sign.
      if (size_t plus = text.find("e+"); plus != std::string::npos) text.erase(plus + 1, 1);
      return text;
    }
    case nlohmann::json::value_t::string:
      return value.get<std::string>();
    default:
      return value.dump();
  }
}

}  // namespace engine
