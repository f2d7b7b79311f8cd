/*
 * Writes colours, border lines and whole styles to a JsonWriter as a fixed sequence of keys and
 * values. Each function closes the objects and arrays it opens, so calls can be nested freely
 * where a value or a member is due. style_serialize builds on the smaller functions, and the forms
 * a colour can take are known only to color_serialize. The reader requires each of these style
 * fields, so a key dropped or renamed here makes the text unreadable to it.
 */
#include "docjson/style_text.h"

#include "core/json_writer.h"
#include "docjson/names.h"
#include "docjson/writer.h"

namespace docjson {

// The value comes before the writer, as write_optional_record_field expects of the function it is
// given.
void color_serialize(const model::Color& color, core::JsonWriter& writer) {
  switch (color.kind) {
    case model::Color::Kind::Rgb:
      writer.begin_object();
      writer.key("Rgb");
      // The number goes out in plain decimal: 0xFF8000 is written as {"Rgb": 16744448}.
      writer.u64(color.rgb);
      writer.end_object();
      return;
    case model::Color::Kind::Theme:
      writer.begin_object();
      writer.key("Theme");
      writer.begin_array();
      // Each array item needs element() before its value, as a member needs key(). Theme 4 with
      // tint -250 gives {"Theme": [4, -250]}.
      writer.element();
      writer.u64(color.theme);
      writer.element();
      writer.i64(color.tint);
      writer.end_array();
      writer.end_object();
      return;
    default:
      // No payload, so a bare string without an object around it. Any kind other than Rgb and
      // Theme ends up here.
      writer.string("Auto");
  }
}

void write_color_field(core::JsonWriter& writer, std::string_view key, const model::Color& color) {
  writer.key(key);
  color_serialize(color, writer);
}

void write_optional_color_field(core::JsonWriter& writer, std::string_view key,
                                const std::optional<model::Color>& color) {
  write_optional_record_field(writer, key, color, color_serialize);
}

void border_line_serialize(core::JsonWriter& writer, std::string_view key, const model::BorderLine& line) {
  writer.key(key);
  writer.begin_object();
  write_json_string_field(writer, "style", variant_name(kBorderStyleNames, line.style));
  write_color_field(writer, "color", line.color);
  writer.end_object();
}

void style_serialize(const model::Style& s, core::JsonWriter& writer) {
  writer.begin_object();

  writer.key("font");
  writer.begin_object();
  write_json_string_field(writer, "name", s.font.name);
  write_json_f32_field(writer, "size", s.font.size);
  write_json_bool_field(writer, "bold", s.font.bold);
  write_json_bool_field(writer, "italic", s.font.italic);
  // Enumerations are written by name, so the name list must keep the order of the enumeration or
  // another variant's name goes out.
  write_json_string_field(writer, "underline", variant_name(kUnderlineNames, s.font.underline));
  write_json_bool_field(writer, "strike", s.font.strike);
  write_color_field(writer, "color", s.font.color);
  write_json_string_field(writer, "vert", variant_name(kVertAlignNames, s.font.vert));
  writer.end_object();

  writer.key("fill");
  writer.begin_object();
  write_json_string_field(writer, "pattern", variant_name(kPatternTypeNames, s.fill.pattern));
  write_color_field(writer, "fg", s.fill.fg);
  write_color_field(writer, "bg", s.fill.bg);
  writer.end_object();

  writer.key("borders");
  writer.begin_object();
  border_line_serialize(writer, "left", s.borders.left);
  border_line_serialize(writer, "right", s.borders.right);
  border_line_serialize(writer, "top", s.borders.top);
  border_line_serialize(writer, "bottom", s.borders.bottom);
  border_line_serialize(writer, "diag_down", s.borders.diag_down);
  border_line_serialize(writer, "diag_up", s.borders.diag_up);
  writer.end_object();

  writer.key("align");
  writer.begin_object();
  write_json_string_field(writer, "h", variant_name(kHAlignNames, s.align.h));
  write_json_string_field(writer, "v", variant_name(kVAlignNames, s.align.v));
  write_json_bool_field(writer, "wrap", s.align.wrap);
  write_json_bool_field(writer, "shrink", s.align.shrink);
  write_json_u8_field(writer, "indent", s.align.indent);
  write_json_i16_field(writer, "rotation", s.align.rotation);
  writer.end_object();

  // Index 4 in style_deserialize, so it belongs between align and protection.
  write_json_string_field(writer, "num_fmt", s.num_fmt.view());

  writer.key("protection");
  writer.begin_object();
  write_json_bool_field(writer, "locked", s.protection.locked);
  write_json_bool_field(writer, "hidden", s.protection.hidden);
  writer.end_object();

  writer.end_object();
}

}  // namespace docjson
