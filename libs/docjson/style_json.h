#pragma once

// Styles, colours and their enumerations as in-memory JSON values. A record
// is an object keyed by its field names (or an array of its fields in
// declaration order); an enumeration is its variant name, or a one-key object
// from the name to its payload. Readers require every field, so a partial
// style is applied by merging it into the full current value first.

#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/result.h"
#include "model/style.h"

namespace docjson {

nlohmann::json style_to_json_value(const model::Style& style);
nlohmann::json color_to_json_value(const model::Color& color);

core::Result<model::Style> style_from_json_value(nlohmann::json value);
core::Result<model::Font> font_from_json_value(nlohmann::json value);
core::Result<model::Fill> fill_from_json_value(nlohmann::json value);
core::Result<model::BorderLine> border_line_from_json_value(nlohmann::json value);
core::Result<model::Borders> borders_from_json_value(nlohmann::json value);
core::Result<model::Alignment> alignment_from_json_value(nlohmann::json value);
core::Result<model::Protection> protection_from_json_value(nlohmann::json value);

core::Result<model::Underline> underline_from_json_value(nlohmann::json value);
core::Result<model::VertAlign> vert_align_from_json_value(nlohmann::json value);
core::Result<model::PatternType> pattern_type_from_json_value(nlohmann::json value);
core::Result<model::BorderStyle> border_style_from_json_value(nlohmann::json value);
core::Result<model::HAlign> h_align_from_json_value(nlohmann::json value);
core::Result<model::VAlign> v_align_from_json_value(nlohmann::json value);

// Variant names in declaration order; a variant's position is its index.
std::string_view underline_name(model::Underline value);
std::string_view vert_align_name(model::VertAlign value);
std::string_view pattern_type_name(model::PatternType value);
std::string_view border_style_name(model::BorderStyle value);
std::string_view h_align_name(model::HAlign value);
std::string_view v_align_name(model::VAlign value);

// Deep merge: when both are objects each key of the patch is merged into the
// base (added when absent), recursively; otherwise the patch replaces the base.
nlohmann::json json_merge(nlohmann::json base, const nlohmann::json& patch);

// json_merge for a style's JSON form (base) and a partial style (patch), with
// every colour the patch gives replacing the old colour whole rather than
// being merged into it key by key.
nlohmann::json style_json_merge(nlohmann::json base, const nlohmann::json& patch);

// A reader's message said to be found under `key`: ` (in "key")`, or the key
// put in front of the member path the message already names, so that a
// failure names the member the caller wrote (`(in "style.font.size")`).
std::string in_member(std::string_view key, std::string message);

// The current style with a partial style JSON merged in, or the reader's error.
core::Result<model::Style> style_with_patch(const model::Style& current, const nlohmann::json& patch);

}  // namespace docjson
