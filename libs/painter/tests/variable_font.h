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

#include "sfnt_writer.h"

namespace painter::testing {

class VariableFontWriter {
 public:
  static std::vector<uint8_t> font() {
    std::map<std::string, std::vector<uint8_t>> tables;
    sfnt::add_square_glyph_tables(tables);
    tables["avar"] = avar();
    tables["cmap"] = cmap();
    tables["fvar"] = fvar();
    tables["gvar"] = gvar();
    tables["hmtx"] = {0x02, 0x58, 0, 0, 0x02, 0x58, 0, 0};  // 600 / 0 for both glyphs
    return sfnt::assemble(tables);
  }

 private:
  static std::vector<uint8_t> fvar() {
    std::vector<uint8_t> v;
    for (uint16_t x : {1, 0, 16, 2, 1, 20, 0, 8}) sfnt::put16(v, x);
    sfnt::tag(v, "wght");
    sfnt::put32(v, 100u << 16);
    sfnt::put32(v, 400u << 16);
    sfnt::put32(v, 900u << 16);
    sfnt::put16(v, 0);
    sfnt::put16(v, 256);
    return v;
  }

  static std::vector<uint8_t> avar() {
    std::vector<uint8_t> v;
    for (uint16_t x : {1, 0, 0, 1, 4}) sfnt::put16(v, x);
    // -1 -> -1, 0 -> 0, 0.5 -> 0.25, 1 -> 1 in 2.14
    for (uint16_t x : {0xC000, 0xC000, 0, 0, 0x2000, 0x1000, 0x4000, 0x4000}) sfnt::put16(v, x);
    return v;
  }

  static std::vector<uint8_t> gvar() {
    std::vector<uint8_t> v;
    sfnt::put16(v, 1);
    sfnt::put16(v, 0);
    sfnt::put16(v, 1);   // axes
    sfnt::put16(v, 0);   // shared tuples
    sfnt::put32(v, 26);  // shared tuples offset
    sfnt::put16(v, 2);   // glyphs
    sfnt::put16(v, 0);   // short offsets
    sfnt::put32(v, 28);  // variation data
    for (uint16_t x : {0, 0, 15}) sfnt::put16(v, x);
    sfnt::put16(v, 0);  // pad to 28
    // Glyph 1: one tuple peaking at the axis maximum, every point (four on
    // the outline, four phantom) with an explicit delta.
    sfnt::put16(v, 1);
    sfnt::put16(v, 10);               // serialised data offset
    sfnt::put16(v, 19);               // its size
    sfnt::put16(v, 0x8000 | 0x2000);  // embedded peak, own point numbers
    sfnt::put16(v, 0x4000);
    v.push_back(0);         // point numbers: all of them
    v.push_back(0x40 | 7);  // eight x deltas as words
    for (int16_t d : {0, 300, 300, 0, 0, 300, 0, 0}) sfnt::put16(v, uint16_t(d));
    v.push_back(0x80 | 7);  // eight zero y deltas
    v.push_back(0);         // pad to an even length
    return v;
  }

  static std::vector<uint8_t> cmap() {
    std::vector<uint8_t> v;
    for (uint16_t x : {0, 1, 3, 1}) sfnt::put16(v, x);
    sfnt::put32(v, 12);
    // Format 4: 'A' to glyph 1 and the closing segment.
    for (uint16_t x :
         {4, 32, 0, 4, 4, 1, 0, 0x41, 0xFFFF, 0, 0x41, 0xFFFF, 0xFFC0, 1, 0, 0})  // delta 1 - 0x41
      sfnt::put16(v, x);
    return v;
  }
};

}  // namespace painter::testing
