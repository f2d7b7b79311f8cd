// Real fonts cut short or corrupted inside each of their tables. Reading,
// measuring, subsetting and whole documents drawn with them must stay inside
// the bytes they were given (the sanitizer build, scripts/sanitize-fonts,
// checks every access), and a damaged file never leaves a face without glyphs.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "pdf/font_files.h"
#include "pdf/pdf_draw.h"
#include "pdf/testing/test_font_registries.h"
#include "pdf/truetype.h"

namespace fs = std::filesystem;

namespace {

// A TrueType font and a CFF-flavoured OpenType font, when installed.
constexpr const char* kDamageSources[] = {
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf",
};

// A file that cannot be opened gives an empty vector.
std::vector<uint8_t> font_file_bytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The caller must ensure that four bytes exist from `at`; nothing is checked here.
uint32_t read_be32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

void write_be32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (24 - 8 * i));
}

// Keeps the place of the record beside its values, so that damaged_copy can overwrite the offset
// (at +8) or the length (at +12) in the directory itself.
struct DirectoryEntry {
  std::string tag;
  size_t record_at = 0;  // where the entry sits in the table directory
  uint32_t offset = 0;
  uint32_t length = 0;
};

// Needs at least 6 bytes, as the table count is read from bytes 4 and 5. Records of 16 bytes
// follow a 12-byte header, so the second starts at 28. A count larger than the file holds stops at
// the last whole record.
std::vector<DirectoryEntry> sfnt_directory(const std::vector<uint8_t>& b) {
  std::vector<DirectoryEntry> out;
  const size_t count = size_t(b[4]) << 8 | b[5];
  for (size_t i = 0; i < count && 12 + 16 * (i + 1) <= b.size(); ++i) {
    const size_t at = 12 + 16 * i;
    out.push_back({std::string(reinterpret_cast<const char*>(&b[at]), 4), at, read_be32(b, at + 8),
                   read_be32(b, at + 12)});
  }
  return out;
}

// The first four kinds change or remove table bytes and leave the directory as it was; the last
// three change only the directory record, so that it points at or claims bytes the file lacks.
enum class Damage { CutInside, FilledWithOnes, Zeroed, Scrambled, HugeLength, OffsetAtEnd, OffsetPastEnd };

std::vector<uint8_t> damaged_copy(const std::vector<uint8_t>& good, const DirectoryEntry& t, Damage d,
                                  std::mt19937& rng) {
  std::vector<uint8_t> b = good;
  // Both ends are clamped to the file, and the sum is made in size_t, so the fills below stay
  // inside the copy.
  const size_t begin = std::min<size_t>(t.offset, b.size());
  const size_t end = std::min<size_t>(size_t(t.offset) + t.length, b.size());
  switch (d) {
    case Damage::CutInside:
      // Drops the second half of the table and also everything stored after it, while the
      // directory still lists it all.
      b.resize(begin + (end - begin) / 2);
      break;
    case Damage::FilledWithOnes:
      std::fill(b.begin() + long(begin), b.begin() + long(end), 0xFF);
      break;
    case Damage::Zeroed:
      // At most the first 64 bytes, so that a longer table keeps its remaining data behind a blank
      // start.
      std::fill(b.begin() + long(begin), b.begin() + long(std::min(end, begin + 64)), 0);
      break;
    case Damage::Scrambled:
      // An empty table would make the modulus zero. The 24 positions may repeat.
      if (end > begin)
        for (int k = 0; k < 24; ++k) b[begin + rng() % (end - begin)] = uint8_t(rng());
      break;
    case Damage::HugeLength:
      // Added to any offset of 16 or more, this length wraps around in 32 bits, so a bounds check
      // done in uint32_t would pass wrongly.
      write_be32(b, t.record_at + 12, 0xFFFFFFF0u);
      break;
    case Damage::OffsetAtEnd:
      // The table starts inside the file but has only two bytes left before the end.
      write_be32(b, t.record_at + 8, uint32_t(b.size() - 2));
      break;
    case Damage::OffsetPastEnd:
      write_be32(b, t.record_at + 8, 0xFFFFFF00u);
      break;
  }
  return b;
}

// Everything the writer does with a font it has read.
void use_font(const pdf::TrueTypeFont& font) {
  // Covers plain and accented letters, a character beyond 16 bits and the last code point. The
  // results are dropped: the lookups only have to stay within the data.
  for (char32_t c :
       {U' ', U'A', U'g', U'\u00e9', U'\u0142', U'\u20ac', U'\uFFFF', U'\U0001F600', char32_t(0x10FFFF)}) {
    const uint16_t glyph = pdf::glyph_for_char(font, c);
    (void)glyph;
    (void)pdf::glyph_advance_for_char(font, c);
  }
  for (const auto& [tag, entry] : font.tables)
    EXPECT_LE(uint64_t(entry.offset) + entry.length, font.data.size()) << tag;  // every table inside the file
  // Includes the last glyph, one past the count and the largest id. With a glyph count of 0, the
  // cast turns -1 into 65535.
  const uint16_t glyphs[] = {0,    1, 3, 36, uint16_t(font.num_glyphs - 1), uint16_t(font.num_glyphs + 5),
                             65535};
  // Getting no subset is an accepted outcome for a damaged font; only one that was made is
  // checked. The size must be asserted first, because sfnt_directory reads the header unchecked.
  if (auto subset = pdf::subset_truetype(font, glyphs)) {
    // A subset that was made is a font file with its table directory.
    ASSERT_GE(subset->size(), 12u);
    EXPECT_FALSE(sfnt_directory(*subset).empty());
  }
}

TEST(DamagedFonts, EveryTableCutAndCorrupted) {
  const Damage damages[] = {Damage::CutInside,    Damage::FilledWithOnes, Damage::Zeroed,
                            Damage::Scrambled,    Damage::HugeLength,     Damage::OffsetAtEnd,
                            Damage::OffsetPastEnd};
  size_t tried = 0;
  for (const char* path : kDamageSources) {
    if (!fs::exists(path)) continue;
    const std::vector<uint8_t> good = font_file_bytes(path);
    ASSERT_GT(good.size(), 12u) << path;
    // A fixed seed makes the scrambling repeatable, and starting anew for each font keeps its
    // damage the same whether or not the others are installed.
    std::mt19937 rng(11);
    for (const DirectoryEntry& table : sfnt_directory(good)) {
      for (Damage d : damages) {
        SCOPED_TRACE(testing::Message() << path << " table " << table.tag << " damage " << int(d));
        // A refused font passes too. One that is accepted goes through use_font, where faulty
        // table bounds would show.
        auto font = pdf::read_truetype(damaged_copy(good, table, d, rng), 0);
        if (font) use_font(*font);
        ++tried;
      }
    }
  }
  // Counts damaged copies, not accepted fonts, so the test is skipped only when no source file was
  // there to damage.
  if (tried == 0) GTEST_SKIP() << "none of the fonts to damage is installed";
}

// A scratch font folder holding one damaged file under the name the sans
// slot looks for first.
struct DamagedFontFolder {
  // The process id keeps test processes running at the same time out of each other's folder; the
  // destructor removes it on early returns as well.
  fs::path root;
  DamagedFontFolder() {
    root = fs::temp_directory_path() / ("varnell_damaged_fonts_" + std::to_string(getpid()));
    fs::create_directories(root);
  }
  ~DamagedFontFolder() { fs::remove_all(root); }
  // Replaces the previous file, truncating it so that no tail of a longer one remains. The
  // temporary stream closes at the end of the statement, so the bytes are written before the
  // folder is scanned.
  void put(const std::vector<uint8_t>& bytes) {
    std::ofstream(root / "arial.ttf", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
};

TEST(DamagedFonts, DocumentsDrawnWithADamagedFaceStayWhole) {
  const char* path = kDamageSources[0];
  if (!fs::exists(path)) GTEST_SKIP() << "Liberation Sans is not installed";
  const std::vector<uint8_t> good = font_file_bytes(path);
  std::mt19937 rng(5);
  DamagedFontFolder folder;
  for (const DirectoryEntry& table : sfnt_directory(good)) {
    for (Damage d : {Damage::CutInside, Damage::Scrambled, Damage::HugeLength}) {
      SCOPED_TRACE(testing::Message() << "table " << table.tag << " damage " << int(d));
      folder.put(damaged_copy(good, table, d, rng));
      // Built after put and anew for each damage, so every round indexes and loads the file just
      // written.
      auto fonts = pdf::test_fonts::from_folders({folder.root.string()});
      const float width = pdf::face_text_width(*fonts, 0, 11, std::string_view("Zażółć gęślą jaźń"));
      // Holds whether the damaged font was used or another face took its place: the text must
      // still have a real width.
      EXPECT_TRUE(std::isfinite(width) && width > 0) << width;
      pdf::PdfDocument doc(fonts);
      auto& page = pdf::pdf_add_page(doc, 300, 200);
      // The snowman at the end adds a character outside the Latin letters measured above.
      pdf::pdf_text(page, 10, 50, 12, 0, 0, std::string_view("Zażółć gęślą jaźń \xe2\x98\x83"));
      const std::string bytes = pdf::pdf_finish(std::move(doc));
      // The header and end marker show that writing ran to completion despite the damaged face.
      EXPECT_EQ(bytes.compare(0, 5, "%PDF-"), 0);
      EXPECT_NE(bytes.find("%%EOF"), std::string::npos);
      // An embedded face always carries its file: never declared without it.
      if (bytes.find("/FontDescriptor") != std::string::npos && bytes.find("/Type0") != std::string::npos) {
        EXPECT_NE(bytes.find("/FontFile2"), std::string::npos);
      }
    }
  }
}

}  // namespace
