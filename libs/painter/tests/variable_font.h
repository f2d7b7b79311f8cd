#pragma once

// A tiny variable TrueType font written by the tests: one glyph, a 500-unit
// square mapped from 'A', on one 'wght' axis (100..400..900). At the axis
// maximum the square's right edge and the advance move 300 units right. The
// axis is remapped so that half way up the user range (650) is a quarter of
// the way in normalised coordinates.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace painter::testing {

class VariableFontWriter {
 public:
  static std::vector<uint8_t> font() {
    std::map<std::string, std::vector<uint8_t>> tables;  // sorted by tag, as readers search them
    tables["avar"] = avar();
    tables["cmap"] = cmap();
    tables["fvar"] = fvar();
    tables["glyf"] = glyf();
    tables["gvar"] = gvar();
    tables["head"] = head();
    tables["hhea"] = hhea();
    tables["hmtx"] = {0x02, 0x58, 0, 0, 0x02, 0x58, 0, 0};  // 600 / 0 for both glyphs
    tables["loca"] = {0, 0, 0, 0, 0, 18};                   // glyph 0 empty, glyph 1 36 bytes
    tables["maxp"] = maxp();
    tables["name"] = {0, 0, 0, 0, 0, 6};
    tables["post"] = post();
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

 private:
  static void put16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(uint8_t(x >> 8));
    v.push_back(uint8_t(x));
  }
  static void put32(std::vector<uint8_t>& v, uint32_t x) {
    put16(v, uint16_t(x >> 16));
    put16(v, uint16_t(x));
  }
  static void tag(std::vector<uint8_t>& v, const char* t) { v.insert(v.end(), t, t + 4); }

  static std::vector<uint8_t> fvar() {
    std::vector<uint8_t> v;
    for (uint16_t x : {1, 0, 16, 2, 1, 20, 0, 8}) put16(v, x);
    tag(v, "wght");
    put32(v, 100u << 16);
    put32(v, 400u << 16);
    put32(v, 900u << 16);
    put16(v, 0);
    put16(v, 256);
    return v;
  }

  static std::vector<uint8_t> avar() {
    std::vector<uint8_t> v;
    for (uint16_t x : {1, 0, 0, 1, 4}) put16(v, x);
    // -1 -> -1, 0 -> 0, 0.5 -> 0.25, 1 -> 1 in 2.14
    for (uint16_t x : {0xC000, 0xC000, 0, 0, 0x2000, 0x1000, 0x4000, 0x4000}) put16(v, x);
    return v;
  }

  static std::vector<uint8_t> gvar() {
    std::vector<uint8_t> v;
    put16(v, 1);
    put16(v, 0);
    put16(v, 1);   // axes
    put16(v, 0);   // shared tuples
    put32(v, 26);  // shared tuples offset
    put16(v, 2);   // glyphs
    put16(v, 0);   // short offsets
    put32(v, 28);  // variation data
    for (uint16_t x : {0, 0, 15}) put16(v, x);
    put16(v, 0);  // pad to 28
    // Glyph 1: one tuple peaking at the axis maximum, every point (four on
    // the outline, four phantom) with an explicit delta.
    put16(v, 1);
    put16(v, 10);               // serialised data offset
    put16(v, 19);               // its size
    put16(v, 0x8000 | 0x2000);  // embedded peak, own point numbers
    put16(v, 0x4000);
    v.push_back(0);         // point numbers: all of them
    v.push_back(0x40 | 7);  // eight x deltas as words
    for (int16_t d : {0, 300, 300, 0, 0, 300, 0, 0}) put16(v, uint16_t(d));
    v.push_back(0x80 | 7);  // eight zero y deltas
    v.push_back(0);         // pad to an even length
    return v;
  }

  static std::vector<uint8_t> glyf() {
    std::vector<uint8_t> v;
    for (uint16_t x : {1, 0, 0, 500, 500}) put16(v, x);  // one contour, bounds
    put16(v, 3);                                         // last point
    put16(v, 0);                                         // no instructions
    for (int i = 0; i < 4; ++i) v.push_back(0x01);       // on curve, word coordinates
    for (int16_t d : {0, 500, 0, -500}) put16(v, uint16_t(d));
    for (int16_t d : {0, 0, 500, 0}) put16(v, uint16_t(d));
    v.resize(36, 0);
    return v;
  }

  static std::vector<uint8_t> cmap() {
    std::vector<uint8_t> v;
    for (uint16_t x : {0, 1, 3, 1}) put16(v, x);
    put32(v, 12);
    // Format 4: 'A' to glyph 1 and the closing segment.
    for (uint16_t x :
         {4, 32, 0, 4, 4, 1, 0, 0x41, 0xFFFF, 0, 0x41, 0xFFFF, 0xFFC0, 1, 0, 0})  // delta 1 - 0x41
      put16(v, x);
    return v;
  }

  static std::vector<uint8_t> head() {
    std::vector<uint8_t> v;
    put32(v, 0x00010000);
    put32(v, 0x00010000);
    put32(v, 0);
    put32(v, 0x5F0F3CF5);
    put16(v, 0x000B);
    put16(v, 1000);
    v.insert(v.end(), 16, 0);
    for (uint16_t x : {0, 0, 500, 500, 0, 8, 2, 0, 0}) put16(v, x);
    return v;
  }

  static std::vector<uint8_t> hhea() {
    std::vector<uint8_t> v;
    put32(v, 0x00010000);
    for (int16_t x : {800, -200, 0, 600, 0, 0, 500, 1, 0, 0, 0, 0, 0, 0, 0, 2}) put16(v, uint16_t(x));
    return v;
  }

  static std::vector<uint8_t> maxp() {
    std::vector<uint8_t> v;
    put32(v, 0x00010000);
    for (uint16_t x : {2, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}) put16(v, x);
    return v;
  }

  static std::vector<uint8_t> post() {
    std::vector<uint8_t> v;
    put32(v, 0x00030000);
    v.insert(v.end(), 28, 0);
    return v;
  }
};

}  // namespace painter::testing
