// Reading TrueType fonts, cutting subsets that keep glyph ids, and the
// ToUnicode map, on the Liberation and DejaVu fonts when they are installed.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <fstream>
#include <random>

#include "pdf/truetype.h"

namespace {

// Binary mode keeps the bytes untranslated, and the two stream iterators copy the file to its end.
// A file that cannot be opened gives an empty vector, which read_truetype rejects as shorter than
// four bytes.
std::vector<uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Empty both when the path is absent and when read_truetype refuses the file, so the tests skip in
// either case.
std::optional<pdf::TrueTypeFont> system_font(const char* path) {
  if (!std::filesystem::exists(path)) return std::nullopt;
  return pdf::read_truetype(read_bytes(path), 0);
}

constexpr const char* kSans = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Points of each glyph's outline in a font file, read back with FreeType.
struct OutlineReader {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  // FreeType reads a memory face from the caller's buffer without copying it, so the vector must
  // outlive the reader. A refused font leaves the face null, which a test has to check before
  // asking for points.
  explicit OutlineReader(const std::vector<uint8_t>& bytes) {
    FT_Init_FreeType(&lib);
    if (FT_New_Memory_Face(lib, bytes.data(), FT_Long(bytes.size()), 0, &face) != 0) face = nullptr;
  }
  ~OutlineReader() {
    // The face belongs to the library, so it has to go first.
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(lib);
  }
  // Unscaled loading needs no pixel size to be set first. A glyph that fails to load gives -1,
  // which keeps it apart from an empty outline with 0 points.
  int points(uint16_t glyph) {
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return -1;
    return face->glyph->outline.n_points;
  }
};

TEST(TrueType, ReadsMetricsAndCharacterMap) {
  auto font = system_font(kSans);
  if (!font) GTEST_SKIP() << "Liberation Sans is not installed";
  EXPECT_EQ(font->postscript_name, "LiberationSans");
  EXPECT_EQ(pdf::glyph_advance_for_char(*font, U'H'), 722);
  EXPECT_EQ(pdf::glyph_advance_for_char(*font, U'l'), 222);
  EXPECT_EQ(pdf::glyph_for_char(*font, U'\t'), pdf::glyph_for_char(*font, U' '));
  // This character lies above U+FFFF, so the lookup goes through the hashed map and a miss there
  // comes back as glyph 0.
  EXPECT_EQ(pdf::glyph_for_char(*font, U'\U0001F600'), 0);
  EXPECT_GT(font->ascent, 800);
  EXPECT_LT(font->descent, 0);
  EXPECT_GT(font->cap_height, 600);
  EXPECT_FALSE(font->fixed_pitch);
  EXPECT_EQ(font->italic_angle, 0);
  EXPECT_EQ(font->advances.size(), font->num_glyphs);
}

TEST(TrueType, SubsetKeepsGlyphIdsAndOnlyDrawingTables) {
  auto font = system_font(kSans);
  if (!font) GTEST_SKIP() << "Liberation Sans is not installed";
  const uint16_t a = pdf::glyph_for_char(*font, U'A'), z = pdf::glyph_for_char(*font, U'z');
  const uint16_t b = pdf::glyph_for_char(*font, U'B');
  const uint16_t used[] = {a, z};
  auto subset = pdf::subset_truetype(*font, used);
  ASSERT_TRUE(subset);
  EXPECT_LT(subset->size(), font->data.size() / 4);
  OutlineReader reader(*subset);
  ASSERT_TRUE(reader.face);
  // Kept ids mean the glyph count must still reach past the highest requested id, although the
  // glyphs between are emptied.
  EXPECT_GT(reader.face->num_glyphs, std::max(a, z));
  EXPECT_GT(reader.points(a), 0);
  EXPECT_GT(reader.points(z), 0);
  EXPECT_GT(reader.points(0), 0);  // the missing-glyph box stays drawable
  // B was not asked for: its slot still loads, so the result is 0 and not -1, but its outline is
  // gone.
  EXPECT_EQ(reader.points(b), 0);
  // Only outlines, metrics and hinting tables.
  const uint8_t* d = subset->data();
  // The table count is the big-endian pair at bytes 4 and 5. Records of 16 bytes follow the
  // 12-byte header, each starting with its tag, so record 2 starts at byte 44.
  const unsigned count = unsigned(d[4] << 8 | d[5]);
  for (unsigned i = 0; i < count; ++i) {
    std::string tag(reinterpret_cast<const char*>(d + 12 + 16 * i), 4);
    EXPECT_TRUE(tag == "glyf" || tag == "head" || tag == "loca" || tag == "cvt " || tag == "fpgm" ||
                tag == "hhea" || tag == "hmtx" || tag == "maxp" || tag == "prep")
        << tag;
  }
}

TEST(TrueType, SubsetClosesOverComposites) {
  auto font = system_font(kDejaVu);
  if (!font) GTEST_SKIP() << "DejaVu Sans is not installed";
  const uint16_t e_acute = pdf::glyph_for_char(*font, U'\u00e9');
  const uint16_t e = pdf::glyph_for_char(*font, U'e');
  const uint16_t used[] = {e_acute};
  auto subset = pdf::subset_truetype(*font, used);
  ASSERT_TRUE(subset);
  OutlineReader reader(*subset);
  // The accented letter draws with all its parts, the base letter among them.
  OutlineReader original(font->data);
  EXPECT_EQ(reader.points(e_acute), original.points(e_acute));
  // Only the accented letter was requested; the base letter survives because the composite refers
  // to it by id.
  EXPECT_EQ(reader.points(e), original.points(e));
}

TEST(TrueType, DamagedFontsNeverReadOutside) {
  auto font = system_font(kSans);
  if (!font) GTEST_SKIP() << "Liberation Sans is not installed";
  const std::vector<uint8_t>& good = font->data;
  // The short cuts fall around the reader's size checks: 3 is below the four-byte minimum, 11 is
  // one short of a full header, and 12 leaves a header with no table records.
  for (size_t cut : {size_t(0), size_t(3), size_t(11), size_t(12), size_t(100), size_t(400), good.size() / 2,
                     good.size() - 1}) {
    std::vector<uint8_t> bytes(good.begin(), good.begin() + long(cut));
    auto damaged = pdf::read_truetype(bytes, 0);
    if (damaged) {
      const uint16_t g[] = {1, 2, 3};
      (void)pdf::subset_truetype(*damaged, g);
    }
  }
  // The fixed seed repeats the same damage on each run. Hits stay within the first 2048 bytes,
  // where the header and table directory lie, and the reader may accept or refuse the result.
  std::mt19937 rng(7);
  for (int round = 0; round < 40; ++round) {
    std::vector<uint8_t> bytes = good;
    for (int k = 0; k < 20; ++k) bytes[rng() % 2048] = uint8_t(rng());
    auto damaged = pdf::read_truetype(bytes, 0);
    if (damaged) {
      // 65535 can never be below a 16-bit glyph count, so the subsetter must drop it.
      const uint16_t g[] = {0, 36, 1000, 65535};
      (void)pdf::subset_truetype(*damaged, g);
      (void)pdf::glyph_advance_for_char(*damaged, U'x');
    }
  }
  std::vector<uint8_t> collection = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 16};
  EXPECT_FALSE(pdf::read_truetype(collection, 1));  // index past the count
  EXPECT_FALSE(pdf::read_truetype(collection, 0));  // its directory is empty
}

TEST(TrueType, CollectionMemberByIndex) {
  auto font = system_font(kSans);
  if (!font) GTEST_SKIP() << "Liberation Sans is not installed";
  // A one-font collection whose directory is the single font shifted by 16 bytes.
  std::vector<uint8_t> bytes = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 16};
  std::vector<uint8_t> body = font->data;
  // Table offsets count from the start of the whole file, so the 16 bytes put in front must be
  // added to each. The offset is the third field of a record, 8 bytes in.
  for (size_t i = 0, n = size_t(body[4] << 8 | body[5]); i < n; ++i) {
    uint8_t* off = body.data() + 12 + 16 * i + 8;
    uint32_t v = (uint32_t(off[0]) << 24 | uint32_t(off[1]) << 16 | uint32_t(off[2]) << 8 | off[3]) + 16;
    off[0] = uint8_t(v >> 24), off[1] = uint8_t(v >> 16), off[2] = uint8_t(v >> 8), off[3] = uint8_t(v);
  }
  bytes.insert(bytes.end(), body.begin(), body.end());
  auto member = pdf::read_truetype(bytes, 0);
  ASSERT_TRUE(member);
  EXPECT_EQ(member->postscript_name, "LiberationSans");
  // Equal advances show that the metrics table was found through its shifted offset.
  EXPECT_EQ(pdf::glyph_advance_for_char(*member, U'W'), pdf::glyph_advance_for_char(*font, U'W'));
}

TEST(ToUnicode, BlocksOfAHundredAndMissingGlyph) {
  const std::string header =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo << /Registry (Adobe) "
      "/Ordering (UCS) /Supplement 0 >> def\n/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 "
      "begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  const std::string trailer = "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend";
  ASSERT_EQ(header.size(), 238u);
  EXPECT_EQ(pdf::tounicode_cmap({}), header + trailer);
  // U+1F600 less 0x10000 is 0xF600: its top bits 0x3D give D83D and its low ten bits 0x200 give
  // DE00, the surrogate pair expected here.
  EXPECT_EQ(pdf::tounicode_cmap({{3, U"\U0001F600"}}),
            header + "1 beginbfchar\n<0003> <D83DDE00>\nendbfchar\n" + trailer);
  // A ligature stands for all its characters, in reading order.
  EXPECT_EQ(pdf::tounicode_cmap({{7, U"\u0644\u0627"}}),
            header + "1 beginbfchar\n<0007> <06440627>\nendbfchar\n" + trailer);
  // Glyph 0 stands for every missing character, so it never extracts as one of them.
  EXPECT_NE(pdf::tounicode_cmap({{0, U"Q"}}).find("<0000> <FFFD>\n"), std::string::npos);
  pdf::GlyphChars many;
  // 250 entries split into blocks of 100, 100 and 50, which start at glyphs 1, 101 (0x65) and 201
  // (0xC9).
  for (uint16_t g = 1; g <= 250; ++g) many[g] = U"a";
  std::string text = pdf::tounicode_cmap(many);
  EXPECT_NE(text.find("100 beginbfchar\n<0001>"), std::string::npos);
  EXPECT_NE(text.find("100 beginbfchar\n<0065>"), std::string::npos);
  EXPECT_NE(text.find("50 beginbfchar\n<00C9>"), std::string::npos);
}

}  // namespace
