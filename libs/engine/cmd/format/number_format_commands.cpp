// The number-format commands: presets, accounting, percent, comma and the
// decimal steps.

#include <fmt/format.h>

#include <string>

#include "core/ascii.h"
#include "core/number_locale.h"
#include "core/shared_text.h"
#include "engine/cmd/format/format_commands.h"
#include "engine/cmd/format/format_params.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "numfmt/format_code.h"
#include "numfmt/format_decimals.h"
#include "numfmt/format_presets.h"

namespace engine {
namespace {

// The id serves twice: as the registered id of kHomeNumberFormat and as the command name in errors
// raised by cmd_number_format. One constant keeps the two from drifting apart.
constexpr std::string_view kNumberFormat = "home.numberFormat";

// The default locale takes 2 without consulting its preset; for other locales the preset's own
// count decides, which may be a currency without decimals.
uint32_t currency_decimals(const core::NumberLocale& locale) {
  return core::is_default_locale(locale) ? 2 : locale.preset->currency_decimals;
}

// Three passes over the same table, from the most specific match to the loosest. All comparisons
// are exact, letter case included. The result is an index into currency_presets(), which
// accounting_format_code uses both to read the preset and to build the code.
std::optional<size_t> find_currency_preset(std::string_view text) {
  // A full label goes first, so that "₫ Vietnamese" picks its own row and is never taken for a
  // bare symbol.
  const auto presets = numfmt::currency_presets();
  for (size_t i = 0; i < presets.size(); ++i)
    if (presets[i].label == text) return i;
  // When several presets share a symbol, the one without a locale code wins, wherever it stands in
  // the table. Merging this pass with the next would make the table order decide instead.
  for (size_t i = 0; i < presets.size(); ++i)
    if (!presets[i].locale_code && presets[i].symbol == text) return i;
  // Last resort: the first preset with this symbol, even if it is tied to a locale.
  for (size_t i = 0; i < presets.size(); ++i)
    if (presets[i].symbol == text) return i;
  return std::nullopt;
}

// Found ignoring letter case: an agent or a script writes "currency" as often
// as "Currency".
std::optional<std::string> named_preset_code(std::string_view name) {
  // Only codes that are the same in every locale belong here. Currency and Accounting depend on
  // the current locale, so they are built on each call below.
  static constexpr std::string_view kFixed[][2] = {
      {"General", "General"},   {"Number", "0.00"},    {"Short Date", "m/d/yyyy"},
      {"Long Date", "[$-F800]dddd, mmmm dd, yyyy"},    {"Time", "[$-F400]h:mm:ss AM/PM"},
      {"Percentage", "0.00%"},  {"Fraction", "# ?/?"}, {"Scientific", "0.00E+00"},
      {"Text", "@"},            {"Comma", kCommaCode},
  };
  for (const auto& [preset, code] : kFixed)
    if (core::ascii_iequals(name, preset)) return std::string(code);
  if (core::ascii_iequals(name, "Currency")) {
    const core::NumberLocale locale = core::current_locale();
    return numfmt::build_currency_code(currency_decimals(locale), numfmt::locale_currency_preset(locale), 0);
  }
  if (core::ascii_iequals(name, "Accounting")) return accounting_format_code(std::nullopt);
  // No preset has this name. The callers differ in what they do next: one passes the text on
  // unchecked, the other tries it as a format code.
  return std::nullopt;
}

CommandResult cmd_number_format(Engine& engine, const nlohmann::json& params) {
  // `parameter` follows the key that supplied the text, so that an error from
  // resolve_number_format names the key the caller really used. `code` is tried first and wins
  // when both are given.
  std::string_view parameter = "code";
  std::optional<std::string_view> given = params_str(params, parameter);
  if (!given) given = params_str(params, parameter = "format");
  if (!given) return invalid_params_error(kNumberFormat, "missing `format` or `code`");
  Outcome<std::string> code = resolve_number_format(kNumberFormat, parameter, *given);
  if (!code) return std::move(code).error();
  return cmd_number_format_body(engine, params, code.value());
}

CommandResult cmd_accounting(Engine& engine, const nlohmann::json& params) {
  // A symbol that matches no preset is not an error: accounting_format_code then falls back to the
  // regional currency.
  return cmd_number_format_body(engine, params, accounting_format_code(params_str(params, "symbol")));
}

}  // namespace

// The lenient lookup: a text that is no preset name comes back unchanged and unchecked. Text that
// has to be validated goes through resolve_number_format instead.
std::string preset_format_code(std::string_view name) {
  return named_preset_code(name).value_or(std::string(name));
}

// Preset names are tried before format codes, so "percentage" gives "0.00%", while "0.000" is no
// name, is compiled as a check and comes back as typed.
Outcome<std::string> resolve_number_format(std::string_view command, std::string_view parameter,
                                           std::string_view text) {
  if (std::optional<std::string> preset = named_preset_code(text)) return std::move(*preset);
  // The compiled form serves only to validate. Its `unread` text, when not empty, is the reason
  // put at the end of the error message; the caller gets the original text, not a rewritten code.
  const numfmt::SharedFormat compiled = numfmt::compile_format_code(text);
  if (!compiled->unread.empty())
    return invalid_params_error_owned(
        command, fmt::format("`{}`: number format `{}` is neither a format name (General, Number, Currency, "
                             "Accounting, Comma, Percentage, Short Date, Long Date, Time, Fraction, "
                             "Scientific, Text) nor a format code: {}",
                             parameter, text, compiled->unread));
  return std::string(text);
}

// Works on a copy, so the caller's patch stays as it was. Only a string under "num_fmt" is
// replaced; a patch that is no object, lacks the key or holds another type there is returned as
// given, without an error.
Outcome<nlohmann::json> style_patch_with_resolved_number_format(std::string_view command,
                                                                const nlohmann::json& patch) {
  nlohmann::json resolved = patch;
  if (!patch.is_object()) return resolved;
  auto code = resolved.find("num_fmt");
  if (code == resolved.end() || !code->is_string()) return resolved;
  // The reference points into `resolved` itself. That is fine because the result is a string of
  // its own, and the element is overwritten only after the call has returned.
  Outcome<std::string> read = resolve_number_format(command, "num_fmt", code->get_ref<const std::string&>());
  if (!read) return std::move(read).error();
  *code = std::move(read).value();
  return resolved;
}

// Has three outcomes: an error for unreadable text, a success holding a code, and a success
// holding nothing when the parameter is absent or empty. Callers must check both layers before
// they use the code.
Outcome<std::optional<std::string>> optional_number_format_param(const nlohmann::json& params,
                                                                 std::string_view command,
                                                                 std::string_view key) {
  const std::optional<std::string_view> given = params_str(params, key);
  if (!given || given->empty()) return std::optional<std::string>();
  Outcome<std::string> code = resolve_number_format(command, key, *given);
  if (!code) return std::move(code).error();
  return std::optional<std::string>(std::move(code).value());
}

// A recognised symbol decides the currency; a missing, blank or unknown one leads to the regional
// code at the end.
std::string accounting_format_code(std::optional<std::string_view> symbol) {
  const core::NumberLocale locale = core::current_locale();
  if (symbol) {
    const std::string_view text = core::trim_ascii(*symbol);
    if (!text.empty()) {
      if (std::optional<size_t> row = find_currency_preset(text)) {
        const numfmt::CurrencyPreset& preset = numfmt::currency_presets()[*row];
        // The locale's decimal count applies only to its own currency symbol. With a regional
        // currency of 0 decimals, that symbol gives 0 and any other recognised symbol gives 2.
        const uint32_t decimals =
            preset.symbol == locale.preset->currency_symbol ? locale.preset->currency_decimals : 2;
        return numfmt::build_accounting_code(decimals, *row);
      }
    }
  }
  // Reached without a usable symbol. The default locale takes the fixed US code instead of a built
  // one.
  if (core::is_default_locale(locale)) return std::string(kUsAccountingCode);
  return numfmt::build_accounting_code(locale.preset->currency_decimals,
                                       numfmt::locale_currency_preset(locale));
}

// General has no decimal places to step, so its starting count comes from the value shown; any
// other code is stepped section by section. The comparison with "General" is case-sensitive.
std::string change_format_decimals(std::string_view code, const core::Value& value, int step) {
  if (code == "General") {
    const std::string text = value.is_number() ? core::number_to_text(value.as_number()) : std::string();
    const size_t point = text.find('.');
    // For the text "1.25" this is 4 - 1 - 1 = 2 decimals, so a step of +1 gives "0.000" and -1
    // gives "0.0". A value that is no number has empty text and counts as 0 decimals. The signed
    // type lets the sum drop below zero, as it does for "5" with -1, which yields "0".
    const int64_t decimals = (point == std::string::npos ? 0 : int64_t(text.size() - point - 1)) + step;
    if (decimals < 1) return "0";
    return "0." + std::string(size_t(decimals), '0');
  }
  std::string out;
  size_t start = 0;
  // Positive, negative and further sections are stepped alike, and the semicolons are put back
  // between them. After a trailing semicolon `start` equals the code's length, which substr
  // accepts, so the last section is simply empty.
  for (;;) {
    const size_t end = code.find(';', start);
    out += numfmt::step_section_decimals(
        code.substr(start, end == std::string_view::npos ? end : end - start), step);
    if (end == std::string_view::npos) break;
    out.push_back(';');
    start = end + 1;
  }
  return out;
}

// The code is wrapped once and the callback captures that object by reference, so the callback
// must not outlive this call.
CommandResult cmd_number_format_body(Engine& engine, const nlohmann::json& params, std::string_view code) {
  const core::SharedText shared(code);
  return run_format_command(engine, params, [&](model::Style& s) { apply_number_format(s, shared); });
}

// The active cell alone is the sample: its format and value give one new code, which is then
// applied to everything the command formats. Cells that had other formats therefore end up with
// the same one.
CommandResult cmd_decimal_step(Engine& engine, const nlohmann::json& params, int step) {
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  const model::Workbook& wb = *doc->workbook;
  const model::Sheet* sheet = model::sheet_at(wb, wb.active_sheet);
  if (!sheet) return no_workbook_error();
  const core::CellRef at = doc->selection.active;
  const uint32_t style = model::cell_style_index(*sheet, at.row, at.col);
  // change_format_decimals returns a string of its own, so the code no longer depends on the style
  // table when the edit below begins.
  const std::string code = change_format_decimals(model::style_at(*wb.styles, style).num_fmt.view(),
                                                  model::cell_value(*sheet, at.row, at.col), step);
  return cmd_number_format_body(engine, params, code);
}

namespace commands {

constexpr ParamDef kHomeNumberFormatParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},
    {.name = "format", .type = ParamType::TextOnly, .required = true},
    {.name = "code", .type = ParamType::TextOnly},
};
const CommandDef kHomeNumberFormat = {
    .id = kNumberFormat,
    .label = "Number Format",
    .ribbon = {"Home", "Number"},
    .doc =
        R"~({range?, format: "General"|"Number"|"Currency"|"Accounting"|"Short Date"|"Long Date"|"Time"|"Percentage"|"Fraction"|"Scientific"|"Text" | code: "0.00"})~",
    .params = kHomeNumberFormatParams,
    .journal = true,
    .undo = true,
    .handler = cmd_number_format,
};

constexpr ParamDef kHomeAccountingParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},
    {.name = "symbol", .type = ParamType::TextOnly},
};
const CommandDef kHomeAccounting = {
    .id = "home.accounting",
    .label = "Accounting Number Format",
    .ribbon = {"Home", "Number"},
    .doc = R"~({range?, symbol?: "$"|"₫"|"₫ Vietnamese"|…}: the regional currency when no symbol is given)~",
    .params = kHomeAccountingParams,
    .journal = true,
    .undo = true,
    .handler = cmd_accounting,
};

// Shared by the percent, comma and both decimal commands; a parameter added here appears in all
// four.
constexpr ParamDef kHomePercentParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},
};
// Applies "0%", without decimals, unlike the "Percentage" preset of home.numberFormat, which gives
// "0.00%".
const CommandDef kHomePercent = {
    .id = "home.percent",
    .label = "Percent Style",
    .shortcut = "Ctrl+Shift+%",
    .ribbon = {"Home", "Number"},
    .doc = R"~({range?})~",
    .params = kHomePercentParams,
    .journal = true,
    .undo = true,
    .handler = [](Engine& e, const nlohmann::json& p) { return cmd_number_format_body(e, p, "0%"); },
};

// Uses the same constant as the "Comma" preset, so both routes give the same format.
const CommandDef kHomeComma = {
    .id = "home.comma",
    .label = "Comma Style",
    .ribbon = {"Home", "Number"},
    .doc = R"~({range?})~",
    .params = kHomePercentParams,
    .journal = true,
    .undo = true,
    .handler = [](Engine& e, const nlohmann::json& p) { return cmd_number_format_body(e, p, kCommaCode); },
};

const CommandDef kHomeIncreaseDecimal = {
    .id = "home.increaseDecimal",
    .label = "Increase Decimal",
    .ribbon = {"Home", "Number"},
    .doc = R"~({range?})~",
    .params = kHomePercentParams,
    .journal = true,
    .undo = true,
    .handler = [](Engine& e, const nlohmann::json& p) { return cmd_decimal_step(e, p, 1); },
};

// For a General cell the step stops at "0", so repeating the command does no further harm to the
// code.
const CommandDef kHomeDecreaseDecimal = {
    .id = "home.decreaseDecimal",
    .label = "Decrease Decimal",
    .ribbon = {"Home", "Number"},
    .doc = R"~({range?})~",
    .params = kHomePercentParams,
    .journal = true,
    .undo = true,
    .handler = [](Engine& e, const nlohmann::json& p) { return cmd_decimal_step(e, p, -1); },
};

}  // namespace commands

}  // namespace engine
