#include "docjson/style_json.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "docjson/names.h"
#include "docjson/read_errors.h"

namespace docjson {
namespace {

using core::Result;
using nlohmann::json;

constexpr auto& kPatternNames = kPatternTypeNames;
constexpr auto& kAlignFields = kAlignmentFields;
constexpr std::string_view kNoValue = "null: the name takes no value";
constexpr std::string_view kThemePair = "[index, tint], two whole numbers";

// ---- Scalars ----

// These readers serve the commands' style parameters, so what they expect is
// said in the words of the JSON a caller writes, and a failure names the
// member it was found in.

Result<std::string> text_from_json(json&& v) {
  if (!v.is_string()) return invalid_type(v, "a text");
  return std::move(v.get_ref<std::string&>());
}

Result<bool> read_bool(json&& v) {
  if (!v.is_boolean()) return invalid_type(v, "true or false");
  return v.get<bool>();
}

// An integer within [lo, hi]; a number written with a decimal point is no integer.
Result<int64_t> read_int(const json& v, int64_t lo, int64_t hi) {
  const std::string what = "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    if (u > uint64_t(hi)) {
      return core::fail("invalid value: " + describe(v) + ", expected " + std::string(what));
    }
    return int64_t(u);
  }
  if (v.is_number_integer()) {
    int64_t i = v.get<int64_t>();
    if (i < lo || i > hi)
      return core::fail("invalid value: " + describe(v) + ", expected " + std::string(what));
    return i;
  }
  return invalid_type(v, what);
}

// Any JSON number, rounded to the nearest float; beyond the float range it
// becomes an infinity (the conversion itself would be undefined there).
Result<float> read_size(const json& v) {
  if (!v.is_number()) return invalid_type(v, "a number");
  double d = v.get<double>();
  // Halfway between the largest float and the next power of two rounds away.
  const double overflow = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
  if (std::isfinite(d) && std::fabs(d) < overflow) return static_cast<float>(d);
  if (std::isnan(d)) return std::numeric_limits<float>::quiet_NaN();
  return d < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
}

// ---- Enumerations ----

struct Variant {
  size_t index;
  json payload;  // null when none was given
};

// A name string, or a one-key object from the name to its payload.
Result<Variant> read_variant(json&& v, std::span<const std::string_view> names) {
  std::string name;
  json payload;
  if (v.is_string()) {
    name = std::move(v.get_ref<std::string&>());
  } else if (v.is_object()) {
    if (v.size() != 1)
      return core::fail("invalid value: map, expected an object with a single key, the name");
    auto it = v.begin();
    name = it.key();
    payload = std::move(it.value());
  } else {
    return invalid_type(v, name_list(names));
  }
  auto index = variant_index(names, name);
  if (!index) return index.failure();
  return Variant{*index, std::move(payload)};
}

template <typename E, size_t N>
Result<E> read_unit_enum(json&& v, const std::array<std::string_view, N>& names) {
  auto variant = read_variant(std::move(v), names);
  if (!variant) return variant.failure();
  if (!variant->payload.is_null()) return invalid_type(variant->payload, kNoValue);
  return static_cast<E>(variant->index);
}

Result<model::Color> read_color(json&& v) {
  const bool bare = v.is_string();
  auto variant = read_variant(std::move(v), kColorNames);
  if (!variant) return variant.failure();
  json& payload = variant->payload;
  switch (variant->index) {
    case 0:
      if (!payload.is_null()) return invalid_type(payload, kNoValue);
      return model::Color::automatic();
    case 1: {
      if (bare) return core::fail("invalid type: unit variant, expected {\"Rgb\": a whole number}");
      auto rgb = read_int(payload, 0, 4294967295LL);
      if (!rgb) return rgb.failure();
      model::Color c;
      c.kind = model::Color::Kind::Rgb;
      c.rgb = uint32_t(*rgb);
      return c;
    }
    default: {
      if (bare)
        return core::fail("invalid type: unit variant, expected {\"Theme\": " + std::string(kThemePair) +
                          "}");
      if (!payload.is_array()) return invalid_type(payload, kThemePair);
      if (payload.size() != 2)
        return core::fail("invalid length " + std::to_string(payload.size()) + ", expected " +
                          std::string(kThemePair));
      auto index = read_int(payload[0], 0, 255);
      if (!index) return index.failure();
      auto tint = read_int(payload[1], -32768, 32767);
      if (!tint) return tint.failure();
      return model::Color::from_theme(uint8_t(*index), int16_t(*tint));
    }
  }
}

// ---- Records ----

// `"a", "b" and "c"`: the members a record takes, as a caller writes them.
template <size_t N>
std::string member_list(const std::array<std::string_view, N>& fields) {
  std::string out;
  for (size_t i = 0; i < N; ++i) {
    if (i) out += i + 1 == N ? " and " : ", ";
    out += "\"" + std::string(fields[i]) + "\"";
  }
  return out;
}

core::Failure within_member(std::string_view key, const std::string& message) {
  return core::fail(in_member(key, message));
}

// Reads a record given as an object (keys in byte order, unknown keys
// ignored, every field required) or as an array of its fields in order.
template <size_t N, typename ReadField>
Result<void> read_record(json&& v, const std::array<std::string_view, N>& fields, ReadField&& read_field) {
  if (v.is_array()) {
    if (v.size() < N) {
      return core::fail("invalid length " + std::to_string(v.size()) + ", expected a list of the " +
                        std::to_string(N) + " values " + member_list(fields));
    }
    if (v.size() > N) {
      return core::fail("invalid length " + std::to_string(v.size()) + ", expected fewer elements in array");
    }
    for (size_t i = 0; i < N; ++i) {
      Result<void> r = read_field(i, std::move(v[i]));
      if (!r) return within_member(fields[i], r.error());
    }
    return {};
  }
  if (!v.is_object()) return invalid_type(v, "an object with " + member_list(fields));
  std::array<bool, N> seen{};
  for (auto it = v.begin(); it != v.end(); ++it) {
    for (size_t i = 0; i < N; ++i) {
      if (fields[i] != it.key()) continue;
      seen[i] = true;
      Result<void> r = read_field(i, std::move(it.value()));
      if (!r) return within_member(fields[i], r.error());
      break;
    }
  }
  for (size_t i = 0; i < N; ++i) {
    if (!seen[i]) return missing_field(fields[i]);
  }
  return {};
}

// Stores a field reader's value or passes its error on.
template <typename T>
Result<void> store(Result<T>&& r, T& out) {
  if (!r) return r.failure();
  out = std::move(*r);
  return {};
}

template <size_t N, typename E>
std::string_view name_of(const std::array<std::string_view, N>& names, E value) {
  size_t i = static_cast<size_t>(value);
  return i < N ? names[i] : std::string_view("None");
}

json size_value(float size) { return std::isfinite(size) ? json(double(size)) : json(nullptr); }

json border_line_value(const model::BorderLine& line) {
  json out = json::object();
  out["style"] = std::string(name_of(kBorderStyleNames, line.style));
  out["color"] = color_to_json_value(line.color);
  return out;
}

}  // namespace

std::string_view underline_name(model::Underline v) { return name_of(kUnderlineNames, v); }
std::string_view vert_align_name(model::VertAlign v) { return name_of(kVertAlignNames, v); }
std::string_view pattern_type_name(model::PatternType v) { return name_of(kPatternNames, v); }
std::string_view border_style_name(model::BorderStyle v) { return name_of(kBorderStyleNames, v); }
std::string_view h_align_name(model::HAlign v) { return name_of(kHAlignNames, v); }
std::string_view v_align_name(model::VAlign v) { return name_of(kVAlignNames, v); }

json color_to_json_value(const model::Color& color) {
  switch (color.kind) {
    case model::Color::Kind::Rgb:
      return json{{"Rgb", color.rgb}};
    case model::Color::Kind::Theme:
      return json{{"Theme", json::array({int(color.theme), int(color.tint)})}};
    default:
      return "Auto";
  }
}

json style_to_json_value(const model::Style& s) {
  json font = json::object();
  font["name"] = s.font.name;
  font["size"] = size_value(s.font.size);
  font["bold"] = s.font.bold;
  font["italic"] = s.font.italic;
  font["underline"] = std::string(underline_name(s.font.underline));
  font["strike"] = s.font.strike;
  font["color"] = color_to_json_value(s.font.color);
  font["vert"] = std::string(vert_align_name(s.font.vert));

  json fill = json::object();
  fill["pattern"] = std::string(pattern_type_name(s.fill.pattern));
  fill["fg"] = color_to_json_value(s.fill.fg);
  fill["bg"] = color_to_json_value(s.fill.bg);

  json borders = json::object();
  borders["left"] = border_line_value(s.borders.left);
  borders["right"] = border_line_value(s.borders.right);
  borders["top"] = border_line_value(s.borders.top);
  borders["bottom"] = border_line_value(s.borders.bottom);
  borders["diag_down"] = border_line_value(s.borders.diag_down);
  borders["diag_up"] = border_line_value(s.borders.diag_up);

  json align = json::object();
  align["h"] = std::string(h_align_name(s.align.h));
  align["v"] = std::string(v_align_name(s.align.v));
  align["wrap"] = s.align.wrap;
  align["shrink"] = s.align.shrink;
  align["indent"] = int(s.align.indent);
  align["rotation"] = int(s.align.rotation);

  json protection = json::object();
  protection["locked"] = s.protection.locked;
  protection["hidden"] = s.protection.hidden;

  json out = json::object();
  out["font"] = std::move(font);
  out["fill"] = std::move(fill);
  out["borders"] = std::move(borders);
  out["align"] = std::move(align);
  out["num_fmt"] = std::string(s.num_fmt.view());
  out["protection"] = std::move(protection);
  return out;
}

Result<model::Underline> underline_from_json_value(json value) {
  return read_unit_enum<model::Underline>(std::move(value), kUnderlineNames);
}
Result<model::VertAlign> vert_align_from_json_value(json value) {
  return read_unit_enum<model::VertAlign>(std::move(value), kVertAlignNames);
}
Result<model::PatternType> pattern_type_from_json_value(json value) {
  return read_unit_enum<model::PatternType>(std::move(value), kPatternNames);
}
Result<model::BorderStyle> border_style_from_json_value(json value) {
  return read_unit_enum<model::BorderStyle>(std::move(value), kBorderStyleNames);
}
Result<model::HAlign> h_align_from_json_value(json value) {
  return read_unit_enum<model::HAlign>(std::move(value), kHAlignNames);
}
Result<model::VAlign> v_align_from_json_value(json value) {
  return read_unit_enum<model::VAlign>(std::move(value), kVAlignNames);
}

Result<model::Font> font_from_json_value(json value) {
  model::Font f;
  auto r = read_record(std::move(value), kFontFields, [&](size_t i, json&& v) -> Result<void> {
    switch (i) {
      case 0:
        return store(text_from_json(std::move(v)), f.name);
      case 1:
        return store(read_size(v), f.size);
      case 2:
        return store(read_bool(std::move(v)), f.bold);
      case 3:
        return store(read_bool(std::move(v)), f.italic);
      case 4:
        return store(underline_from_json_value(std::move(v)), f.underline);
      case 5:
        return store(read_bool(std::move(v)), f.strike);
      case 6:
        return store(read_color(std::move(v)), f.color);
      default:
        return store(vert_align_from_json_value(std::move(v)), f.vert);
    }
  });
  if (!r) return r.failure();
  return f;
}

Result<model::Fill> fill_from_json_value(json value) {
  model::Fill f;
  auto r = read_record(std::move(value), kFillFields, [&](size_t i, json&& v) -> Result<void> {
    if (i == 0) return store(pattern_type_from_json_value(std::move(v)), f.pattern);
    return store(read_color(std::move(v)), i == 1 ? f.fg : f.bg);
  });
  if (!r) return r.failure();
  return f;
}

Result<model::BorderLine> border_line_from_json_value(json value) {
  model::BorderLine line;
  auto r = read_record(std::move(value), kBorderLineFields, [&](size_t i, json&& v) -> Result<void> {
    if (i == 0) return store(border_style_from_json_value(std::move(v)), line.style);
    return store(read_color(std::move(v)), line.color);
  });
  if (!r) return r.failure();
  return line;
}

Result<model::Borders> borders_from_json_value(json value) {
  model::Borders b;
  model::BorderLine* sides[] = {&b.left, &b.right, &b.top, &b.bottom, &b.diag_down, &b.diag_up};
  auto r = read_record(std::move(value), kBordersFields, [&](size_t i, json&& v) -> Result<void> {
    return store(border_line_from_json_value(std::move(v)), *sides[i]);
  });
  if (!r) return r.failure();
  return b;
}

Result<model::Alignment> alignment_from_json_value(json value) {
  model::Alignment a;
  auto r = read_record(std::move(value), kAlignFields, [&](size_t i, json&& v) -> Result<void> {
    switch (i) {
      case 0:
        return store(h_align_from_json_value(std::move(v)), a.h);
      case 1:
        return store(v_align_from_json_value(std::move(v)), a.v);
      case 2:
        return store(read_bool(std::move(v)), a.wrap);
      case 3:
        return store(read_bool(std::move(v)), a.shrink);
      case 4: {
        auto n = read_int(v, 0, 255);
        if (!n) return n.failure();
        a.indent = uint8_t(*n);
        return {};
      }
      default: {
        auto n = read_int(v, -32768, 32767);
        if (!n) return n.failure();
        a.rotation = int16_t(*n);
        return {};
      }
    }
  });
  if (!r) return r.failure();
  return a;
}

Result<model::Protection> protection_from_json_value(json value) {
  model::Protection p;
  auto r = read_record(std::move(value), kProtectionFields, [&](size_t i, json&& v) -> Result<void> {
    return store(read_bool(std::move(v)), i == 0 ? p.locked : p.hidden);
  });
  if (!r) return r.failure();
  return p;
}

Result<model::Style> style_from_json_value(json value) {
  model::Style s;
  auto r = read_record(std::move(value), kStyleFields, [&](size_t i, json&& v) -> Result<void> {
    switch (i) {
      case 0:
        return store(font_from_json_value(std::move(v)), s.font);
      case 1:
        return store(fill_from_json_value(std::move(v)), s.fill);
      case 2:
        return store(borders_from_json_value(std::move(v)), s.borders);
      case 3:
        return store(alignment_from_json_value(std::move(v)), s.align);
      case 4: {
        auto code = text_from_json(std::move(v));
        if (!code) return code.failure();
        s.num_fmt = core::SharedText(*code);
        return {};
      }
      default:
        return store(protection_from_json_value(std::move(v)), s.protection);
    }
  });
  if (!r) return r.failure();
  return s;
}

std::string in_member(std::string_view key, std::string message) {
  constexpr std::string_view kMarker = " (in \"";
  if (size_t at = message.rfind(kMarker); at != std::string::npos && message.ends_with("\")"))
    return message.insert(at + kMarker.size(), std::string(key) + ".");
  return std::move(message) + std::string(kMarker) + std::string(key) + "\")";
}

json json_merge(json base, const json& patch) {
  if (!base.is_object() || !patch.is_object()) return patch;
  for (auto it = patch.begin(); it != patch.end(); ++it) {
    auto found = base.find(it.key());
    if (found == base.end()) {
      base.emplace(it.key(), it.value());
    } else {
      *found = json_merge(std::move(*found), it.value());
    }
  }
  return base;
}

namespace {

// Removes from `base` the colour under `key` when the patch gives one there.
void drop_colour(json& base, const json& patch, std::string_view key) {
  if (!base.is_object() || !patch.is_object() || !patch.contains(key)) return;
  base.erase(std::string(key));
}

json* member_object(json& v, std::string_view key) {
  if (!v.is_object()) return nullptr;
  auto it = v.find(key);
  return it != v.end() && it->is_object() ? &*it : nullptr;
}

const json* member_object(const json& v, std::string_view key) {
  if (!v.is_object()) return nullptr;
  auto it = v.find(key);
  return it != v.end() && it->is_object() ? &*it : nullptr;
}

}  // namespace

json style_json_merge(json base, const json& patch) {
  // A colour is one variant: merging {"Rgb":255} key by key into
  // {"Theme":[4,-250]} would leave an object naming two variants, which no
  // reader accepts. The patch's colour therefore replaces the old one whole.
  json* font = member_object(base, "font");
  const json* font_patch = member_object(patch, "font");
  if (font && font_patch) drop_colour(*font, *font_patch, "color");
  json* fill = member_object(base, "fill");
  const json* fill_patch = member_object(patch, "fill");
  if (fill && fill_patch) {
    drop_colour(*fill, *fill_patch, "fg");
    drop_colour(*fill, *fill_patch, "bg");
  }
  json* borders = member_object(base, "borders");
  const json* borders_patch = member_object(patch, "borders");
  if (borders && borders_patch) {
    for (std::string_view side : kBordersFields) {
      json* line = member_object(*borders, side);
      const json* line_patch = member_object(*borders_patch, side);
      if (line && line_patch) drop_colour(*line, *line_patch, "color");
    }
  }
  return json_merge(std::move(base), patch);
}

namespace {

// A member of a record the patch names that the record does not have: the
// reader, which ignores unknown fields of a stored document, would drop it
// and the caller's change with it.
template <size_t N>
std::optional<std::string> unknown_field(const json& record, const std::array<std::string_view, N>& fields) {
  if (!record.is_object()) return std::nullopt;
  for (auto it = record.begin(); it != record.end(); ++it)
    if (std::find(fields.begin(), fields.end(), it.key()) == fields.end())
      return "unknown field `" + it.key() + "`, expected " + name_list(fields);
  return std::nullopt;
}

template <size_t N>
std::optional<std::string> unknown_field_in(const json& patch, std::string_view key,
                                            const std::array<std::string_view, N>& fields) {
  const json* record = member_object(patch, key);
  if (!record) return std::nullopt;
  if (std::optional<std::string> found = unknown_field(*record, fields)) return in_member(key, *found);
  return std::nullopt;
}

std::optional<std::string> unknown_style_field(const json& patch) {
  if (std::optional<std::string> found = unknown_field(patch, kStyleFields)) return found;
  if (auto found = unknown_field_in(patch, "font", kFontFields)) return found;
  if (auto found = unknown_field_in(patch, "fill", kFillFields)) return found;
  if (auto found = unknown_field_in(patch, "align", kAlignFields)) return found;
  if (auto found = unknown_field_in(patch, "protection", kProtectionFields)) return found;
  if (auto found = unknown_field_in(patch, "borders", kBordersFields)) return found;
  if (const json* borders = member_object(patch, "borders"))
    for (std::string_view side : kBordersFields)
      if (auto found = unknown_field_in(*borders, side, kBorderLineFields))
        return in_member("borders", *found);
  return std::nullopt;
}

}  // namespace

Result<model::Style> style_with_patch(const model::Style& current, const json& patch) {
  if (std::optional<std::string> unknown = unknown_style_field(patch)) return core::fail(std::move(*unknown));
  return style_from_json_value(style_json_merge(style_to_json_value(current), patch));
}

}  // namespace docjson
