#pragma once

// The painter's font store: every face of a setup loaded once, families
// resolved into fallback lists on first use, and the glyph atlas.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <unordered_map>
#include <vector>

#include "painter/font_face.h"
#include "painter/font_setup.h"
#include "painter/texture_atlas.h"

typedef struct hb_buffer_t hb_buffer_t;

namespace painter {

using FaceId = uint64_t;

struct FamilyFonts {
  std::vector<FaceId> fallback;
  std::unordered_map<char32_t, FaceId> char_cache;
  // ASCII answers without a hash probe; 0 is not yet resolved (ids are never 0).
  std::array<FaceId, 128> ascii_faces{};
  FaceId replacement_face = 0;
  char32_t replacement_char = 0x25FB;
};

struct ResolvedGlyph {
  FaceId face = 0;
  bool has_glyph = false;
  uint32_t glyph = 0;
  float advance = 0;  // font units
};

class FontSystem {
 public:
  FontSystem(const TextRenderOptions& options, FontSetup setup);
  ~FontSystem();
  FontSystem(const FontSystem&) = delete;
  FontSystem& operator=(const FontSystem&) = delete;

  // Rebuilds from the same setup when the options changed or the atlas is
  // full or overflowed, and, when it stores large glyphs reduced and the
  // last pass drew one so, once the glyphs `shown` (their sizes in pixels,
  // before any reduction) would fit larger; true when it did. Called once
  // before each pass.
  bool rebuild_if_needed(const TextRenderOptions& options, std::span<const std::array<size_t, 2>> shown = {});
  // Whether the next rebuild_if_needed reads `shown`.
  bool wants_shown_glyphs() const;
  // Whether the current atlas refused a glyph: a pass laid out since drew
  // it empty, and the next pass gets an atlas it fits.
  bool refused_glyphs() const { return atlas_->overflowed(); }

  FamilyFonts& family(const FontFamily& family);
  FaceId face_for_char(FamilyFonts& family, char32_t c);
  std::optional<FaceId> find_face_for_char(std::span<const FaceId> fallback, char32_t c);
  ResolvedGlyph family_glyph(FamilyFonts& family, char32_t c, const ScaledMetrics& m);
  ScaledMetrics scaled_metrics(FamilyFonts& family, float ppp, float font_size,
                               std::span<const VariationCoord> variations);
  LoadedFace* face(FaceId id);
  bool has_faces() const { return !faces_.empty(); }

  TextureAtlas& atlas() { return *atlas_; }
  // Counts the atlas builds: meshes tessellated against one build hold
  // texture coordinates that are void after the next.
  uint64_t atlas_builds() const { return atlas_builds_; }
  std::optional<ImageUpdate> take_atlas_update() { return atlas_->take_update(); }
  const TextRenderOptions& options() const { return options_; }
  const FontSetup& setup() const { return setup_; }

  hb_buffer_t* take_shaping_buffer();
  void put_back_shaping_buffer(hb_buffer_t* buffer);

 private:
  // 0 for the full glyph side limit.
  void build(size_t glyph_side_limit);
  // A face the setup's char_fallback finds for a character, loaded on first use.
  std::optional<FaceId> fallback_face(char32_t c);
  void clear();

  FontSetup setup_;
  TextRenderOptions options_;
  std::shared_ptr<FreeTypeLibrary> library_;
  std::unique_ptr<TextureAtlas> atlas_;
  uint64_t atlas_builds_ = 0;
  std::unordered_map<FaceId, std::unique_ptr<LoadedFace>> faces_;
  std::map<std::string, FaceId, std::less<>> face_by_name_;
  std::set<std::string, std::less<>> unreadable_;
  std::map<FontFamily, FamilyFonts> families_;
  hb_buffer_t* shaping_buffer_ = nullptr;
};

}  // namespace painter
