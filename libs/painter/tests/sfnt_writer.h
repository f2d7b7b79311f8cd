#pragma once

// Pieces of the tiny TrueType fonts the tests write: big-endian values, the
// table directory, and the tables of a font whose glyph 1 is a 500-unit
// square (glyph 0 empty) on a 1000-unit em.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace painter::testing::sfnt {

inline void put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(uint8_t(x >> 8));
  v.push_back(uint8_t(x));
}

inline void put32(std::vector<uint8_t>& v, uint32_t x) {
  put16(v, uint16_t(x >> 16));
  put16(v, uint16_t(x));
}

inline void tag(std::vector<uint8_t>& v, const char* t) { v.insert(v.end(), t, t + 4); }

// The font file of the tables, sorted by tag as readers search them.
inline std::vector<uint8_t> assemble(const std::map<std::string, std::vector<uint8_t>>& tables) {
  std::vector<uint8_t> out;
  uint16_t n = uint16_t(tables.size());
  put32(out, 0x00010000);
  put16(out, n);
  put16(out, 128);
  put16(out, 3);
  put16(out, uint16_t(n * 16 - 128));
  uint32_t offset = 12 + 16u * n;
  for (auto& [tag, data] : tables) {
    out.insert(out.end(), tag.begin(), tag.end());
    put32(out, 0);
    put32(out, offset);
    put32(out, uint32_t(data.size()));
    offset += uint32_t((data.size() + 3) & ~size_t(3));
  }
  for (auto& [tag, data] : tables) {
    out.insert(out.end(), data.begin(), data.end());
    while (out.size() % 4) out.push_back(0);
  }
  return out;
}

// The square and the tables that describe two such glyphs; hmtx and cmap
// are the font's own.
inline void add_square_glyph_tables(std::map<std::string, std::vector<uint8_t>>& tables) {
  std::vector<uint8_t> glyf;
  for (uint16_t x : {1, 0, 0, 500, 500}) put16(glyf, x);  // one contour, bounds
  put16(glyf, 3);                                         // last point
  put16(glyf, 0);                                         // no instructions
  for (int i = 0; i < 4; ++i) glyf.push_back(0x01);       // on curve, word coordinates
  for (int16_t d : {0, 500, 0, -500}) put16(glyf, uint16_t(d));
  for (int16_t d : {0, 0, 500, 0}) put16(glyf, uint16_t(d));
  glyf.resize(36, 0);
  tables["glyf"] = glyf;
  tables["loca"] = {0, 0, 0, 0, 0, 18};  // glyph 0 empty, glyph 1 36 bytes

  std::vector<uint8_t> head;
  put32(head, 0x00010000);
  put32(head, 0x00010000);
  put32(head, 0);
  put32(head, 0x5F0F3CF5);
  put16(head, 0x000B);
  put16(head, 1000);
  head.insert(head.end(), 16, 0);
  for (uint16_t x : {0, 0, 500, 500, 0, 8, 2, 0, 0}) put16(head, x);
  tables["head"] = head;

  std::vector<uint8_t> hhea;
  put32(hhea, 0x00010000);
  for (int16_t x : {800, -200, 0, 600, 0, 0, 500, 1, 0, 0, 0, 0, 0, 0, 0, 2}) put16(hhea, uint16_t(x));
  tables["hhea"] = hhea;

  std::vector<uint8_t> maxp;
  put32(maxp, 0x00010000);
  for (uint16_t x : {2, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}) put16(maxp, x);
  tables["maxp"] = maxp;

  tables["name"] = {0, 0, 0, 0, 0, 6};
  std::vector<uint8_t> post;
  put32(post, 0x00030000);
  post.insert(post.end(), 28, 0);
  tables["post"] = post;
}

}  // namespace painter::testing::sfnt
