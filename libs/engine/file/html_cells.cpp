/*
 * Turns a position's style into inline CSS and its text into HTML. Both functions append to a
 * string the caller owns, so a long table grows in one buffer. Every declaration ends in a
 * semicolon, so declarations can follow each other inside one style attribute.
 */
#include "engine/file/html_cells.h"

#include "model/sheet_cells.h"
#include "model/style_table.h"
#include "model/theme.h"

namespace engine {
namespace {

// Any alignment but these three falls back on the value: a number goes right, everything else
// left.
std::string_view align_text(model::HAlign h, bool number) {
  switch (h) {
    case model::HAlign::Left:
      return "left";
    case model::HAlign::Center:
      return "center";
    case model::HAlign::Right:
      return "right";
    default:
      return number ? "right" : "left";
  }
}

void append_color(std::string& out, std::string_view property, const model::Color& color,
                  const model::Theme& theme) {
  const std::optional<std::string> hex = model::color_to_hex(color, theme);
  // A colour without hex text writes nothing, not even the property name, so no half declaration
  // is left.
  if (!hex) return;
  out += property;
  out += ':';
  out += *hex;
  out += ';';
}

}  // namespace

void append_cell_css(std::string& out, const model::Workbook& wb, const model::Sheet& sheet, uint32_t row,
                     uint32_t col) {
  const model::Style& style = model::style_at(*wb.styles, model::cell_style_index(sheet, row, col));
  if (style.font.bold) out += "font-weight:bold;";
  if (style.font.italic) out += "font-style:italic;";
  append_color(out, "color", style.font.color, *wb.theme);
  if (style.fill.pattern != model::PatternType::None)
    append_color(out, "background", style.fill.fg, *wb.theme);
  // The pointer is null where the position has no value, which then aligns left like text.
  const core::Value* value = model::value_ref_at(sheet, row, col);
  out += "text-align:";
  out += align_text(style.align.h, value && value->is_number());
  out += ';';
}

void append_html_escaped(std::string& out, std::string_view text) {
  // One pass gives what replacing & first and then <, > and " would give.
  size_t plain = 0;
  // `plain` is where the run not yet copied starts. For "a<b" the "<" at 1 appends "a" and the
  // entity and sets `plain` to 2; the append after the loop adds "b".
  for (size_t i = 0; i < text.size(); ++i) {
    std::string_view entity;
    switch (text[i]) {
      case '&':
        entity = "&amp;";
        break;
      case '<':
        entity = "&lt;";
        break;
      case '>':
        entity = "&gt;";
        break;
      case '"':
        entity = "&quot;";
        break;
      default:
        continue;
    }
    out.append(text.substr(plain, i - plain));
    out += entity;
    plain = i + 1;
  }
  out.append(text.substr(plain));
}

}  // namespace engine
