/*
 * Turns a style name into a complete model::Style and applies it to the target cells. The handler
 * searches the workbook's own styles first and then builtin_cell_style, which hands names outside
 * its fixed list to the accent parser. The style found goes to run_format_command together with a
 * flag that limits it to the number format. The search is finished before the edit starts, so an
 * unknown name changes nothing.
 */
#include "engine/cmd/format/cell_style_commands.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "core/ascii.h"
#include "core/shared_text.h"
#include "engine/cmd/cells/format_transaction.h"
#include "engine/cmd/format/format_commands.h"
#include "engine/cmd/format/format_params.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "model/workbook.h"

namespace engine {
namespace {

constexpr std::string_view kCellStyle = "home.cellStyle";

// The sections are positive, negative, zero and text. `_(` leaves a gap as wide as a parenthesis
// so that digits line up with bracketed negatives, and `* ` fills the cell with spaces: 1234 shows
// as 1,234, -1234 as (1,234), and 0 as a dash.
constexpr std::string_view kCommaZeroCode = R"(_(* #,##0_);_(* \(#,##0\);_(* "-"_);_(@_))";
constexpr std::string_view kCurrencyZeroCode = R"(_("$"* #,##0_);_("$"* \(#,##0\);_("$"* "-"_);_(@_))";

model::Color rgb(uint32_t packed) { return model::Color::from_rgb(packed); }
model::Color theme_color(uint8_t slot, int16_t tint = 0) { return model::Color::from_theme(slot, tint); }

void solid_fill(model::Style& s, const model::Color& color) {
  s.fill = model::Fill{model::PatternType::Solid, color, model::Color::automatic()};
}

// Replaces whole border lines on the four sides; the diagonal is left as it was.
void four_sides(model::Style& s, model::BorderStyle line, const model::Color& color) {
  const model::BorderLine edge{line, color};
  s.borders.left = s.borders.right = s.borders.top = s.borders.bottom = edge;
}

// A signed whole number in 16-bit range: an optional sign, then digits.
std::optional<int32_t> parse_short(std::string_view text) {
  // Gives nothing for empty text, for a sign without digits and for any other character, spaces
  // included. Leading zeros are allowed, so "+020" reads as 20.
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  int32_t value = 0;
  for (char c : text) {
    if (!core::is_ascii_digit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    // Testing after each digit keeps `value` from overflowing on long input. The bound is 32768
    // and not 32767 because the sign is applied later: "-32768" is accepted, while "32768" passes
    // here and is refused at the end.
    if (value > 32768) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > 32767) return std::nullopt;
  return value;
}

// "Accent", an optional "+", then digits worth 1 to 6.
std::optional<uint8_t> accent_number(std::string_view text) {
  // The word is matched with case. "Accent+3" and "Accent03" both give 3, while "Accent-3" stops
  // at the minus sign and "Accent" alone has no digits to read.
  constexpr std::string_view kAccent = "Accent";
  if (!text.starts_with(kAccent)) return std::nullopt;
  text.remove_prefix(kAccent.size());
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    if (!core::is_ascii_digit(c)) return std::nullopt;
    value = value * 10 + uint32_t(c - '0');
    // Refusing as soon as the value passes 6 also bounds it on long input: "Accent10" reads 1,
    // then 10, and fails. Zero is caught after the loop.
    if (value > 6) return std::nullopt;
  }
  if (value < 1) return std::nullopt;
  return uint8_t(value);
}

// Reads "Accent2" or "40% - Accent2". The second splits at "% - " into 40 and "Accent2", and gives
// theme slot 5 at tint 600 with dark text.
std::optional<model::Style> accent_style(std::string_view name) {
  constexpr std::string_view kSplit = "% - ";
  std::optional<int32_t> percent;
  std::string_view accent = name;
  if (const size_t at = name.find(kSplit); at != std::string_view::npos) {
    percent = parse_short(name.substr(0, at));
    accent = name.substr(at + kSplit.size());
  }
  const std::optional<uint8_t> n = accent_number(accent);
  if (!n) return std::nullopt;
  model::Style s = model::style_default();
  // Accents 1 to 6 sit in theme slots 4 to 9.
  const uint8_t slot = uint8_t(*n + 3);
  // Without a percentage the fill is the pure accent colour with light text.
  if (!percent) {
    s.font.color = theme_color(model::kThemeLt1);
    solid_fill(s, theme_color(slot));
    return s;
  }
  // The tint counts in thousandths towards white: 40 gives 600, 20 gives 800 and 100 gives 0. The
  // clamp covers percentages outside 0 to 100, so 120 gives 0 and -5 gives 1000, and the result
  // fits in 16 bits. The product cannot overflow, because parse_short keeps the percentage in
  // 16-bit range.
  const int32_t tint = std::clamp(1000 - 10 * *percent, 0, 1000);
  // Light text starts at 60 percent, where the fill is strong enough to carry it; 59 still gets
  // dark text.
  s.font.color = theme_color(*percent < 60 ? model::kThemeDk1 : model::kThemeLt1);
  solid_fill(s, theme_color(slot, int16_t(tint)));
  return s;
}

}  // namespace

bool is_number_format_only_style(std::string_view name) {
  return name == "Comma" || name == "Comma [0]" || name == "Currency" || name == "Currency [0]" ||
         name == "Percent";
}

// Starts from the default style and lets one branch change it, so whatever a branch does not set
// keeps its default value.
std::optional<model::Style> builtin_cell_style(std::string_view name, const model::Theme& theme) {
  using model::BorderStyle;
  model::Style s = model::style_default();
  auto colored = [&](uint32_t font, uint32_t fill) {
    s.font.color = rgb(font);
    solid_fill(s, rgb(fill));
  };
  // The empty branch is needed: "Normal" is the default style unchanged, and without the branch
  // the name would reach the accent parser and be refused.
  if (name == "Normal") {
  } else if (name == "Good") {
    colored(0x006100, 0xC6EFCE);
  } else if (name == "Bad") {
    colored(0x9C0006, 0xFFC7CE);
  } else if (name == "Neutral") {
    colored(0x9C5700, 0xFFEB9C);
  } else if (name == "Note") {
    solid_fill(s, rgb(0xFFFFCC));
    four_sides(s, BorderStyle::Thin, rgb(0xB2B2B2));
  } else if (name == "Input") {
    colored(0x3F3F76, 0xFFCC99);
    four_sides(s, BorderStyle::Thin, rgb(0x7F7F7F));
  } else if (name == "Output") {
    colored(0x3F3F3F, 0xF2F2F2);
    s.font.bold = true;
    four_sides(s, BorderStyle::Thin, rgb(0x3F3F3F));
  } else if (name == "Calculation") {
    colored(0xFA7D00, 0xF2F2F2);
    s.font.bold = true;
    four_sides(s, BorderStyle::Thin, rgb(0x7F7F7F));
  } else if (name == "Check Cell") {
    colored(0xFFFFFF, 0xA5A5A5);
    s.font.bold = true;
    four_sides(s, BorderStyle::Double, rgb(0x3F3F3F));
  } else if (name == "Linked Cell") {
    s.font.color = rgb(0xFA7D00);
    s.borders.bottom = model::BorderLine{BorderStyle::Double, rgb(0xFF8001)};
  } else if (name == "Warning Text") {
    s.font.color = rgb(0xFF0000);
  } else if (name == "Explanatory Text") {
    s.font.italic = true;
    s.font.color = rgb(0x7F7F7F);
  } else if (name == "Title") {
    s.font.name = theme.major_font;
    s.font.size = 18;
    s.font.color = theme_color(model::kThemeDk2);
  } else if (name == "Heading 1" || name == "Heading 2" || name == "Heading 3" || name == "Heading 4") {
    // The four headings share bold and the theme colour. Headings 1 and 2 set their own size,
    // heading 3 keeps the default size and adds only a line, and heading 4 adds nothing more.
    s.font.bold = true;
    s.font.color = theme_color(model::kThemeDk2);
    if (name == "Heading 1") {
      s.font.size = 15;
      s.borders.bottom = model::BorderLine{BorderStyle::Thick, theme_color(model::kThemeAccent1)};
    } else if (name == "Heading 2") {
      s.font.size = 13;
      s.borders.bottom = model::BorderLine{BorderStyle::Thick, theme_color(model::kThemeAccent1, 500)};
    } else if (name == "Heading 3") {
      s.borders.bottom = model::BorderLine{BorderStyle::Medium, theme_color(model::kThemeAccent1, 400)};
    }
  } else if (name == "Total") {
    s.font.bold = true;
    s.borders.top = model::BorderLine{BorderStyle::Thin, theme_color(model::kThemeAccent1)};
    s.borders.bottom = model::BorderLine{BorderStyle::Double, theme_color(model::kThemeAccent1)};
  } else if (name == "Comma") {
    s.num_fmt = core::SharedText(kCommaCode);
  } else if (name == "Comma [0]") {
    s.num_fmt = core::SharedText(kCommaZeroCode);
  } else if (name == "Currency") {
    s.num_fmt = core::SharedText(kUsAccountingCode);
  } else if (name == "Currency [0]") {
    s.num_fmt = core::SharedText(kCurrencyZeroCode);
  } else if (name == "Percent") {
    s.num_fmt = core::SharedText("0%");
  } else {
    // The style built so far is dropped here. Names that are no accent form come back empty, which
    // the caller reports as an unknown style.
    return accent_style(name);
  }
  return s;
}

CommandResult cmd_home_cell_style(Engine& engine, const nlohmann::json& params) {
  const std::string name(params_str(params, "name").value_or("Normal"));
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return no_workbook_error();
  const model::Workbook& wb = *doc->workbook;
  // The style is copied out of the workbook, so the callback below does not depend on the
  // workbook's list while the edit runs.
  std::optional<model::Style> named;
  for (const model::NamedCellStyle& entry : *wb.cell_styles) {
    // The first entry that matches wins. Since the workbook comes before the built-in styles, its
    // own "Good" hides the built-in one.
    if (core::ascii_iequals(entry.first, name)) {
      named = entry.second;
      break;
    }
  }
  if (!named) named = builtin_cell_style(name, *wb.theme);
  if (!named) return invalid_params_error_owned(kCellStyle, "unknown cell style `" + name + "`");
  // The name as given decides this, even if the workbook supplied the style: a workbook style
  // found as "Percent" is applied for its number format only.
  const bool number_format_only = is_number_format_only_style(name);
  // Moves the style out of `named`, which must not be read after this. The callback holds `style`
  // and the flag by reference, and both live until run_format_command returns.
  const model::Style style = std::move(*named);
  return run_format_command(engine, params,
                            [&](model::Style& s) { apply_cell_style(s, style, number_format_only); });
}

namespace commands {

constexpr ParamDef kHomeCellStyleParams[] = {
    {.name = "range", .type = ParamType::Reference},
    {.name = "cell", .type = ParamType::Reference},
    {.name = "sheet", .type = ParamType::Sheet},
    {.name = "name", .type = ParamType::TextOnly, .required = true},
};
const CommandDef kHomeCellStyle = {
    .id = kCellStyle,
    .label = "Cell Styles",
    .ribbon = {"Home", "Styles"},
    .doc = R"~({range?, name: "Good"|"Bad"|"Neutral"|"Heading 1"|"Title"|"Total"|"Accent1"…|"Normal"})~",
    .params = kHomeCellStyleParams,
    .journal = true,
    .undo = true,
    .handler = cmd_home_cell_style,
};

}  // namespace commands

}  // namespace engine
