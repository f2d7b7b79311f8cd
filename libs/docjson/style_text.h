#pragma once

// Styles and colours written as native document text, through the indenting
// JSON writer: the same shape as their in-memory JSON values, with the keys
// in declaration order and the font size in its shortest 32-bit form.

#include <optional>
#include <string_view>

#include "model/style.h"

namespace core {
class JsonWriter;
}

namespace docjson {

// "Auto", {"Rgb": n} or {"Theme": [index, tint]}.
void color_serialize(const model::Color& color, core::JsonWriter& writer);
// The key, then the colour's form (or null for none).
void write_color_field(core::JsonWriter& writer, std::string_view key, const model::Color& color);
void write_optional_color_field(core::JsonWriter& writer, std::string_view key,
                                const std::optional<model::Color>& color);
// The key, then the side's {"style", "color"} object.
void border_line_serialize(core::JsonWriter& writer, std::string_view key, const model::BorderLine& line);
// One Style object: font, fill, borders, align, num_fmt, protection.
void style_serialize(const model::Style& style, core::JsonWriter& writer);

}  // namespace docjson
