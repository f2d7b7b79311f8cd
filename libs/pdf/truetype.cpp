/*
 * Turns raw font bytes into checked metrics and a character map, cuts subsets of the glyphs in
 * use, and writes the map from glyphs back to text. read_truetype parses the tables itself with
 * bounds checks, and asks FreeType only for the character map, the name and the CIDs. The
 * resulting font owns its bytes, and subset_truetype hands those same bytes to HarfBuzz. FreeType
 * work shares one library object, so each use of it runs under one mutex. Glyph ids are the common
 * key: the advances, the subset and the ToUnicode map all refer to them.
 */
#include "pdf/truetype.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CID_H
#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "pdf/pdf_values.h"

namespace pdf {
namespace {

uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
// The cast reads the 16 bits as two's complement, so FF FE gives -2.
int16_t be16s(const uint8_t* p) { return int16_t(be16(p)); }
uint32_t be32(const uint8_t* p) {
  // Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would not
  // fit a signed int.
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// FreeType's library object is not safe for concurrent face creation.
std::mutex& freetype_mutex() {
  static std::mutex m;
  return m;
}
FT_Library freetype_library() {
  // Created on the first call and kept for the life of the process. A failed start is remembered
  // as null, so callers check for it, and they hold the mutex while they use the library.
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

// Whether every glyph of a CFF face is named by the CID equal to its id:
// the content then names glyphs as readers of an embedded CFF font look
// them up, by CID.
bool cids_are_glyph_ids(FT_Face face) {
  FT_Bool cid_keyed = 0;
  if (FT_Get_CID_Is_Internally_CID_Keyed(face, &cid_keyed) != 0 || !cid_keyed) return false;
  for (FT_Long g = 0; g < face->num_glyphs; ++g) {
    FT_UInt cid = 0;
    // One glyph with another CID, or with none, is enough to refuse the face.
    if (FT_Get_CID_From_Glyph_Index(face, FT_UInt(g), &cid) != 0 || cid != FT_UInt(g)) return false;
  }
  return true;
}

struct CharMapAndName {
  std::vector<std::pair<char32_t, uint32_t>> pairs;
  std::string postscript_name;
  bool cid_glyph_ids = false;
};

std::optional<CharMapAndName> freetype_char_map(const std::vector<uint8_t>& bytes, uint32_t index, bool cff) {
  // Held until the function returns, so it covers closing the face as well as opening it.
  std::lock_guard lock(freetype_mutex());
  FT_Library lib = freetype_library();
  if (!lib) return std::nullopt;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(lib, bytes.data(), FT_Long(bytes.size()), FT_Long(index), &face) != 0)
    return std::nullopt;
  CharMapAndName out;
  if (cff) out.cid_glyph_ids = cids_are_glyph_ids(face);
  // A face without a Unicode character map is not an error here: the pairs stay empty, and
  // read_truetype then refuses the font because it maps nothing.
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
    FT_UInt g = 0;
    // FreeType reports glyph 0 when the characters run out, which ends the walk.
    for (FT_ULong c = FT_Get_First_Char(face, &g); g != 0; c = FT_Get_Next_Char(face, c, &g))
      out.pairs.emplace_back(char32_t(c), g);
  }
  if (const char* ps = FT_Get_Postscript_Name(face)) out.postscript_name = ps;
  FT_Done_Face(face);
  return out;
}

// The product is formed in 64 bits and the division drops the fraction toward zero: with 2048
// units per em, 1854 becomes 905 and -434 becomes -211.
int32_t to_thousandths(int32_t v, uint32_t units_per_em) { return int32_t(int64_t(v) * 1000 / units_per_em); }

}  // namespace

std::optional<TrueTypeFont> read_truetype(std::vector<uint8_t> bytes, uint32_t font_index) {
  const size_t size = bytes.size();
  if (size < 4) return std::nullopt;
  const uint8_t* d = bytes.data();
  size_t dir = 0;
  // A collection holds its member count at byte 8 and one four-byte directory offset per member
  // from byte 12, so member 2 is found at byte 20. A single font keeps the directory at 0.
  if (d[0] == 't' && d[1] == 't' && d[2] == 'c' && d[3] == 'f') {
    if (size < 12 || font_index >= be32(d + 8)) return std::nullopt;
    uint64_t at = 12 + 4ull * font_index;
    if (at + 4 > size) return std::nullopt;
    dir = be32(d + at);
    if (dir >= size) return std::nullopt;
  }
  if (dir + 6 > size) return std::nullopt;
  TrueTypeFont font;
  const uint32_t count = std::min<uint32_t>(be16(d + dir + 4), 256);
  for (uint32_t i = 0; i < count; ++i) {
    // Computed in 64 bits, as is the end of each table below, so that large offsets in a damaged
    // file cannot wrap round and pass the size check.
    uint64_t rec = dir + 12 + 16ull * i;
    if (rec + 16 > size) return std::nullopt;
    uint32_t offset = be32(d + rec + 8), length = be32(d + rec + 12);
    // A table that runs past the end is left out rather than failing the whole font; the checks
    // after the loop decide whether it was needed. Of two records with the same tag, the later one
    // wins.
    if (uint64_t(offset) + length > size) continue;
    font.tables[be32(d + rec)] = {offset, length};
  }
  for (uint32_t tag : {table_tag("head"), table_tag("hhea"), table_tag("maxp"), table_tag("hmtx")})
    if (!font.tables.count(tag)) return std::nullopt;
  // A font with both kinds of outline counts as TrueType.
  font.cff = !font.tables.count(table_tag("glyf")) && font.tables.count(table_tag("CFF "));
  if (!font.cff && (!font.tables.count(table_tag("loca")) || !font.tables.count(table_tag("glyf"))))
    return std::nullopt;
  font.face_index = font_index;
  auto table = [&](uint32_t tag) { return font.tables.at(tag); };

  TableEntry head = table(table_tag("head"));
  if (head.length < 52) return std::nullopt;
  const uint8_t* h = d + head.offset;
  const uint32_t upem = be16(h + 18);
  // The lower bound also rules out a division by zero in the scaling below.
  if (upem < 16 || upem > 16384) return std::nullopt;
  font.long_loca = be16(h + 50) == 1;

  TableEntry maxp = table(table_tag("maxp"));
  if (maxp.length < 6 || be16(d + maxp.offset + 4) < 1) return std::nullopt;
  font.num_glyphs = be16(d + maxp.offset + 4);

  TableEntry hhea = table(table_tag("hhea"));
  if (hhea.length < 36) return std::nullopt;
  const uint8_t* hh = d + hhea.offset;
  // The clamp needs at least one glyph, which the maxp check above ensures.
  uint32_t long_metrics = std::clamp<uint32_t>(be16(hh + 34), 1, font.num_glyphs);

  TableEntry hmtx = table(table_tag("hmtx"));
  font.advances.resize(font.num_glyphs);
  uint32_t raw = 0;
  for (uint32_t g = 0; g < font.num_glyphs; ++g) {
    // Glyphs past the long metrics, or past the end of a short table, repeat the last advance
    // read. An advance of 1479 at 2048 units per em becomes 722.
    if (g < long_metrics && 4ull * g + 2 <= hmtx.length) raw = be16(d + hmtx.offset + 4 * g);
    font.advances[g] = uint16_t(std::min<uint32_t>(raw * 1000 / upem, 65535));
  }

  auto map = freetype_char_map(bytes, font_index, font.cff);
  // Page content names glyphs by id while readers look up a CFF glyph by CID, so a CFF font is
  // refused unless the two agree.
  if (!map || (font.cff && !map->cid_glyph_ids)) return std::nullopt;
  font.bmp_glyphs.assign(0x10000, 0);
  std::vector<bool> seen_bmp(0x10000, false);
  size_t used = 0;
  for (auto [c, g] : map->pairs) {
    // Surrogates are not characters, and a glyph id outside the font would index past the
    // advances.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || g > 65535 || g >= font.num_glyphs) continue;
    if (c < 0x10000) {
      // The first mapping of a character wins here and in the hashed map, and repeats are not
      // counted as used.
      if (seen_bmp[c]) continue;
      seen_bmp[c] = true;
      font.bmp_glyphs[c] = uint16_t(g);
    } else if (!font.astral_glyphs.emplace(c, uint16_t(g)).second) {
      continue;
    }
    ++used;
  }
  if (used == 0) return std::nullopt;

  // Letters, digits and hyphens need no escaping in a PDF name. The rest are dropped, the name
  // stops at 56 characters, and an empty result gets a fixed name.
  for (char ch : map->postscript_name)
    if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-')
      if (font.postscript_name.size() < 56) font.postscript_name += ch;
  if (font.postscript_name.empty()) font.postscript_name = "Embedded";

  for (int i = 0; i < 4; ++i) font.bbox[i] = to_thousandths(be16s(h + 36 + 2 * i), upem);
  font.ascent = to_thousandths(be16s(hh + 4), upem);
  font.descent = to_thousandths(be16s(hh + 6), upem);
  font.line_gap = std::max(to_thousandths(be16s(hh + 8), upem), 0);
  font.cap_height = font.ascent;
  if (auto os2 = font.tables.find(table_tag("OS/2")); os2 != font.tables.end()) {
    const uint8_t* o = d + os2->second.offset;
    // The cap height exists only from version 2 of this table and ends at byte 90; otherwise the
    // ascent stands in for it.
    if (os2->second.length >= 90 && be16(o) >= 2) font.cap_height = to_thousandths(be16s(o + 88), upem);
  }
  if (auto post = font.tables.find(table_tag("post")); post != font.tables.end()) {
    const uint8_t* p = d + post->second.offset;
    if (post->second.length >= 8) {
      // The angle is signed 16.16 fixed point: FFF40000 is -786432, which divided by 65536 gives
      // -12 degrees.
      float angle = float(double(int32_t(be32(p + 4))) / 65536.0);
      font.italic_angle = std::isfinite(angle) ? angle : 0;
    }
    if (post->second.length >= 16) font.fixed_pitch = be32(p + 12) != 0;
  }
  font.data = std::move(bytes);
  return font;
}

uint16_t astral_glyph_for_char(const TrueTypeFont& font, char32_t c) {
  auto it = font.astral_glyphs.find(c);
  return it == font.astral_glyphs.end() ? 0 : it->second;
}

uint16_t glyph_advance_for_char(const TrueTypeFont& font, char32_t c) {
  uint16_t g = glyph_for_char(font, c);
  // The bounds check gives 0 for a font whose advances were never filled.
  return g < font.advances.size() ? font.advances[g] : 0;
}

namespace {

// Whether every one of `cids` names a glyph of the CFF face.
bool has_cids(FT_Face face, std::span<const uint16_t> cids) {
  FT_Bool cid_keyed = 0;
  if (FT_Get_CID_Is_Internally_CID_Keyed(face, &cid_keyed) != 0 || !cid_keyed) return false;
  std::vector<bool> present(65536, false);
  for (FT_Long g = 0; g < face->num_glyphs; ++g) {
    FT_UInt cid = 0;
    if (FT_Get_CID_From_Glyph_Index(face, FT_UInt(g), &cid) == 0 && cid < present.size()) present[cid] = true;
  }
  return std::all_of(cids.begin(), cids.end(), [&](uint16_t c) { return present[c]; });
}

// The bare CFF table of a subset, when it still names the glyphs by their
// original CIDs (which are the original glyph ids).
std::optional<std::vector<uint8_t>> cff_table_of(hb_face_t* subset, std::span<const uint16_t> glyphs) {
  hb_blob_t* table = hb_face_reference_table(subset, HB_TAG('C', 'F', 'F', ' '));
  unsigned len = 0;
  const char* data = hb_blob_get_data(table, &len);
  std::optional<std::vector<uint8_t>> bytes;
  if (data && len >= 4)
    bytes.emplace(reinterpret_cast<const uint8_t*>(data), reinterpret_cast<const uint8_t*>(data) + len);
  // The bytes were copied out above, since the blob's memory may go with this release.
  hb_blob_destroy(table);
  if (!bytes) return std::nullopt;
  std::lock_guard lock(freetype_mutex());
  FT_Library lib = freetype_library();
  FT_Face face = nullptr;
  if (!lib || FT_New_Memory_Face(lib, bytes->data(), FT_Long(bytes->size()), 0, &face) != 0)
    return std::nullopt;
  const bool same_ids = has_cids(face, glyphs);
  FT_Done_Face(face);
  if (!same_ids) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<std::vector<uint8_t>> subset_truetype(const TrueTypeFont& font,
                                                    std::span<const uint16_t> glyphs) {
  if (font.cff ? !font.tables.count(table_tag("CFF "))
               : !font.tables.count(table_tag("loca")) || !font.tables.count(table_tag("glyf")))
    return std::nullopt;
  auto head = font.tables.find(table_tag("head"));
  if (head == font.tables.end() || head->second.length < 54) return std::nullopt;

  // The blob borrows the font's bytes without copying, so they must stay put until the faces built
  // on them are released, which happens before this function returns.
  hb_blob_t* blob =
      hb_blob_create_or_fail(reinterpret_cast<const char*>(font.data.data()), unsigned(font.data.size()),
                             HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  if (!blob) return std::nullopt;
  hb_face_t* face = hb_face_create(blob, font.face_index);
  // The face holds its own reference to the blob, so this one can be dropped at once.
  hb_blob_destroy(blob);
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  if (!input) {
    hb_face_destroy(face);
    return std::nullopt;
  }
  hb_set_t* gids = hb_subset_input_glyph_set(input);
  // Glyph 0 is kept whatever the caller asks for, and ids outside the font are skipped silently.
  // HarfBuzz adds the parts of composites itself, so they need not be listed.
  hb_set_add(gids, 0);
  std::vector<uint16_t> kept{0};
  for (uint16_t g : glyphs)
    if (g < font.num_glyphs) hb_set_add(gids, g), kept.push_back(g);
  // Only the tables a PDF reader draws from: outlines, metrics and hinting.
  static constexpr uint32_t kKept[] = {
      table_tag("glyf"), table_tag("head"), table_tag("loca"), table_tag("cvt "), table_tag("fpgm"),
      table_tag("hhea"), table_tag("hmtx"), table_tag("maxp"), table_tag("prep"), table_tag("CFF ")};
  hb_set_t* drop = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (auto& [tag, entry] : font.tables)
    if (std::find(std::begin(kKept), std::end(kKept), tag) == std::end(kKept)) hb_set_add(drop, tag);
  // TrueType glyphs keep their ids, which the content names. A CID-keyed CFF
  // font is found by CID, which a subset keeps in its charset: its glyphs
  // are packed, and the subset is a fraction of the size.
  hb_subset_input_set_flags(input, font.cff ? HB_SUBSET_FLAGS_NOTDEF_OUTLINE
                                            : HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NOTDEF_OUTLINE);
  hb_face_t* sub = hb_subset_or_fail(face, input);
  hb_subset_input_destroy(input);
  hb_face_destroy(face);
  if (!sub) return std::nullopt;
  std::optional<std::vector<uint8_t>> bytes;
  if (font.cff) {
    // Only the CFF path checks the kept ids afterwards, because packing moves the glyphs and the
    // CIDs must still find them.
    bytes = cff_table_of(sub, kept);
  } else {
    hb_blob_t* out = hb_face_reference_blob(sub);
    unsigned len = 0;
    const char* data = hb_blob_get_data(out, &len);
    if (data && len >= 12)
      bytes.emplace(reinterpret_cast<const uint8_t*>(data), reinterpret_cast<const uint8_t*>(data) + len);
    hb_blob_destroy(out);
  }
  hb_face_destroy(sub);
  return bytes;
}

std::string tounicode_cmap(const GlyphChars& glyph_chars) {
  std::string out =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo << /Registry (Adobe) "
      "/Ordering (UCS) /Supplement 0 >> def\n/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 "
      "begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  out.reserve(out.size() + glyph_chars.size() * 16 + 128);
  auto it = glyph_chars.begin();
  size_t left = glyph_chars.size();
  while (left > 0) {
    // A CMap allows at most 100 entries in one block. The iterator carries on across blocks, so
    // 250 glyphs give 100, 100 and 50 in rising id order.
    size_t block = std::min<size_t>(left, 100);
    out += std::to_string(block) + " beginbfchar\n";
    for (size_t i = 0; i < block; ++i, ++it) {
      char buf[16];
      // Four hex digits and the brackets take 8 characters, well within the buffer, because the
      // key is 16 bits wide.
      std::snprintf(buf, sizeof buf, "<%04X> <", unsigned(it->first));
      out += buf;
      // A glyph with no characters is treated like glyph 0, so no entry has an empty target.
      if (it->first == 0 || it->second.empty()) {
        append_utf16_hex(out, U'\uFFFD');
      } else {
        for (char32_t c : it->second) append_utf16_hex(out, c);
      }
      out += ">\n";
    }
    out += "endbfchar\n";
    left -= block;
  }
  out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend";
  return out;
}

}  // namespace pdf
