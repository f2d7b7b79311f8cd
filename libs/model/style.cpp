#include "model/style.h"

#include <bit>
#include <functional>
#include <string_view>

namespace model {

const core::SharedText& general_format_code() {
  static const core::SharedText general("General");
  return general;
}

Style style_default() { return Style{}; }

bool style_eq(const Style& a, const Style& b) { return a == b; }

namespace {

struct Hasher {
  uint64_t h = 0x84222325CBF29CE4ull;
  void add(uint64_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); }
  void add(std::string_view s) { add(uint64_t(std::hash<std::string_view>{}(s))); }
  // The index probes by the low bits, so every input bit must reach them.
  uint64_t finish() const {
    uint64_t z = h;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  void add(const Color& c) { add(color_hash(c)); }
  void add(const BorderLine& line) {
    add(uint64_t(line.style));
    add(line.color);
  }
};

}  // namespace

uint64_t style_hash(const Style& s) {
  Hasher h;
  const Font& f = s.font;
  h.add(f.name);
  // +0 and -0 compare equal, so they must hash equally.
  float size = f.size == 0.0f ? 0.0f : f.size;
  h.add(uint64_t(std::bit_cast<uint32_t>(size)));
  h.add(uint64_t(f.bold) | uint64_t(f.italic) << 1 | uint64_t(f.strike) << 2 | uint64_t(f.underline) << 8 |
        uint64_t(f.vert) << 16);
  h.add(f.color);
  h.add(uint64_t(s.fill.pattern));
  h.add(s.fill.fg);
  h.add(s.fill.bg);
  const Borders& b = s.borders;
  for (const BorderLine* line : {&b.left, &b.right, &b.top, &b.bottom, &b.diag_down, &b.diag_up})
    h.add(*line);
  const Alignment& a = s.align;
  h.add(uint64_t(a.h) | uint64_t(a.v) << 8 | uint64_t(a.wrap) << 16 | uint64_t(a.shrink) << 17 |
        uint64_t(a.indent) << 24 | uint64_t(uint16_t(a.rotation)) << 32);
  h.add(s.num_fmt.view());
  h.add(uint64_t(s.protection.locked) | uint64_t(s.protection.hidden) << 1);
  return h.finish();
}

}  // namespace model
