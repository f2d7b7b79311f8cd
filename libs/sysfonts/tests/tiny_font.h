/*
 * Assembles TrueType files byte by byte: each table comes from its own small function, font() puts
 * a directory in front of them, collection() joins several fonts behind one header, and write()
 * saves the bytes. The tables depend on one another, so the glyph count, the metrics count and the
 * offset format must be changed together with the sizes of hmtx and loca.
 */
#pragma once

// Minimal TrueType fonts with chosen family and style names, written into
// temporary folders so that the font lists are tested without the
// machine's fonts.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sysfonts::testing {

struct FontNames {
  std::string family;
  std::string style;
  // False leaves the cmap table out, which gives a font with names but no character mapping.
  bool with_cmap = true;
};

class TinyFontWriter {
 public:
  // One font whose tables start at `base` within the file.
  static std::vector<uint8_t> font(const FontNames& names, uint32_t base = 0) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> tables;
    // Tables are added in byte order of their tags, as the directory requires; capitals sort
    // before small letters, so "OS/2" precedes "cmap".
    tables.push_back({"OS/2", os2()});
    if (names.with_cmap) tables.push_back({"cmap", cmap()});
    // Four filler bytes: every loca offset is zero, so both glyphs have empty outlines.
    tables.push_back({"glyf", std::vector<uint8_t>(4, 0)});
    tables.push_back({"head", head()});
    tables.push_back({"hhea", hhea()});
    // One full record, advance 0x01F4 = 500 and bearing 0, then a bare bearing for the second
    // glyph.
    tables.push_back({"hmtx", {0x01, 0xF4, 0, 0, 0, 0}});
    tables.push_back({"loca", std::vector<uint8_t>(6, 0)});
    tables.push_back({"maxp", maxp()});
    tables.push_back({"name", name(names)});
    tables.push_back({"post", post()});
    std::vector<uint8_t> out;
    uint16_t n = uint16_t(tables.size());
    put32(out, 0x00010000);
    put16(out, n);
    // 128 is 16 times the largest power of two not above the table count, and 3 is that power's
    // exponent. Both hold for 8 to 15 tables; there are 10 here, or 9 without cmap.
    put16(out, 128);
    put16(out, 3);
    put16(out, uint16_t(n * 16 - 128));
    // Offsets count from the start of the file, not of the font, hence `base`. With ten tables at
    // base 0 the first body starts at 172.
    uint32_t offset = base + 12 + 16u * n;
    for (auto& [tag, data] : tables) {
      out.insert(out.end(), tag.begin(), tag.end());
      // The checksum stays zero, so these fonts suit only readers that do not verify it.
      put32(out, 0);
      put32(out, offset);
      put32(out, uint32_t(data.size()));
      // The directory holds the true length, while the offset moves on by the padded one: the 6
      // bytes of hmtx take up 8. The loop below must pad in the same way.
      offset += uint32_t((data.size() + 3) & ~size_t(3));
    }
    for (auto& [tag, data] : tables) {
      out.insert(out.end(), data.begin(), data.end());
      while (out.size() % 4) out.push_back(0);
    }
    return out;
  }

  static std::vector<uint8_t> collection(const std::vector<FontNames>& faces) {
    std::vector<uint8_t> out;
    put32(out, 0x74746366);
    put32(out, 0x00010000);
    put32(out, uint32_t(faces.size()));
    // Two faces give a header of 20 bytes. The header and each font are multiples of four long, so
    // every table stays aligned.
    uint32_t header = 12 + 4 * uint32_t(faces.size());
    std::vector<std::vector<uint8_t>> bodies;
    uint32_t offset = header;
    for (const FontNames& f : faces) {
      put32(out, offset);
      // The font must be built for the very offset just written, as its directory holds positions
      // within the whole file.
      bodies.push_back(font(f, offset));
      offset += uint32_t(bodies.back().size());
    }
    for (auto& b : bodies) out.insert(out.end(), b.begin(), b.end());
    return out;
  }

  static void write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

 private:
  // Font files are big-endian, so the high byte goes first.
  static void put16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(uint8_t(x >> 8));
    v.push_back(uint8_t(x));
  }
  static void put32(std::vector<uint8_t>& v, uint32_t x) {
    put16(v, uint16_t(x >> 16));
    put16(v, uint16_t(x));
  }
  static std::vector<uint8_t> head() {
    std::vector<uint8_t> v;
    put32(v, 0x00010000);
    put32(v, 0x00010000);
    put32(v, 0);
    put32(v, 0x5F0F3CF5);
    put16(v, 0);
    put16(v, 1000);
    for (int i = 0; i < 4; ++i) put32(v, 0);
    put16(v, 0);
    put16(v, uint16_t(-200));
    put16(v, 500);
    put16(v, 800);
    // No bold or italic bit is set here or in OS/2, so the style can be learned only from the name
    // table.
    put16(v, 0);
    put16(v, 8);
    put16(v, 2);
    // Zero selects 16-bit loca offsets: two glyphs need three of them, the 6 bytes given in
    // font().
    put16(v, 0);
    put16(v, 0);
    return v;
  }
  static std::vector<uint8_t> hhea() {
    std::vector<uint8_t> v;
    put32(v, 0x00010000);
    put16(v, 800);
    put16(v, uint16_t(-200));
    put16(v, 0);
    put16(v, 500);
    put16(v, 0);
    put16(v, 0);
    put16(v, 500);
    put16(v, 1);
    put16(v, 0);
    put16(v, 0);
    for (int i = 0; i < 5; ++i) put16(v, 0);
    // One full hmtx record; the glyphs after it share its advance.
    put16(v, 1);
    return v;
  }
  static std::vector<uint8_t> maxp() {
    std::vector<uint8_t> v;
    put32(v, 0x00010000);
    put16(v, 2);
    for (int i = 0; i < 13; ++i) put16(v, i == 4 ? 2 : 0);  // maxZones 2
    return v;
  }
  static std::vector<uint8_t> cmap() {
    std::vector<uint8_t> v;
    put16(v, 0);
    put16(v, 1);
    put16(v, 3);
    put16(v, 1);
    put32(v, 12);
    put16(v, 4);
    put16(v, 32);
    put16(v, 0);
    put16(v, 4);
    put16(v, 4);
    put16(v, 1);
    put16(v, 0);
    put16(v, 0x41);
    put16(v, 0xFFFF);
    put16(v, 0);
    put16(v, 0x41);
    put16(v, 0xFFFF);
    // The delta is added to the character code: 0x41 + (1 - 0x41) = 1, so "A" maps to glyph 1. The
    // closing segment 0xFFFF wraps to glyph 0.
    put16(v, uint16_t(1 - 0x41));
    put16(v, 1);
    put16(v, 0);
    put16(v, 0);
    return v;
  }
  static std::vector<uint8_t> name(const FontNames& n) {
    // Each byte becomes one UTF-16 unit with a zero high byte, so names should be plain ASCII.
    auto utf16 = [](const std::string& s) {
      std::vector<uint8_t> out;
      for (unsigned char c : s) {
        out.push_back(0);
        out.push_back(c);
      }
      return out;
    };
    std::vector<uint8_t> fam = utf16(n.family), sty = utf16(n.style);
    std::vector<uint8_t> v;
    put16(v, 0);
    put16(v, 2);
    // Strings start after the 6-byte header and two 12-byte records; the record offsets count from
    // there. For "Testa" and "Bold" the style starts at 10.
    put16(v, 6 + 2 * 12);
    for (auto [id, len, off] :
         {std::tuple{1, fam.size(), size_t(0)}, std::tuple{2, sty.size(), fam.size()}}) {
      put16(v, 3);
      put16(v, 1);
      put16(v, 0x409);
      put16(v, uint16_t(id));
      put16(v, uint16_t(len));
      put16(v, uint16_t(off));
    }
    v.insert(v.end(), fam.begin(), fam.end());
    v.insert(v.end(), sty.begin(), sty.end());
    return v;
  }
  static std::vector<uint8_t> post() {
    std::vector<uint8_t> v;
    put32(v, 0x00030000);
    for (int i = 0; i < 7; ++i) put32(v, 0);
    return v;
  }
  static std::vector<uint8_t> os2() {
    std::vector<uint8_t> v(78, 0);
    v[1] = 1;  // version 1
    return v;
  }
};

}  // namespace sysfonts::testing
