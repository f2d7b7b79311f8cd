#pragma once

// Which font files exist, how each is adjusted, which fonts make up each
// family, and how glyphs are rendered.

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace painter {

struct FontFamily {
  enum class Kind : uint8_t { Proportional = 0, Monospace = 1, Name = 2 };
  Kind kind = Kind::Proportional;
  std::shared_ptr<const std::string> name;  // set for Kind::Name

  static FontFamily proportional() { return {}; }
  static FontFamily monospace() { return {Kind::Monospace, nullptr}; }
  static FontFamily named(std::string n) {
    return {Kind::Name, std::make_shared<const std::string>(std::move(n))};
  }

  std::string_view name_view() const { return name ? std::string_view(*name) : std::string_view(); }
  // "Proportional", "Monospace" or Name("...").
  std::string debug_text() const;
  friend bool operator==(const FontFamily& a, const FontFamily& b) {
    return a.kind == b.kind && (a.kind != Kind::Name || a.name_view() == b.name_view());
  }
  friend bool operator<(const FontFamily& a, const FontFamily& b) {
    if (a.kind != b.kind) return a.kind < b.kind;
    return a.kind == Kind::Name && a.name_view() < b.name_view();
  }
};

struct FontKey {
  float size = 14;
  FontFamily family;
  friend bool operator==(const FontKey& a, const FontKey& b) {
    return a.size == b.size && a.family == b.family;
  }
};

// An OpenType variation axis tag and its value.
struct VariationCoord {
  uint32_t tag = 0;
  float value = 0;
  friend bool operator==(const VariationCoord&, const VariationCoord&) = default;
};

enum class Tristate : uint8_t { Unset, On, Off };

struct FontAdjust {
  std::vector<VariationCoord> variations;
  float scale = 1.0f;
  float y_offset_factor = 0.0f;
  float y_offset = 0.0f;
  float thin_space_factor = 0.5f;
  float tab_factor = 4.0f;
  bool hinting_vertical = true;
  bool hinting_light = true;
  bool hinting_keep_outlines = true;
  Tristate hinting = Tristate::Unset;
  Tristate subpixel_positioning = Tristate::Unset;
};

struct FontSource {
  // Static bytes (embedded) or an owned buffer; `bytes` always views the data.
  std::span<const uint8_t> bytes;
  std::shared_ptr<const std::vector<uint8_t>> owned;
  uint32_t face_index = 0;
  FontAdjust adjust;

  static std::shared_ptr<const FontSource> from_static(std::span<const uint8_t> bytes,
                                                       FontAdjust adjust = {});
  static std::shared_ptr<const FontSource> from_owned(std::vector<uint8_t> bytes, uint32_t face_index = 0,
                                                      FontAdjust adjust = {});
};

struct FontSetup {
  std::map<std::string, std::shared_ptr<const FontSource>> fonts;
  std::map<FontFamily, std::vector<std::string>> families;
  // A face for a character no face of a family's list draws, and the name
  // it is known by (the same name for the same face); null for none. Unset,
  // such characters draw as the replacement glyph.
  std::function<std::shared_ptr<const FontSource>(char32_t c, std::string& name)> char_fallback;
};

enum class CoverageMode : uint32_t { Linear = 0, Power = 1, DoubleMinusSquare = 2 };

struct TextRenderOptions {
  CoverageMode coverage = CoverageMode::Linear;
  float power = 1.0f;
  size_t max_texture_side = 4096;
  bool hinting = true;
  bool subpixel_positioning = true;
  // The atlas never grows wider or taller than this, whatever the GPU allows.
  size_t atlas_side_cap = 4096;

  float apply_coverage(float c) const {
    switch (coverage) {
      case CoverageMode::Linear:
        return c;
      case CoverageMode::Power:
        return power == 1.0f ? c : std::pow(c, power);
      case CoverageMode::DoubleMinusSquare:
        return 2 * c - c * c;
    }
    return c;
  }
  friend bool operator==(const TextRenderOptions&, const TextRenderOptions&) = default;
};

// The setup the interface starts from: four embedded faces, so text draws
// even on a machine without fonts.
FontSetup font_setup_default();
// Whether the default setup's face of this name draws symbols and emoji
// rather than text. Such a face also covers some letters of other scripts
// in a design and size of its own: faces of those scripts go before it.
bool is_default_symbol_face(std::string_view name);

}  // namespace painter
