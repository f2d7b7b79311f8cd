/*
 * Builds the two libraries from JSON linked into the program, resolves icon names in them, picks
 * the five slot colours for a theme and state, and stores painted icons in one mutex-guarded map.
 * Asking for the interface set first builds the shared library beneath it. A drawing caller
 * resolves the name, forms a key from the resolved name, size, density and colours, looks it up,
 * and stores its own painting on a miss.
 */
#include "ui/icons/icon_lookup.h"

#include <cmath>
#include <mutex>
#include <unordered_map>

#include "sysfonts/cell_fonts.h"
#include "ui/icons/icon_paint.h"

extern "C" const char varnell_glyphs_json_start[], varnell_glyphs_json_end[];
extern "C" const char varnell_icons_json_start[], varnell_icons_json_end[];

namespace ui {

std::string_view embedded_glyphs_json() {
  return {varnell_glyphs_json_start, size_t(varnell_glyphs_json_end - varnell_glyphs_json_start)};
}
std::string_view embedded_icons_json() {
  return {varnell_icons_json_start, size_t(varnell_icons_json_end - varnell_icons_json_start)};
}

// The function-local static is built once even if several threads arrive together, and its address
// stays the same afterwards, which load_icon_set relies on when it passes that address on.
const GlyphLibrary& glyph_library_lazy() {
  static const GlyphLibrary lib = parse_glyph_library(embedded_glyphs_json());
  return lib;
}

GlyphLibrary load_icon_set(std::string_view text) { return load_glyph_library(text, &glyph_library_lazy()); }

const GlyphLibrary& interface_icons() {
  static const GlyphLibrary lib = [] {
    GlyphLibrary l = load_icon_set(embedded_icons_json());
    // Set before the library becomes const; paint code calls this for texts of style 'b'.
    l.bold_font = &sysfonts::ui_bold_font;
    return l;
  }();
  return lib;
}

// Aliases win over icons of the same name and are followed one step only. The target is returned
// without checking that it exists in lib.icons.
std::optional<std::string> resolve_icon_name(const GlyphLibrary& lib, std::string_view name) {
  std::string key(name);
  if (auto it = lib.map.find(key); it != lib.map.end()) return it->second;
  if (lib.icons.count(key)) return key;
  return std::nullopt;
}

bool has_swatch(const GlyphLibrary& lib, std::string_view name) {
  auto resolved = resolve_icon_name(lib, name);
  if (!resolved) return false;
  auto it = lib.icons.find(*resolved);
  // Needed because an alias may name an icon this library does not hold.
  if (it == lib.icons.end()) return false;
  for (const GlyphCommand& c : it->second.d)
    if (c.colour_slot == 4) return true;
  return false;
}

IconTheme grey_icon_theme() {
  PaintColor grey = PaintColor::from_rgb(0xA0, 0xA0, 0xA0), light = PaintColor::from_rgb(0xC8, 0xC8, 0xC8);
  IconTheme t;
  t.main = t.accent = t.muted = t.active_border = grey;
  t.soft = light;
  t.hover = t.active_bg = grey;
  t.disabled_alpha = 0.4f;
  return t;
}

// The result refers either into lib or to the caller's fallback, so both must outlive its use. The
// fallback is written only when the theme is absent.
const IconTheme& icon_theme(const GlyphLibrary& lib, bool dark, IconTheme& fallback) {
  const std::optional<IconTheme>& t = dark ? lib.dark : lib.light;
  if (t) return *t;
  fallback = grey_icon_theme();
  return fallback;
}

// Hovered gets the same colours as Normal. Active changes main alone, while Disabled fades all
// five slots, the swatch included.
IconColors colors_for_state(const IconTheme& theme, IconState state, std::optional<PaintColor> swatch) {
  IconColors c;
  c.main = state == IconState::Active ? theme.active_border : theme.main;
  c.accent = theme.accent;
  c.soft = theme.soft;
  c.muted = theme.muted;
  c.swatch = swatch.value_or(theme.accent);
  if (state == IconState::Disabled) return icon_colors(c, theme.disabled_alpha);
  return c;
}

IconColors icon_colors(const IconColors& c, float factor) {
  auto scale = [factor](PaintColor p) {
    auto ch = [factor](uint8_t v) {
      float x = float(v) * factor + 0.5f;
      // Clamping keeps the cast in range, and fmax turns a NaN into 0. With factor 0.4 a channel
      // of 160 gives 64.5 and is cut to 64; an alpha of 255 becomes 102.
      x = std::fmin(std::fmax(x, 0.f), 255.f);
      return uint8_t(x);
    };
    return PaintColor{ch(p.r), ch(p.g), ch(p.b), ch(p.a)};
  };
  return {scale(c.main), scale(c.accent), scale(c.soft), scale(c.muted), scale(c.swatch)};
}

IconColors colors_for_text_colour(const IconTheme& theme, bool dark, PaintColor text) {
  PaintColor normal = dark ? PaintColor::from_rgb(0xEE, 0xEE, 0xEE) : PaintColor::from_rgb(0x24, 0x24, 0x24);
  PaintColor muted = PaintColor::from_rgb(dark ? 0xB0 : 0x61, dark ? 0xB0 : 0x61, dark ? 0xB0 : 0x61);
  PaintColor disabled =
      dark ? PaintColor::from_rgb(0x70, 0x70, 0x70) : PaintColor::from_rgb(0xB0, 0xB0, 0xB0);
  if (text == normal) return colors_for_state(theme, IconState::Normal);
  if (text == muted) {
    IconColors c = colors_for_state(theme, IconState::Normal);
    c.main = c.muted;
    return c;
  }
  if (text == disabled) return colors_for_state(theme, IconState::Disabled);
  IconColors all{text, text, text, text, text};
  all.soft = icon_colors(all, 0.18f).soft;
  return all;
}

namespace {

// Written as !(v > 0) so that NaN also gives 0. The upper bound is tested before rounding, so the
// result always fits 32 bits.
uint32_t saturate_u32(double v) {
  if (!(v > 0)) return 0;
  if (v >= 4294967295.0) return 4294967295u;
  return uint32_t(std::llround(v));
}

struct KeyHash {
  size_t operator()(const IconCacheKey& k) const noexcept {
    uint64_t h = std::hash<const void*>()(k.library);
    // Each step depends on the hash so far, so the same colours in different slots normally hash
    // differently.
    auto mix = [&h](uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<std::string>()(k.name));
    mix(k.size);
    mix(k.scale);
    for (uint8_t i = 0; i < 5; ++i) {
      PaintColor c = k.colors.slot(i);
      mix(uint64_t(c.r) | uint64_t(c.g) << 8 | uint64_t(c.b) << 16 | uint64_t(c.a) << 24);
    }
    return size_t(h);
  }
};

struct IconCache {
  std::mutex mutex;
  std::unordered_map<IconCacheKey, std::shared_ptr<const GlyphPaint>, KeyHash> map;
};

IconCache& cache() {
  static IconCache* c = new IconCache();  // lives until the process ends
  return *c;
}

}  // namespace

// Rounding lets nearly equal sizes share an entry: sides 16 and 16.05 both give 128. The library
// counts by address, not content. The 0.25 density floor matches the one in paint_glyph.
IconCacheKey make_icon_cache_key(const GlyphLibrary& lib, std::string name, float side,
                                 float pixels_per_point, const IconColors& colors) {
  float ppp = std::fmax(pixels_per_point, 0.25f);
  return {&lib, std::move(name), saturate_u32(double(side) * 8), saturate_u32(double(ppp) * 100), colors};
}

std::shared_ptr<const GlyphPaint> icon_cache_find(const IconCacheKey& key) {
  IconCache& c = cache();
  std::lock_guard l(c.mutex);
  auto it = c.map.find(key);
  // The shared pointer is copied under the lock, so a paint in use survives a later clear.
  return it == c.map.end() ? nullptr : it->second;
}

void icon_cache_store(const IconCacheKey& key, std::shared_ptr<const GlyphPaint> paint) {
  IconCache& c = cache();
  std::lock_guard l(c.mutex);
  // Tested before the insertion, so the map never exceeds the capacity. A full map is cleared even
  // when the key is already in it.
  if (c.map.size() >= kIconCacheCapacity) c.map.clear();
  c.map[key] = std::move(paint);
}

size_t icon_cache_size_for_testing() {
  IconCache& c = cache();
  std::lock_guard l(c.mutex);
  return c.map.size();
}

void icon_cache_clear_for_testing() {
  IconCache& c = cache();
  std::lock_guard l(c.mutex);
  c.map.clear();
}

}  // namespace ui
