#include "docjson/style_text.h"

#include <charconv>
#include <cmath>
#include <string>

#include "core/json_writer.h"
#include "docjson/style_json.h"

namespace docjson {
namespace {

// A signed integer as its decimal text, with a minus sign when negative.
void write_i64(core::JsonWriter& writer, int64_t n) { writer.output() += std::to_string(n); }

// The shortest decimal that reads back to the same 32-bit value, with ".0"
// on whole numbers; null when not finite.
void write_f32(core::JsonWriter& writer, float x) {
  if (!std::isfinite(x)) {
    writer.null();
    return;
  }
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x);
  std::string_view text(buf, size_t(end - buf));
  writer.output() += text;
  if (text.find_first_of(".e") == std::string_view::npos) writer.output() += ".0";
}

void name_field(core::JsonWriter& writer, std::string_view key, std::string_view name) {
  writer.key(key);
  writer.string(name);
}

void bool_field(core::JsonWriter& writer, std::string_view key, bool value) {
  writer.key(key);
  writer.boolean(value);
}

void color_field(core::JsonWriter& writer, std::string_view key, const model::Color& color) {
  writer.key(key);
  color_serialize(color, writer);
}

}  // namespace

void color_serialize(const model::Color& color, core::JsonWriter& writer) {
  switch (color.kind) {
    case model::Color::Kind::Rgb:
      writer.begin_object();
      writer.key("Rgb");
      writer.u64(color.rgb);
      writer.end_object();
      return;
    case model::Color::Kind::Theme:
      writer.begin_object();
      writer.key("Theme");
      writer.begin_array();
      writer.element();
      writer.u64(color.theme);
      writer.element();
      write_i64(writer, color.tint);
      writer.end_array();
      writer.end_object();
      return;
    default:
      writer.string("Auto");
  }
}

void border_line_serialize(core::JsonWriter& writer, std::string_view key, const model::BorderLine& line) {
  writer.key(key);
  writer.begin_object();
  name_field(writer, "style", border_style_name(line.style));
  color_field(writer, "color", line.color);
  writer.end_object();
}

void style_serialize(const model::Style& s, core::JsonWriter& writer) {
  writer.begin_object();

  writer.key("font");
  writer.begin_object();
  name_field(writer, "name", s.font.name);
  writer.key("size");
  write_f32(writer, s.font.size);
  bool_field(writer, "bold", s.font.bold);
  bool_field(writer, "italic", s.font.italic);
  name_field(writer, "underline", underline_name(s.font.underline));
  bool_field(writer, "strike", s.font.strike);
  color_field(writer, "color", s.font.color);
  name_field(writer, "vert", vert_align_name(s.font.vert));
  writer.end_object();

  writer.key("fill");
  writer.begin_object();
  name_field(writer, "pattern", pattern_type_name(s.fill.pattern));
  color_field(writer, "fg", s.fill.fg);
  color_field(writer, "bg", s.fill.bg);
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
  name_field(writer, "h", h_align_name(s.align.h));
  name_field(writer, "v", v_align_name(s.align.v));
  bool_field(writer, "wrap", s.align.wrap);
  bool_field(writer, "shrink", s.align.shrink);
  writer.key("indent");
  writer.u64(s.align.indent);
  writer.key("rotation");
  write_i64(writer, s.align.rotation);
  writer.end_object();

  name_field(writer, "num_fmt", s.num_fmt.view());

  writer.key("protection");
  writer.begin_object();
  bool_field(writer, "locked", s.protection.locked);
  bool_field(writer, "hidden", s.protection.hidden);
  writer.end_object();

  writer.end_object();
}

}  // namespace docjson
