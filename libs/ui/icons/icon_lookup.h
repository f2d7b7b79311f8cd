#pragma once

// Around a loaded icon library: the two process-wide libraries, lookup by
// name through the alias map, the colours an icon is painted in for a theme
// and a widget state, and the cache of painted icons.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ui/icons/glyph_library.h"

namespace ui {

// Slots in the order the colour prefixes pick them: none, "!", "~", "#", "$".
struct IconColors {
  PaintColor main, accent, soft, muted, swatch;
  PaintColor slot(uint8_t i) const {
    switch (i) {
      case 1:
        return accent;
      case 2:
        return soft;
      case 3:
        return muted;
      case 4:
        return swatch;
      default:
        return main;
    }
  }
  friend bool operator==(const IconColors&, const IconColors&) = default;
};

enum class IconState : uint8_t { Normal = 0, Hovered = 1, Active = 2, Disabled = 3 };

// The shared glyph library, built from its embedded text on first use.
const GlyphLibrary& glyph_library_lazy();
// The interface's own icon set on the shared library, built on first use;
// its bold texts use the "ui-bold" family.
const GlyphLibrary& interface_icons();
GlyphLibrary load_icon_set(std::string_view text);
std::string_view embedded_glyphs_json();
std::string_view embedded_icons_json();

std::optional<std::string> resolve_icon_name(const GlyphLibrary& lib, std::string_view name);
// True when the icon's main drawing has a command in the swatch colour.
bool has_swatch(const GlyphLibrary& lib, std::string_view name);

// Stands in when a library lacks the theme asked for.
IconTheme grey_icon_theme();
const IconTheme& icon_theme(const GlyphLibrary& lib, bool dark, IconTheme& fallback);
IconColors colors_for_state(const IconTheme& theme, IconState state,
                            std::optional<PaintColor> swatch = std::nullopt);
IconColors icon_colors(const IconColors& c, float factor);
// An icon drawn in a text colour: the interface's normal, muted and
// disabled text colours map to the theme's states; any other colour paints
// every slot but the soft one, which gets a faint tint of it.
IconColors colors_for_text_colour(const IconTheme& theme, bool dark, PaintColor text);

struct GlyphPaint;

struct IconCacheKey {
  const GlyphLibrary* library = nullptr;
  std::string name;
  uint32_t size = 0;   // side in points x 8
  uint32_t scale = 0;  // pixels per point x 100
  IconColors colors;
  friend bool operator==(const IconCacheKey&, const IconCacheKey&) = default;
};
IconCacheKey make_icon_cache_key(const GlyphLibrary& lib, std::string name, float side,
                                 float pixels_per_point, const IconColors& colors);

// The painted-icon cache: emptied as a whole when a store finds it full.
inline constexpr size_t kIconCacheCapacity = 4096;
std::shared_ptr<const GlyphPaint> icon_cache_find(const IconCacheKey& key);
void icon_cache_store(const IconCacheKey& key, std::shared_ptr<const GlyphPaint> paint);
size_t icon_cache_size_for_testing();
void icon_cache_clear_for_testing();

}  // namespace ui
