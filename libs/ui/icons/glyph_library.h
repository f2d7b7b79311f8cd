#pragma once

// A library of icons drawn as small vector paths on a square design grid,
// with a light and a dark colour theme, loaded from a JSON text. Loading
// never fails: every problem becomes a text in `errors`.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "painter/color.h"
#include "painter/font_setup.h"
#include "ui/icons/glyph_path.h"

namespace ui {

using painter::PaintColor;

struct IconTheme {
  PaintColor main, accent, muted, soft, hover, active_bg, active_border;
  float disabled_alpha = 0.4f;
  friend bool operator==(const IconTheme&, const IconTheme&) = default;
};

struct Glyph {
  std::string g;
  std::string from;
  std::string shared;
  std::vector<GlyphCommand> d;
  std::optional<std::vector<GlyphCommand>> small, big;
};

struct GlyphLibrary {
  float grid = 20;
  float stroke = 1.5f;
  float stroke_big = 1.75f;
  float heavy = 2.4f;
  std::optional<IconTheme> light, dark;
  std::unordered_map<std::string, Glyph> icons;
  std::unordered_map<std::string, std::string> map;
  std::vector<std::string> order;
  std::vector<std::pair<std::string, std::string>> groups;
  std::vector<std::string> errors;
  std::function<painter::FontKey(float)> bold_font = [](float size) {
    return painter::FontKey{size, painter::FontFamily::proportional()};
  };
};

// "#1F6FD1", "1f6fd1" or "#1F6FD12E" (alpha last, stored premultiplied).
core::Result<PaintColor> parse_colour(std::string_view text);

GlyphLibrary load_glyph_library(std::string_view text, const GlyphLibrary* base);
inline GlyphLibrary parse_glyph_library(std::string_view text) { return load_glyph_library(text, nullptr); }

}  // namespace ui
