/*
 * Loads one font face and answers for it: which glyph a character has, how wide it is, how a run
 * is shaped and what a glyph looks like in the atlas. FreeType supplies outlines and pixels,
 * HarfBuzz advances and shaping, both reading the same font bytes. scaled_metrics comes first,
 * since its result carries the size and variation coordinates that the later calls use as cache
 * keys. Drawing goes from rasterize_slow through its caches to draw, which takes a hinted outline,
 * reserves atlas space and writes coverage. Caches and the FreeType face's current size are
 * changed along the way.
 */
#include "painter/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_MULTIPLE_MASTERS_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include <fmt/format.h>

#include "painter/log.h"
#include "painter/text_hooks.h"

namespace painter {
namespace {

// A one-to-one mix: two different inputs never give the same output, and small differences spread
// over all 64 bits.
uint64_t mix64(uint64_t z) {
  z += 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// Depends on order, so the same values combined in another order give another key.
uint64_t hash_combine(uint64_t h, uint64_t v) { return mix64(h ^ (v + 0x517cc1b727220a95ull + (h << 6))); }

// FreeType returns null here when it was built without its error strings; the number is shown
// instead.
std::string freetype_error_text(FT_Error error) {
  const char* text = FT_Error_String(error);
  return text ? std::string(text) : fmt::format("FreeType error {}", int(error));
}

// Rounds to the nearest 1/32: 12.6 becomes 403 / 32 = 12.59375.
float round32(float v) { return std::round(v * 32) / 32; }

// Carriage return, zero-width characters, direction controls and the byte order mark: they are
// known to the font lookup but draw nothing.
bool is_invisible_char(char32_t c) {
  return c == 0x000D || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x206F) || c == 0xFEFF;
}

bool is_default_face_name(std::string_view n) {
  return n == "Hack" || n == "Ubuntu-Light" || n == "emoji-icon-font" || n == "NotoEmoji-Regular";
}

bool is_withheld_symbol(char32_t c) {
  return c == 0x534D || c == 0x5350 || c == 0xE0FF || c == 0xEFFD || c == 0xF0FF || c == 0xF200;
}

// Bounds of an outline's points (control points included) as the painter
// sees them: pixels, y down, shifted by the sub-pixel offset and scaled.
struct BoundsSink {
  float shift = 0;
  float scale = 1;
  Rect bounds = Rect::nothing();
  // FreeType's coordinates are in 1/64 pixel with y up. At scale 1 and shift 0.25, the point (96,
  // 640) becomes (1.75, -10).
  void add(const FT_Vector* v) {
    bounds.extend_with({(float(v->x) / 64) * scale + shift, -(float(v->y) / 64) * scale});
  }
};

// A curve stays within the hull of its control points, so these bounds may be larger than the ink
// but not smaller. The zeroed funcs leave coordinates unshifted, and a callback must return 0 or
// the walk stops. A failed walk gives the empty rectangle.
Rect outline_bounds(FT_Outline* outline, float shift, float scale) {
  FT_Outline_Funcs funcs{};
  funcs.move_to = [](const FT_Vector* to, void* user) {
    static_cast<BoundsSink*>(user)->add(to);
    return 0;
  };
  funcs.line_to = funcs.move_to;
  funcs.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* user) {
    auto* s = static_cast<BoundsSink*>(user);
    s->add(c);
    s->add(to);
    return 0;
  };
  funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* s = static_cast<BoundsSink*>(user);
    s->add(c1);
    s->add(c2);
    s->add(to);
    return 0;
  };
  BoundsSink sink{shift, scale};
  if (FT_Outline_Decompose(outline, &funcs, &sink) != 0) return Rect::nothing();
  return sink.bounds;
}

// Snaps outward to whole pixels: 1.2 to 4.1 starts at 1 and is 4 wide. An empty or reversed range
// rounds inward instead, so its extent cannot become positive and 0 is returned; NaN gives 0 as
// well.
uint16_t box_extent(float lo, float hi, int32_t& start) {
  float a, b;
  if (hi > lo) {
    a = std::floor(lo);
    b = std::ceil(hi);
  } else {
    a = std::ceil(lo);
    b = std::floor(hi);
  }
  start = round_to_i32(a);
  float extent = b - a;
  if (!(extent > 0)) return 0;
  return uint16_t(std::fmin(extent, 65535.f));
}

}  // namespace

// A hinted outline depends on the glyph and the size, not on the sub-pixel
// position it is drawn at: kept, the other positions of a glyph are drawn
// without loading and hinting it again.
struct LoadedFace::HintedOutline {
  // Glyph, exact bits of the pixel size and coordinates hash together form the key.
  uint32_t glyph = 0;
  uint32_t size_bits = 0;
  uint64_t coords_hash = 0;
  bool valid = false;
  // False with valid set records that the glyph has no outline, as with a space, so it is not
  // loaded again.
  bool drawable = false;
  // Copies, because FreeType reuses its glyph slot on the next load.
  std::vector<FT_Vector> points;
  // The element types are read from FT_Outline itself, since they differ between FreeType
  // releases.
  std::vector<std::remove_pointer_t<decltype(FT_Outline::tags)>> tags;
  std::vector<std::remove_pointer_t<decltype(FT_Outline::contours)>> contours;
  int flags = 0;
  Rect box;  // bounds at no sub-pixel shift
};

struct LoadedFace::OutlineCache {
  // Indexed by glyph id: the glyphs of one size rarely collide, and the cache
  // stays bounded however many glyphs a session meets.
  std::array<HintedOutline, 256> slots;
  // The copy a draw translates and scales.
  HintedOutline work;
  // The returned outline points into work, so it lasts until the next call and must not be freed
  // with FT_Outline_Done. Transforming it leaves the cached outline as it was.
  FT_Outline working_outline(const HintedOutline& o) {
    work.points.assign(o.points.begin(), o.points.end());
    work.tags.assign(o.tags.begin(), o.tags.end());
    work.contours.assign(o.contours.begin(), o.contours.end());
    FT_Outline out{};
    out.n_contours = decltype(out.n_contours)(work.contours.size());
    out.n_points = decltype(out.n_points)(work.points.size());
    out.points = work.points.data();
    out.tags = work.tags.data();
    out.contours = work.contours.data();
    out.flags = o.flags;
    return out;
  }
};

FreeTypeLibrary::FreeTypeLibrary() { FT_Init_FreeType(&lib_); }
FreeTypeLibrary::~FreeTypeLibrary() {
  if (lib_) FT_Done_FreeType(lib_);
}

// The face object exists before anything is opened, so each early return lets the destructor
// release what was created so far.
core::Result<std::unique_ptr<LoadedFace>> LoadedFace::create(std::shared_ptr<FreeTypeLibrary> library,
                                                             std::string name,
                                                             std::shared_ptr<const FontSource> source,
                                                             const TextRenderOptions& options) {
  if (!library || !library->get()) return core::fail("the font library could not be initialised");
  if (source->bytes.empty()) return core::fail("empty font file");
  std::unique_ptr<LoadedFace> f(new LoadedFace());
  f->name_ = std::move(name);
  f->library_ = std::move(library);
  // FreeType and the HarfBuzz blob both read these bytes in place, so the face holds the source
  // for as long as it lives.
  f->source_ = std::move(source);
  FT_Error err =
      FT_New_Memory_Face(f->library_->get(), f->source_->bytes.data(), FT_Long(f->source_->bytes.size()),
                         FT_Long(f->source_->face_index), &f->face_);
  if (err) {
    // Keeps the destructor from closing a face that never opened.
    f->face_ = nullptr;
    return core::fail(freetype_error_text(err));
  }
  if (!FT_IS_SCALABLE(f->face_)) return core::fail("not a scalable outline font");
  FT_ULong cmap_length = 0;
  // With a null buffer FreeType reports just the table's length; 4 bytes is the size of the cmap
  // header.
  f->has_cmap_ = f->face_->charmap != nullptr &&
                 FT_Load_Sfnt_Table(f->face_, TTAG_cmap, 0, nullptr, &cmap_length) == 0 && cmap_length >= 4;
  // Avoids a division by zero in the metrics.
  f->units_per_em_ = f->face_->units_per_EM ? f->face_->units_per_EM : 1000;
  f->ascender_ = float(f->face_->ascender);
  f->descender_ = float(f->face_->descender);
  // The descender is negative below the baseline: height 1200, ascender 900 and descender -250
  // leave a gap of 50.
  f->line_gap_ = float(f->face_->height - f->face_->ascender + f->face_->descender);

  hb_blob_t* blob =
      hb_blob_create(reinterpret_cast<const char*>(f->source_->bytes.data()),
                     unsigned(f->source_->bytes.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* hb_face = hb_face_create(blob, f->source_->face_index);
  // The face holds its own reference to the blob, as the font does to the face, so the local ones
  // are dropped.
  hb_blob_destroy(blob);
  f->hb_font_ = hb_font_create(hb_face);
  hb_face_destroy(hb_face);
  f->axis_count_ = hb_ot_var_get_axis_count(hb_font_get_face(f->hb_font_));

  const FontAdjust& a = f->source_->adjust;
  // The font's own setting wins; the general option counts only where that is unset.
  f->hinting_ = a.hinting == Tristate::On || (a.hinting == Tristate::Unset && options.hinting);
  f->subpixel_ = a.subpixel_positioning == Tristate::On ||
                 (a.subpixel_positioning == Tristate::Unset && options.subpixel_positioning);
  return f;
}

LoadedFace::~LoadedFace() {
  // The shaper was built on hb_font_, so it goes first. The library and the font bytes are members
  // and outlive this body, as FT_Done_Face needs.
  latin1_shaper_.reset();
  if (hb_var_font_) hb_font_destroy(hb_var_font_);
  if (hb_font_) hb_font_destroy(hb_font_);
  if (face_) FT_Done_Face(face_);
}

// Answers for ASCII sit in flat arrays, the rest in a map. Characters that end in an empty lookup
// are not stored and are looked up again on each request.
GlyphLookup LoadedFace::lookup(char32_t c) {
  if (c < 128 && ascii_known_[c]) return ascii_lookup_[c];
  if (c >= 128) {
    auto it = lookup_cache_.find(c);
    if (it != lookup_cache_.end()) return it->second;
  }
  auto store = [this, c](GlyphLookup g) {
    if (c < 128) {
      ascii_lookup_[c] = g;
      ascii_known_[c] = true;
    } else {
      lookup_cache_.emplace(c, g);
    }
    return g;
  };
  if (is_withheld_symbol(c) && is_default_face_name(name_)) return {};
  // Tab, thin space and narrow no-break space borrow the space's glyph; their widths are set apart
  // in char_advance.
  if (c == 0x0009 || c == 0x2009 || c == 0x202F) {
    GlyphLookup space = lookup(U' ');
    if (!space.can_draw()) return {};
    return store(space);
  }
  if (is_invisible_char(c)) return store({GlyphLookup::Kind::Invisible, 0});
  if (!has_cmap_) return {};
  FT_UInt id = FT_Get_Char_Index(face_, FT_ULong(c));
  // Index 0 is the font's missing-glyph entry, so it counts as not found.
  if (id == 0) return {};
  return store({GlyphLookup::Kind::Found, uint32_t(id)});
}

namespace {

struct AdvanceKey {
  static uint64_t make(char32_t c, uint64_t coords_hash) {
    // Varied fonts set the top bit, which no character code reaches, so their keys cannot meet
    // those of the default instance.
    return coords_hash == 0 ? c : hash_combine(coords_hash, c) | (1ull << 63);
  }
};

}  // namespace

// The result is in font units, because the HarfBuzz fonts made here keep their default scale. That
// is why the cache key needs no size. With a tab_factor of 4 and a space of 500 units, a tab is
// 2000 wide. Characters without a found glyph have width 0.
float LoadedFace::char_advance(char32_t c, const ScaledMetrics& m) {
  uint64_t key = AdvanceKey::make(c, m.coords_hash);
  auto it = advance_cache_.find(key);
  if (it != advance_cache_.end()) return it->second;
  float value;
  if (c == 0x0009) {
    value = adjust().tab_factor * char_advance(U' ', m);
  } else if (c == 0x2009 || c == 0x202F) {
    value = adjust().thin_space_factor * char_advance(U' ', m);
  } else {
    GlyphLookup g = lookup(c);
    if (g.kind != GlyphLookup::Kind::Found) return 0.0f;
    value = float(hb_font_get_glyph_h_advance(shaping_font(m), g.glyph));
  }
  advance_cache_.emplace(key, value);
  return value;
}

ScaledMetrics LoadedFace::scaled_metrics(float ppp, float font_size,
                                         std::span<const VariationCoord> variations) {
  const uint32_t ppp_bits = std::bit_cast<uint32_t>(ppp), size_bits = std::bit_cast<uint32_t>(font_size);
  // Fonts with axes skip this shortcut, because the variations passed in are not part of the
  // comparison.
  if (axis_count_ == 0 && last_metrics_ && ppp_bits == last_ppp_bits_ && size_bits == last_size_bits_)
    return *last_metrics_;
  ScaledMetrics m;
  if (axis_count_ > 0) {
    std::vector<hb_variation_t> settings;
    // The font's own settings go first, so the caller's value for the same axis replaces them.
    for (const VariationCoord& v : adjust().variations) settings.push_back({v.tag, v.value});
    for (const VariationCoord& v : variations) settings.push_back({v.tag, v.value});
    std::vector<int> coords(axis_count_, 0);
    hb_ot_var_normalize_variations(hb_font_get_face(hb_font_), settings.data(), unsigned(settings.size()),
                                   coords.data(), axis_count_);
    uint64_t h = mix64(coords.size());
    for (int c : coords) {
      m.coords.push_back(int16_t(c));
      h = hash_combine(h, uint16_t(int16_t(c)));
    }
    // Hash 0 is reserved for "no coordinates", as the advance keys rely on.
    m.coords_hash = h == 0 ? 1 : h;
  }
  // b is the size in points after the font's own scaling. Size 14 at 2 pixels per point with 1000
  // units per em gives a pixel_size of 28 and a pixel_scale of 0.028.
  float b = font_size * adjust().scale;
  m.pixels_per_point = ppp;
  m.y_offset = round32(adjust().y_offset_factor * b + adjust().y_offset);
  m.pixel_scale = b * ppp / float(units_per_em_);
  m.pixel_size = b * ppp;
  float k = b / float(units_per_em_);
  m.ascent = round32(ascender_ * k);
  float descent = round32(descender_ * k);
  float gap = round32(line_gap_ * k);
  // The descent is negative, so subtracting adds it. Rounded parts of 12.59375, -3.5 and 0.6875
  // make a row of 16.78125.
  m.row_height = m.ascent - descent + gap;
  if (axis_count_ == 0) {
    last_metrics_ = m;
    last_ppp_bits_ = ppp_bits;
    last_size_bits_ = size_bits;
  }
  return m;
}

// The hook is not told about variation coordinates, so it is asked for the default instance only.
std::optional<float> LoadedFace::hook_advance(uint32_t glyph, const ScaledMetrics& m) const {
  const AdvanceHook* hook = advance_hook();
  if (!hook || !m.coords.empty()) return std::nullopt;
  return (*hook)(source_->bytes, source_->face_index, glyph, m.pixel_size);
}

// One varied font is kept at a time. The returned pointer is borrowed and ends when other
// coordinates are asked for.
hb_font_t* LoadedFace::shaping_font(const ScaledMetrics& m) {
  if (m.coords.empty()) return hb_font_;
  if (!hb_var_font_ || hb_var_hash_ != m.coords_hash) {
    if (hb_var_font_) hb_font_destroy(hb_var_font_);
    // A font of its own rather than a sub-font: a sub-font asks its parent,
    // which has no coordinates, for advances.
    hb_var_font_ = hb_font_create(hb_font_get_face(hb_font_));
    std::vector<int> coords(m.coords.begin(), m.coords.end());
    hb_font_set_var_coords_normalized(hb_var_font_, coords.data(), unsigned(coords.size()));
    hb_var_hash_ = m.coords_hash;
  }
  return hb_var_font_;
}

void LoadedFace::shape(hb_buffer_t* buffer, const ScaledMetrics& m, std::string_view run, bool bot, bool eot,
                       std::vector<ShapedGlyph>& out, bool allow_fast, shaping::RunDirection direction) {
  // The fast path answers as HarfBuzz does for a run it guesses left to right.
  if (allow_fast && axis_count_ == 0 && direction != shaping::RunDirection::RightToLeft) {
    // Built once on hb_font_, which has no coordinates; this is why fonts with axes do not come
    // here.
    if (!latin1_shaper_) latin1_shaper_ = std::make_unique<Latin1Shaper>(hb_font_);
    // A false answer sends the run on to full shaping.
    if (latin1_shaper_->shape(run, out)) return;
  }
  shaping::shape_run(shaping_font(m), buffer, run, direction, bot, eot, out);
}

// Brings the FreeType face to the wanted size and coordinates, skipping what is already set.
// Values are recorded after success, so a failed change is tried again next time.
bool LoadedFace::configure(const ScaledMetrics& m, float pixel_size) {
  if (pixel_size != configured_size_) {
    // Sizes are in 1/64 units, so 12.34 becomes 790. At 72 dpi a point equals a pixel, which makes
    // this a size in pixels.
    FT_F26Dot6 size = FT_F26Dot6(std::lround(double(pixel_size) * 64));
    if (size < 1 || FT_Set_Char_Size(face_, 0, size, 72, 72) != 0) return false;
    configured_size_ = pixel_size;
  }
  if (axis_count_ > 0 && m.coords != configured_coords_) {
    std::vector<FT_Fixed> fixed;
    // A coordinate of 8192, one half, becomes 32768.
    for (int16_t c : m.coords) fixed.push_back(FT_Fixed(c) * 4);  // 2.14 to 16.16
    if (FT_Set_Var_Blend_Coordinates(face_, FT_UInt(fixed.size()), fixed.data()) != 0) return false;
    configured_coords_ = m.coords;
  }
  return true;
}

// Looks in two caches before drawing: a table per size, indexed directly by glyph and bin, then a
// map keyed by a hash of everything that affects the result. Pixels per point belongs to both keys
// because the result is measured in points.
AtlasGlyph LoadedFace::rasterize_slow(TextureAtlas& atlas, const ScaledMetrics& m, uint32_t glyph,
                                      uint32_t bin) {
  // Consecutive glyphs nearly always share a size: compare before hashing.
  const uint32_t ppp_bits = std::bit_cast<uint32_t>(m.pixels_per_point);
  const uint32_t scale_bits = std::bit_cast<uint32_t>(m.pixel_scale);
  if (!fast_table_ || ppp_bits != fast_ppp_bits_ || scale_bits != fast_scale_bits_ ||
      m.coords_hash != fast_coords_hash_) {
    uint64_t size_key = hash_combine(mix64(ppp_bits), scale_bits);
    size_key = hash_combine(size_key, m.coords_hash);
    // This pointer is kept between calls, so fast_tables_ must not move its values when it grows.
    fast_table_ = &fast_tables_[size_key];
    fast_ppp_bits_ = ppp_bits;
    fast_scale_bits_ = scale_bits;
    fast_coords_hash_ = m.coords_hash;
  }
  // Four bins per glyph, so bin must be 0 to 3: glyph 10 with bin 3 uses slot 43 and glyph 11 with
  // bin 0 slot 44.
  const size_t slot = size_t(glyph) * 4 + bin;
  if (slot < fast_table_->slots.size() && fast_table_->slots[slot] >= 0)
    return fast_results_[size_t(fast_table_->slots[slot])];

  uint64_t key = mix64(glyph);
  key = hash_combine(key, std::bit_cast<uint32_t>(m.pixels_per_point));
  key = hash_combine(key, std::bit_cast<uint32_t>(m.pixel_scale));
  key = hash_combine(key, bin);
  key = hash_combine(key, m.coords_hash);
  auto it = raster_cache_.find(key);
  AtlasGlyph result;
  if (it != raster_cache_.end()) {
    result = it->second;
  } else {
    // A glyph the full atlas refused is empty until the rebuild that its
    // overflow brings about before the next pass.
    result = draw(atlas, m, glyph, bin).value_or(AtlasGlyph{});
    raster_cache_.emplace(key, result);
  }
  // Limits how long a table can get; glyphs with higher ids are served from raster_cache_.
  if (glyph < (1u << 20)) {
    if (slot >= fast_table_->slots.size()) fast_table_->slots.resize(slot + 64, -1);
    // The index is taken before the push, so it names the entry about to be added; -1 marks unused
    // slots.
    fast_table_->slots[slot] = int32_t(fast_results_.size());
    fast_results_.push_back(result);
  }
  return result;
}

// The returned pointer stays good until another glyph, size or set of coordinates takes the same
// slot. Null means that there is nothing to draw or that loading failed.
const LoadedFace::HintedOutline* LoadedFace::hinted_outline(const ScaledMetrics& m, uint32_t glyph) {
  if (!outlines_) outlines_ = std::make_unique<OutlineCache>();
  // Glyphs 44 and 300 share slot 44 and replace each other.
  HintedOutline& o = outlines_->slots[glyph % outlines_->slots.size()];
  const uint32_t size_bits = std::bit_cast<uint32_t>(m.pixel_size);
  if (o.valid && o.glyph == glyph && o.size_bits == size_bits && o.coords_hash == m.coords_hash)
    return o.drawable ? &o : nullptr;
  // Cleared before the load, so a failure leaves the slot unused and the next call tries again.
  o.valid = false;
  if (!configure(m, m.pixel_size)) return nullptr;
  FT_Int32 flags = FT_LOAD_NO_BITMAP;
  if (!hinting_)
    flags |= FT_LOAD_NO_HINTING;
  else
    flags |= adjust().hinting_light ? FT_LOAD_TARGET_LIGHT : FT_LOAD_TARGET_NORMAL;
  if (FT_Load_Glyph(face_, glyph, flags) != 0) return nullptr;
  FT_GlyphSlot slot = face_->glyph;
  o.glyph = glyph;
  o.size_bits = size_bits;
  o.coords_hash = m.coords_hash;
  o.valid = true;
  o.drawable = slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0;
  if (!o.drawable) return nullptr;
  FT_Outline& src = slot->outline;
  o.points.assign(src.points, src.points + src.n_points);
  o.tags.assign(src.tags, src.tags + src.n_points);
  o.contours.assign(src.contours, src.contours + src.n_contours);
  o.flags = src.flags;
  o.box = outline_bounds(&src, 0, 1);
  return &o;
}

// An empty AtlasGlyph means that nothing is to be drawn; nullopt means that the atlas had no room.
std::optional<AtlasGlyph> LoadedFace::draw(TextureAtlas& atlas, const ScaledMetrics& m, uint32_t glyph,
                                           uint32_t bin) {
  const float p = m.pixels_per_point;
  // Bins are quarter pixels: bin 3 shifts the glyph by 0.75.
  const float bin_offset = float(bin) * 0.25f;
  const HintedOutline* hinted = hinted_outline(m, glyph);
  if (!hinted) return AtlasGlyph{};
  FT_Outline working = outlines_->working_outline(*hinted);
  FT_Outline* outline = &working;

  // Rounding is monotonic, so shifting the bounds equals bounding the shifted points.
  Rect box = hinted->box;
  box.min.x += bin_offset;
  box.max.x += bin_offset;
  int32_t left, top;
  uint16_t w = box_extent(box.min.x, box.max.x, left);
  uint16_t h = box_extent(box.min.y, box.max.y, top);
  if (w == 0 || h == 0) return AtlasGlyph{};
  atlas.note_glyph_request(w, h);

  const RasterHook* hook = raster_hook();
  // The request carries no variation coordinates, so varied fonts use the rasteriser below.
  if (m.coords.empty() && hook) {
    int32_t left2, top2;
    // The hook gets two more pixels on each side than the outline's bounds.
    uint16_t w2 = box_extent(box.min.x - 2, box.max.x + 2, left2);
    uint16_t h2 = box_extent(box.min.y - 2, box.max.y + 2, top2);
    size_t limit = atlas.glyph_side_limit();
    if (w2 <= limit && h2 <= limit) {
      GlyphRasterRequest request{
          source_->bytes, source_->face_index, glyph, m.pixel_size, bin_offset, left2, top2, w2, h2};
      std::optional<std::vector<uint8_t>> answer = (*hook)(request);
      // An answer of any other size is ignored and FreeType draws the glyph. Atlas space is
      // reserved after this test, so an ignored answer takes none.
      if (answer && answer->size() == size_t(w2) * h2) {
        auto pos = atlas.allocate(w2, h2);
        if (!pos) return std::nullopt;
        auto [ax, ay] = *pos;
        for (size_t j = 0; j < h2; ++j)
          for (size_t i = 0; i < w2; ++i) {
            uint8_t c = (*answer)[j * w2 + i];
            // Colours are premultiplied, so equal channels mean white at this coverage.
            atlas.image().at(ax + i, ay + j) = {c, c, c, c};
          }
        return AtlasGlyph{{float(left2) / p, float(top2) / p + m.y_offset},
                          {float(w2) / p, float(h2) / p},
                          {uint16_t(ax), uint16_t(ay)},
                          {uint16_t(ax + w2), uint16_t(ay + h2)}};
      }
    }
  }

  // A glyph too large for the atlas is rasterised smaller; its quad keeps
  // its size in points and the texture is stretched over it.
  float k = 1;
  size_t limit = atlas.glyph_side_limit();
  if (w > limit || h > limit) {
    // With a limit of 1024, a glyph of 2048 by 512 gets k = 0.5.
    k = float(limit) / float(std::max(w, h));
    FT_Matrix scale{FT_Fixed(k * 65536), 0, 0, FT_Fixed(k * 65536)};
    FT_Outline_Transform(outline, &scale);
    // The scaled points carry no sub-pixel shift yet, so it is passed in, scaled alike.
    box = outline_bounds(outline, bin_offset * k, 1);
    // Rounding outward can add a pixel beyond the limit, so the extents are capped again.
    w = std::min<uint16_t>(box_extent(box.min.x, box.max.x, left), uint16_t(limit));
    h = std::min<uint16_t>(box_extent(box.min.y, box.max.y, top), uint16_t(limit));
    if (w == 0 || h == 0) return AtlasGlyph{};
  }

  auto pos = atlas.allocate(w, h);
  if (!pos) return std::nullopt;
  std::vector<uint8_t>& coverage = coverage_;
  // FreeType draws onto what the buffer holds, so it must start at zero.
  coverage.assign(size_t(w) * h, 0);
  FT_Bitmap bitmap{};
  bitmap.rows = h;
  bitmap.width = w;
  // A positive pitch puts the top row first, the order in which rows are copied below.
  bitmap.pitch = w;
  bitmap.buffer = coverage.data();
  bitmap.num_grays = 256;
  bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
  // Moves the box's lower left corner to the origin, with y still pointing up. With left -1 and
  // offset 0.25 the x shift is 80 units; with top -10 and height 12 the y shift is 2 pixels, or
  // 128 units.
  FT_Outline_Translate(outline, FT_Pos(std::lround((double(bin_offset) * k - left) * 64)),
                       FT_Pos((int64_t(h) + top) * 64));
  if (FT_Outline_Get_Bitmap(library_->get(), outline, &bitmap) != 0) return AtlasGlyph{};

  auto [ax, ay] = *pos;
  const TextRenderOptions& o = atlas.options();
  // In these modes coverage is stored as it is, so the row is copied without a call per pixel.
  bool copy = o.coverage == CoverageMode::Linear || (o.coverage == CoverageMode::Power && o.power == 1.0f);
  for (size_t j = 0; j < h; ++j) {
    const uint8_t* from = coverage.data() + j * w;
    if (copy) {
      PaintColor* to = &atlas.image().at(ax, ay + j);
      for (size_t i = 0; i < w; ++i) to[i] = {from[i], from[i], from[i], from[i]};
    } else {
      for (size_t i = 0; i < w; ++i) atlas.set_coverage(ax + i, ay + j, float(from[i]) / 255);
    }
  }
  // Dividing by k undoes the shrinking: 1024 texels at k = 0.5 and 2 pixels per point still cover
  // 1024 points.
  float pk = p * k;
  return AtlasGlyph{{float(left) / pk, float(top) / pk + m.y_offset},
                    {float(w) / pk, float(h) / pk},
                    {uint16_t(ax), uint16_t(ay)},
                    {uint16_t(ax + w), uint16_t(ay + h)}};
}

}  // namespace painter
