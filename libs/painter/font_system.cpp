/*
 * Owns the loaded faces, the glyph atlas and the per-family caches, and resolves characters to
 * faces and glyphs. Building creates a fresh atlas and loads each font of the setup under a new
 * id; families are resolved on first request. A character goes through its family's faces, then
 * the setup's fallback hook, then the replacement face, and the answer is cached. A rebuild
 * discards faces and caches together, so ids and family references obtained earlier must not be
 * used after it.
 */
#include "painter/font_system.h"

#include <hb.h>

#include <atomic>

#include <fmt/format.h>

#include "painter/check.h"
#include "painter/log.h"

namespace painter {
namespace {

// Mixes a process-wide counter into a scattered 64-bit id. Zero is never returned, because the
// ASCII cache of a family uses 0 for "not looked up yet".
FaceId next_face_id() {
  static std::atomic<uint64_t> counter{0};
  uint64_t z = counter.fetch_add(1) + 1;
  z += 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  z ^= z >> 31;
  return z == 0 ? 1 : z;
}

constexpr std::string_view kFontsTarget = "lumelle::text::fonts";

}  // namespace

FontSystem::FontSystem(const TextRenderOptions& options, FontSetup setup)
    : setup_(std::move(setup)), options_(options) {
  build(0);
}

FontSystem::~FontSystem() { clear(); }

void FontSystem::clear() {
  families_.clear();
  faces_.clear();
  face_by_name_.clear();
  unreadable_.clear();
  if (shaping_buffer_) hb_buffer_destroy(shaping_buffer_);
  shaping_buffer_ = nullptr;
}

void FontSystem::build(size_t glyph_side_limit) {
  ++atlas_builds_;
  // The side is capped by the texture limit, by 16384 and by the configured cap, which counts as
  // at least 1024. With a limit of 4096 and a cap of 512 the atlas is 1024 wide; with both at 4096
  // it is 4096.
  size_t side =
      std::min<size_t>({options_.max_texture_side, 16384, std::max<size_t>(options_.atlas_side_cap, 1024)});
  atlas_ = std::make_unique<TextureAtlas>(std::array<size_t, 2>{std::max<size_t>(side, 1024), 32}, options_);
  // Zero leaves the new atlas at its own limit; a limit carried over from the previous atlas is
  // clamped to the full one.
  if (glyph_side_limit != 0)
    atlas_->set_glyph_side_limit(std::min(glyph_side_limit, atlas_->full_glyph_side_limit()));
  library_ = std::make_shared<FreeTypeLibrary>();
  for (const auto& [name, source] : setup_.fonts) {
    auto face = LoadedFace::create(library_, name, source, options_);
    if (!face) {
      // The font's name then behaves as missing from every family.
      log_warning(kFontsTarget,
                  fmt::format("Error parsing \"{}\" TTF/OTF font file: {}", name, face.error()));
      unreadable_.insert(name);
      continue;
    }
    FaceId id = next_face_id();
    faces_.emplace(id, std::move(*face));
    face_by_name_[name] = id;
  }
}

// True when large glyphs were stored reduced in this pass although the atlas did not overflow,
// which is when the sizes now shown can justify raising the limit.
bool FontSystem::wants_shown_glyphs() const {
  const TextureAtlas& a = *atlas_;
  return !a.overflowed() && a.glyph_side_limit() < a.full_glyph_side_limit() && a.pass_reduced_a_glyph();
}

// Either starts a new pass on the current atlas and returns false, or replaces atlas and faces and
// returns true. The power is compared only in Power mode, and the negated equality makes a NaN
// power count as a change.
bool FontSystem::rebuild_if_needed(const TextRenderOptions& o, std::span<const std::array<size_t, 2>> shown) {
  const TextRenderOptions& s = options_;
  const bool options_changed = o.hinting != s.hinting || o.subpixel_positioning != s.subpixel_positioning ||
                               o.max_texture_side != s.max_texture_side || o.coverage != s.coverage ||
                               o.atlas_side_cap != s.atlas_side_cap ||
                               (o.coverage == CoverageMode::Power && !(o.power == s.power));
  TextureAtlas& a = *atlas_;
  bool rebuild = options_changed || a.overflowed() || a.fill_ratio() > 0.8f;
  size_t limit = a.glyph_side_limit();
  if (a.overflowed()) {
    // A pass asked for more than fits: the next stores large glyphs smaller,
    // as far as what this atlas was asked for needs, and at least halved.
    limit = std::max(std::min(a.side_limit_fitting(a.glyph_requests()), limit / 2),
                     TextureAtlas::kSmallestGlyphSideLimit);
  } else if (wants_shown_glyphs()) {
    // Fewer or smaller glyphs are shown now than when the limit was set.
    if (size_t fitting = a.side_limit_fitting(shown); fitting > limit) {
      rebuild = true;
      limit = fitting;
    }
  }
  if (!rebuild) {
    a.begin_pass();
    return false;
  }
  // The new limit is already computed here, since building replaces the atlas it was read from.
  // Changed options start again from the full limit.
  clear();
  options_ = o;
  build(options_changed ? 0 : limit);
  return true;
}

// Resolves a family once and keeps it until the next clear. A listed font that failed to parse is
// skipped, while a name that was never loaded or recorded as unreadable fails the check.
FamilyFonts& FontSystem::family(const FontFamily& family) {
  auto it = families_.find(family);
  if (it != families_.end()) return it->second;
  auto names = setup_.families.find(family);
  PAINTER_CHECK(names != setup_.families.end(), "FontFamily::{} is not bound to any fonts",
                family.debug_text());
  FamilyFonts fonts;
  for (const std::string& name : names->second) {
    auto id = face_by_name_.find(name);
    if (id == face_by_name_.end()) {
      PAINTER_CHECK(unreadable_.count(name) != 0, "No font data found for \"{}\"", name);
      continue;
    }
    fonts.fallback.push_back(id->second);
  }
  if (!fonts.fallback.empty()) {
    // Only the family's own faces are searched for a replacement; the fallback hook is not asked.
    if (auto f = find_face_for_char(fonts.fallback, 0x25FB)) {
      fonts.replacement_face = *f;
      fonts.replacement_char = 0x25FB;
    } else if (auto q = find_face_for_char(fonts.fallback, U'?')) {
      fonts.replacement_face = *q;
      fonts.replacement_char = U'?';
    } else {
      log_warning(kFontsTarget,
                  "Failed to find replacement characters '\u25FB' or '?'. Will use empty glyph.");
    }
  }
  return families_.emplace(family, std::move(fonts)).first->second;
}

std::optional<FaceId> FontSystem::find_face_for_char(std::span<const FaceId> fallback, char32_t c) {
  for (FaceId id : fallback) {
    LoadedFace* f = face(id);
    PAINTER_CHECK(f != nullptr, "Nonexistent font ID");
    if (f->lookup(c).can_draw()) return id;
  }
  return std::nullopt;
}

// Replacement answers are cached like real ones, so the fallback hook is asked at most once per
// character and family between rebuilds. ASCII hits skip the hash lookup.
FaceId FontSystem::face_for_char(FamilyFonts& family, char32_t c) {
  if (c < 128 && family.ascii_faces[c] != 0) return family.ascii_faces[c];
  auto it = family.char_cache.find(c);
  if (it != family.char_cache.end()) return it->second;
  std::optional<FaceId> found = find_face_for_char(family.fallback, c);
  if (!found) found = fallback_face(c);
  FaceId id = found.value_or(family.replacement_face);
  family.char_cache.emplace(c, id);
  if (c < 128) family.ascii_faces[c] = id;
  return id;
}

std::optional<FaceId> FontSystem::fallback_face(char32_t c) {
  if (!setup_.char_fallback) return std::nullopt;
  std::string name;
  std::shared_ptr<const FontSource> source = setup_.char_fallback(c, name);
  if (!source || name.empty()) return std::nullopt;
  // A known name reuses the loaded face and ignores the source just returned, so one name must
  // always stand for one face.
  if (auto known = face_by_name_.find(name); known != face_by_name_.end()) {
    LoadedFace* f = face(known->second);
    if (f && f->lookup(c).can_draw()) return known->second;
    return std::nullopt;
  }
  if (unreadable_.count(name)) return std::nullopt;
  auto created = LoadedFace::create(library_, name, source, options_);
  if (!created) {
    log_warning(kFontsTarget,
                fmt::format("Error parsing \"{}\" TTF/OTF font file: {}", name, created.error()));
    unreadable_.insert(name);
    return std::nullopt;
  }
  const FaceId id = next_face_id();
  // The pointer is taken before ownership moves into the map; the face itself does not move, so it
  // stays usable below.
  LoadedFace* f = created->get();
  faces_.emplace(id, std::move(*created));
  face_by_name_[name] = id;
  // The face stays registered even if it cannot draw this character, so a later character answered
  // with the same name does not parse the font again.
  if (!f->lookup(c).can_draw()) return std::nullopt;
  return id;
}

LoadedFace* FontSystem::face(FaceId id) {
  auto it = faces_.find(id);
  return it == faces_.end() ? nullptr : it->second.get();
}

ResolvedGlyph FontSystem::family_glyph(FamilyFonts& family, char32_t c, const ScaledMetrics& m) {
  FaceId id = face_for_char(family, c);
  LoadedFace* f = face(id);
  if (!f) return {id, false, 0, 0};
  GlyphLookup g = f->lookup(c);
  if (g.kind == GlyphLookup::Kind::Missing) {
    // Missing here means the face was chosen as the replacement, so its replacement character is
    // looked up instead. Reassigning the character also makes the advance below that of the glyph
    // actually drawn.
    c = family.replacement_char;
    g = f->lookup(c);
  }
  if (g.kind != GlyphLookup::Kind::Found) return {id, false, 0, 0};
  return {id, true, g.glyph, f->char_advance(c, m)};
}

// The first face of the list sets the metrics for the whole family; a family without faces gets
// all zeros.
ScaledMetrics FontSystem::scaled_metrics(FamilyFonts& family, float ppp, float font_size,
                                         std::span<const VariationCoord> variations) {
  if (family.fallback.empty()) return {};
  LoadedFace* f = face(family.fallback.front());
  if (!f) return {};
  return f->scaled_metrics(ppp, font_size, variations);
}

// Hands ownership to the caller and leaves the slot empty, so a nested take gets a buffer of its
// own.
hb_buffer_t* FontSystem::take_shaping_buffer() {
  hb_buffer_t* b = shaping_buffer_ ? shaping_buffer_ : hb_buffer_create();
  shaping_buffer_ = nullptr;
  return b;
}

void FontSystem::put_back_shaping_buffer(hb_buffer_t* buffer) {
  // If two buffers were taken, the second one returned replaces the first, which is destroyed here
  // rather than leaked.
  if (shaping_buffer_) hb_buffer_destroy(shaping_buffer_);
  shaping_buffer_ = buffer;
}

}  // namespace painter
