#include "painter/latin1_shaping.h"

#include <hb-aat.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <span>
#include <utility>

namespace painter {

namespace {

constexpr size_t kChars = Latin1Shaper::kChars;
constexpr size_t kSlots = Latin1Shaper::kSlots;
constexpr size_t kMissing = kChars;  // the slot of the ideographs the face lacks
constexpr size_t kNotKnown = kSlots;
constexpr char32_t kFirstIdeograph = 0x4E00, kLastIdeograph = 0x9FFF;
constexpr uint32_t kNoGlyph = std::numeric_limits<uint32_t>::max();

// Index of a character the fast path knows, or kNotKnown.
size_t char_index(char32_t c) {
  if (c >= 0x20 && c <= 0x7E) return c - 0x20;
  if (c >= 0xA0 && c <= 0xFF && c != 0xAD) return 95 + (c - 0xA0) - (c > 0xAD ? 1 : 0);
  return kNotKnown;
}

char32_t char_at(size_t index) {
  if (index < 95) return char32_t(0x20 + index);
  index -= 95;
  return char32_t(0xA0 + index + (index >= 0x0D ? 1 : 0));
}

// Letters of the Latin script; the rest of the range is of no script.
bool is_latin_letter(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == 0xAA || c == 0xBA ||
         (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7);
}

size_t append_utf8(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = char(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = char(0xC0 | (c >> 6));
    out[1] = char(0x80 | (c & 0x3F));
    return 2;
  }
  out[0] = char(0xE0 | (c >> 12));
  out[1] = char(0x80 | ((c >> 6) & 0x3F));
  out[2] = char(0x80 | (c & 0x3F));
  return 3;
}

// Big-endian reads that turn any offset past the table's end into a failure.
class TableReader {
 public:
  explicit TableReader(hb_blob_t* blob) {
    unsigned n = 0;
    data_ = reinterpret_cast<const uint8_t*>(hb_blob_get_data(blob, &n));
    size_ = n;
  }
  bool empty() const { return size_ == 0; }
  bool ok() const { return ok_; }
  uint16_t u16(size_t at) {
    if (at + 2 > size_) return fail();
    return uint16_t(data_[at] << 8 | data_[at + 1]);
  }
  uint32_t u32(size_t at) { return uint32_t(u16(at)) << 16 | u16(at + 2); }
  uint16_t fail() {
    ok_ = false;
    return 0;
  }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  bool ok_ = true;
};

using CharSet = std::array<bool, kSlots>;

// Reads the lookups of one plan and marks unsafe every character whose glyph
// one of them may act at within a run of such characters. Pair adjustments
// that touch only the first glyph of the pair stay: they depend on the pair
// alone, and are measured. A ligature whose components all are such glyphs
// forbids its first two in a row instead.
class LookupAnalysis {
 public:
  enum class Table { Sub, Pos };

  LookupAnalysis(TableReader& t, Table which, const std::array<uint32_t, kSlots>& glyphs, CharSet& safe,
                 std::vector<std::pair<uint8_t, uint8_t>>& forbidden)
      : t_(t), which_(which), glyphs_(glyphs), safe_(safe), forbidden_(forbidden) {
    for (size_t c = 0; c < glyphs.size(); ++c)
      if (glyphs[c] != kNoGlyph) by_glyph_.push_back({glyphs[c], uint8_t(c)});
    std::sort(by_glyph_.begin(), by_glyph_.end());
  }

  // False for a table this reader does not understand.
  bool lookup(size_t list, uint16_t index) {
    if (index >= t_.u16(list)) return false;
    const size_t lookup = list + t_.u16(list + 2 + 2 * size_t(index));
    const uint16_t type = t_.u16(lookup), flags = t_.u16(lookup + 2), subtables = t_.u16(lookup + 4);
    for (size_t s = 0; s < subtables; ++s) {
      size_t st = lookup + t_.u16(lookup + 6 + 2 * s);
      uint16_t kind = type;
      if (kind == extension_type()) {
        kind = t_.u16(st + 2);
        st += t_.u32(st + 4);
      }
      // Types 1 to 8 bar the extension type, which may not nest.
      if (kind == 0 || kind > 8 || kind == extension_type() || !subtable(kind, flags, st)) return false;
    }
    return t_.ok();
  }

 private:
  uint16_t extension_type() const { return which_ == Table::Sub ? 7 : 9; }

  bool subtable(uint16_t kind, uint16_t flags, size_t st) {
    const uint16_t format = t_.u16(st);
    const bool context = kind == (which_ == Table::Sub ? 5 : 7);
    const bool chained = kind == (which_ == Table::Sub ? 6 : 8);
    // Skipping base glyphs, a lookup matches otherwise than in a plain row.
    const bool plain = (flags & 0x0002) == 0;
    auto unsafe = [&](size_t c, size_t) { safe_[c] = false; };
    if (context || chained) {
      if (format == 3) {
        // Every coverage must meet the run's glyphs for a rule to match.
        size_t at = st + 2;
        std::vector<size_t> coverages;
        size_t first_input = 0;
        for (int part = chained ? 0 : 1; part < (chained ? 3 : 2); ++part) {
          uint16_t n = t_.u16(at);
          if (!chained) at += 2;  // the substitution count follows the glyph count
          if (part == 1) first_input = coverages.size();
          for (size_t k = 0; k < n; ++k) coverages.push_back(st + t_.u16(at + 2 + 2 * k));
          at += 2 + 2 * size_t(n);
        }
        if (first_input >= coverages.size()) return false;
        bool can_match = true;
        if (plain)
          for (size_t c : coverages) can_match = can_match && meets(c);
        if (can_match) for_covered(coverages[first_input], unsafe);
        return t_.ok();
      }
      if (chained && format == 2 && plain) return chained_by_class(st);
      if (format != 1 && format != 2) return false;
      for_covered(st + t_.u16(st + 2), unsafe);
      return t_.ok();
    }
    const size_t coverage = st + t_.u16(st + 2);
    if (which_ == Table::Pos && kind == 2 && t_.u16(st + 6) == 0 && plain) return t_.ok();
    if (which_ == Table::Sub && kind == 4 && format == 1 && plain) {
      const uint16_t sets = t_.u16(st + 4);
      for_covered(coverage, [&](size_t c, size_t index) {
        if (index >= sets)
          t_.fail();
        else
          ligatures(c, st + t_.u16(st + 6 + 2 * index));
      });
      return t_.ok();
    }
    for_covered(coverage, unsafe);
    return t_.ok();
  }

  void ligatures(size_t first, size_t set) {
    for (size_t k = 0, n = t_.u16(set); k < n && t_.ok(); ++k) {
      const size_t lig = set + t_.u16(set + 2 + 2 * k);
      const uint16_t components = t_.u16(lig + 2);
      bool all_in_run = true;
      for (size_t j = 1; j < components && all_in_run; ++j)
        all_in_run = !chars_of(t_.u16(lig + 2 + 2 * j)).empty();
      if (!all_in_run) continue;
      if (components < 2) {
        safe_[first] = false;
        continue;
      }
      // Characters sharing the second component's glyph all start the ligature.
      for (auto [glyph, second] : chars_of(t_.u16(lig + 4))) forbidden_.push_back({uint8_t(first), second});
    }
  }

  // Class-based chaining rules: a covered glyph is unsafe when one rule of
  // its class could be completed by the run's glyphs.
  bool chained_by_class(size_t st) {
    const size_t coverage = st + t_.u16(st + 2);
    std::array<std::vector<bool>, 3> reachable;
    std::array<uint16_t, kSlots> input_classes{};
    for (int k = 0; k < 3; ++k) {
      uint16_t off = t_.u16(st + 4 + 2 * k);
      const std::array<uint16_t, kSlots> classes = classes_of(off ? st + off : 0);
      for (size_t c = 0; c < glyphs_.size(); ++c) {
        if (glyphs_[c] == kNoGlyph) continue;
        uint16_t cls = classes[c];
        if (reachable[k].size() <= cls) reachable[k].resize(size_t(cls) + 1);
        reachable[k][cls] = true;
      }
      if (k == 1) input_classes = classes;
    }
    auto attainable = [&](int k, uint16_t cls) { return cls < reachable[k].size() && reachable[k][cls]; };
    const uint16_t sets = t_.u16(st + 10);
    for_covered(coverage, [&](size_t c, size_t) {
      const uint16_t cls = input_classes[c];
      if (cls >= sets) return;
      const uint16_t set_off = t_.u16(st + 12 + 2 * size_t(cls));
      if (!set_off) return;
      const size_t set = st + set_off;
      for (size_t r = 0, n = t_.u16(set); r < n && t_.ok() && safe_[c]; ++r) {
        size_t at = set + t_.u16(set + 2 + 2 * r);
        bool can_match = true;
        for (int part = 0; part < 3; ++part) {
          const uint16_t count = t_.u16(at);
          // The input sequence leaves out the covered first glyph.
          const size_t listed = part == 1 ? (count > 0 ? count - 1 : 0) : count;
          for (size_t j = 0; j < listed; ++j)
            can_match = can_match && attainable(part, t_.u16(at + 2 + 2 * j));
          at += 2 + 2 * listed;
        }
        if (can_match) safe_[c] = false;
      }
    });
    return t_.ok();
  }

  // The class of every character's glyph; 0 for no definition, no glyph or
  // no range. Of overlapping ranges the first listed counts.
  std::array<uint16_t, kSlots> classes_of(size_t def) {
    std::array<uint16_t, kSlots> out{};
    if (!def) return out;
    const uint16_t format = t_.u16(def);
    if (format == 1) {
      const uint16_t start = t_.u16(def + 2), count = t_.u16(def + 4);
      for (size_t c = 0; c < glyphs_.size(); ++c) {
        const uint32_t glyph = glyphs_[c];
        if (glyph != kNoGlyph && glyph >= start && glyph < size_t(start) + count)
          out[c] = t_.u16(def + 6 + 2 * (glyph - start));
      }
    } else if (format == 2) {
      std::array<bool, kSlots> assigned{};
      for (size_t k = 0, n = t_.u16(def + 2); k < n && t_.ok(); ++k) {
        const size_t r = def + 4 + 6 * k;
        const uint16_t first = t_.u16(r), last = t_.u16(r + 2), cls = t_.u16(r + 4);
        if (first > last) continue;
        for (auto [glyph, c] : chars_of(first, last))
          if (!assigned[c]) {
            assigned[c] = true;
            out[c] = cls;
          }
      }
    } else {
      t_.fail();
    }
    return out;
  }

  // True when the coverage lists a glyph of the run's characters.
  bool meets(size_t coverage) {
    bool any = false;
    for_covered(coverage, [&](size_t, size_t) { any = true; });
    return any;
  }

  // The characters whose glyph lies in first..last: several characters may
  // share a glyph (a space and a no-break space, say), and a lookup acts on all.
  std::span<const std::pair<uint32_t, uint8_t>> chars_of(uint32_t first, uint32_t last) const {
    auto lo = std::lower_bound(by_glyph_.begin(), by_glyph_.end(), std::pair<uint32_t, uint8_t>{first, 0});
    auto hi = std::upper_bound(lo, by_glyph_.end(), std::pair<uint32_t, uint8_t>{last, 0xFF});
    return {lo, hi};
  }
  std::span<const std::pair<uint32_t, uint8_t>> chars_of(uint32_t glyph) const {
    return chars_of(glyph, glyph);
  }

  // Calls covered(character, coverage index) for each character whose glyph
  // the coverage table lists.
  template <class F>
  void for_covered(size_t coverage, F covered) {
    const uint16_t format = t_.u16(coverage), count = t_.u16(coverage + 2);
    if (format == 1) {
      for (size_t k = 0; k < count && t_.ok(); ++k)
        for (auto [glyph, c] : chars_of(t_.u16(coverage + 4 + 2 * k))) covered(c, k);
    } else if (format == 2) {
      for (size_t k = 0; k < count && t_.ok(); ++k) {
        const size_t r = coverage + 4 + 6 * k;
        const uint16_t first = t_.u16(r), last = t_.u16(r + 2), index = t_.u16(r + 4);
        if (first > last) continue;
        for (auto [glyph, c] : chars_of(first, last)) covered(c, index + (glyph - first));
      }
    } else {
      t_.fail();
    }
  }

  TableReader& t_;
  Table which_;
  const std::array<uint32_t, kSlots>& glyphs_;
  CharSet& safe_;
  std::vector<std::pair<uint8_t, uint8_t>>& forbidden_;
  std::vector<std::pair<uint32_t, uint8_t>> by_glyph_;  // (glyph, character), sorted
};

// Runs the analysis over the lookups a shaping plan applies from one table.
bool analyse_plan_table(hb_face_t* face, hb_shape_plan_t* plan, LookupAnalysis::Table which,
                        const std::array<uint32_t, kSlots>& glyphs, CharSet& safe,
                        std::vector<std::pair<uint8_t, uint8_t>>& forbidden) {
  const hb_tag_t tag = which == LookupAnalysis::Table::Sub ? HB_OT_TAG_GSUB : HB_OT_TAG_GPOS;
  hb_set_t* lookups = hb_set_create();
  hb_ot_shape_plan_collect_lookups(plan, tag, lookups);
  hb_blob_t* blob = hb_face_reference_table(face, tag);
  TableReader t(blob);
  bool understood = true;
  if (!t.empty()) {
    LookupAnalysis analysis(t, which, glyphs, safe, forbidden);
    const size_t list = t.u16(8);
    for (hb_codepoint_t index = HB_SET_VALUE_INVALID; understood && hb_set_next(lookups, &index);)
      understood = index <= 0xFFFF && analysis.lookup(list, uint16_t(index));
  } else {
    understood = hb_set_is_empty(lookups);
  }
  hb_blob_destroy(blob);
  hb_set_destroy(lookups);
  return understood && t.ok();
}

// A legacy kerning table HarfBuzz applies pair by pair: horizontal
// subtables of formats 0 and 2 without cross-stream or minimum values.
bool legacy_kerning_is_pairwise(hb_face_t* face) {
  hb_blob_t* blob = hb_face_reference_table(face, HB_TAG('k', 'e', 'r', 'n'));
  TableReader t(blob);
  bool pairwise = true;
  if (!t.empty()) {
    if (t.u16(0) != 0) {
      pairwise = false;  // the Apple layout
    } else {
      size_t at = 4;
      for (size_t k = 0, n = t.u16(2); k < n && pairwise; ++k) {
        uint16_t length = t.u16(at + 2), coverage = t.u16(at + 4);
        uint16_t format = coverage >> 8, flags = coverage & 0xFF;
        pairwise = (format == 0 || format == 2) && flags == 0x01 && length >= 6;
        at += length;
      }
      pairwise = pairwise && t.ok();
    }
  }
  hb_blob_destroy(blob);
  return pairwise;
}

bool fits_i16(int32_t v) {
  return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
}

}  // namespace

Latin1Shaper::Latin1Shaper(hb_font_t* font) : font_(font), buffer_(hb_buffer_create()) {
  usable_ = analyse();
}

Latin1Shaper::~Latin1Shaper() { hb_buffer_destroy(buffer_); }

bool Latin1Shaper::analyse() {
  hb_face_t* face = hb_font_get_face(font_);
  if (hb_ot_var_get_axis_count(face) > 0 || hb_aat_layout_has_substitution(face) ||
      hb_aat_layout_has_positioning(face) || hb_aat_layout_has_tracking(face) ||
      !legacy_kerning_is_pairwise(face))
    return false;
  // Any ideograph the face lacks stands for all: each becomes the missing glyph.
  for (char32_t c = kFirstIdeograph; c < kFirstIdeograph + 256 && !missing_sample_; ++c)
    if (lacks_ideograph(c)) missing_sample_ = c;
  std::array<bool, kSlots> drawable{};
  for (size_t c = 0; c < kSlots; ++c) {
    hb_codepoint_t g = 0;
    if (c == kMissing)
      drawable[c] = missing_sample_ != 0;
    else
      drawable[c] = hb_font_get_nominal_glyph(font_, hb_codepoint_t(char_at(c)), &g) && g != 0;
    hb_ot_layout_glyph_class_t cls = hb_ot_layout_get_glyph_class(face, g);
    drawable[c] = drawable[c] && (cls == HB_OT_LAYOUT_GLYPH_CLASS_UNCLASSIFIED ||
                                  cls == HB_OT_LAYOUT_GLYPH_CLASS_BASE_GLYPH);
    glyph_[c] = drawable[c] ? g : kNoGlyph;
    advance_[c] = drawable[c] ? hb_font_get_glyph_h_advance(font_, g) : 0;
  }
  for (size_t k = 0; k < plans_.size(); ++k) {
    Plan& plan = plans_[k];
    // The properties HarfBuzz guesses for such a run, and the plan it takes.
    static constexpr const char* kSamples[] = {"a", "1", "\xE4\xB8\x80"};  // by Script
    hb_buffer_clear_contents(buffer_);
    hb_buffer_add_utf8(buffer_, kSamples[k], -1, 0, -1);
    hb_buffer_guess_segment_properties(buffer_);
    hb_segment_properties_t props;
    hb_buffer_get_segment_properties(buffer_, &props);
    hb_shape_plan_t* shape_plan = hb_shape_plan_create_cached(face, &props, nullptr, 0, nullptr);
    // Another shaper (Graphite, say) answers from tables not read here.
    if (std::string_view(hb_shape_plan_get_shaper(shape_plan)) != "ot") {
      hb_shape_plan_destroy(shape_plan);
      return false;
    }
    plan.safe = drawable;
    bool understood =
        analyse_plan_table(face, shape_plan, LookupAnalysis::Table::Sub, glyph_, plan.safe, plan.forbidden) &&
        analyse_plan_table(face, shape_plan, LookupAnalysis::Table::Pos, glyph_, plan.safe, plan.forbidden);
    hb_shape_plan_destroy(shape_plan);
    if (!understood) return false;
  }
  return true;
}

char32_t Latin1Shaper::slot_char(size_t slot) const {
  return slot == kMissing ? missing_sample_ : char_at(slot);
}

bool Latin1Shaper::lacks_ideograph(char32_t c) {
  if (ideographs_.empty()) ideographs_.resize(kLastIdeograph - kFirstIdeograph + 1, 0);
  uint8_t& known = ideographs_[c - kFirstIdeograph];
  if (known == 0) {
    hb_codepoint_t g = 0;
    known = hb_font_get_nominal_glyph(font_, hb_codepoint_t(c), &g) && g != 0 ? 2 : 1;
  }
  return known == 1;
}

bool Latin1Shaper::measure(Script script, size_t a, size_t b, PairAdjust& out) {
  char text[8];
  const size_t first = append_utf8(slot_char(a), text);
  const size_t length = first + append_utf8(slot_char(b), text + first);
  hb_buffer_clear_contents(buffer_);
  hb_buffer_add_utf8(buffer_, text, int(length), 0, int(length));
  hb_buffer_set_flags(buffer_, hb_buffer_flags_t(HB_BUFFER_FLAG_BOT | HB_BUFFER_FLAG_EOT));
  // A pair of neither a letter nor an ideograph takes the script of its run.
  if (script == Script::Latin) hb_buffer_set_script(buffer_, HB_SCRIPT_LATIN);
  if (script == Script::Han) hb_buffer_set_script(buffer_, HB_SCRIPT_HAN);
  hb_buffer_guess_segment_properties(buffer_);
  hb_shape(font_, buffer_, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer_, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &count);
  if (count != 2 || infos[0].codepoint != glyph_[a] || infos[1].codepoint != glyph_[b] ||
      infos[0].cluster != 0 || infos[1].cluster != first || pos[0].y_advance != 0 || pos[1].y_advance != 0)
    return false;
  const int32_t first_advance = pos[0].x_advance - advance_[a];
  const int32_t second_advance = pos[1].x_advance - advance_[b];
  if (pos[0].x_offset != 0 || pos[0].y_offset != 0 || pos[1].y_offset != 0 || !fits_i16(first_advance) ||
      !fits_i16(second_advance) || !fits_i16(pos[1].x_offset))
    return false;
  out.first_advance = int16_t(first_advance);
  out.second_advance = int16_t(second_advance);
  out.second_x = int16_t(pos[1].x_offset);
  return true;
}

Latin1Shaper::PairAdjust* Latin1Shaper::pair_row(Plan& plan, size_t first) {
  plan.pairs[first] = std::make_unique<PairAdjust[]>(kSlots);
  PairAdjust* row = plan.pairs[first].get();
  for (auto [a, b] : plan.forbidden)
    if (a == first) row[b].state = 2;
  return row;
}

bool Latin1Shaper::shape(std::string_view run, std::vector<ShapedGlyph>& out) {
  if (!usable_ || run.empty() || run.size() > std::numeric_limits<uint32_t>::max()) return false;
  // Decodes into `out` first: character indices in `glyph`, byte offsets in `cluster`.
  out.clear();
  std::optional<Script> script;  // of the first Latin letter or ideograph
  for (size_t i = 0; i < run.size();) {
    const uint8_t b = uint8_t(run[i]);
    char32_t c = b;
    size_t length = 1, index;
    auto continues = [&](size_t k) { return i + k < run.size() && (uint8_t(run[i + k]) & 0xC0) == 0x80; };
    if (b < 0x80) {
      index = char_index(c);
    } else if ((b == 0xC2 || b == 0xC3) && continues(1)) {
      c = char32_t((b & 0x1F) << 6 | (uint8_t(run[i + 1]) & 0x3F));
      length = 2;
      index = char_index(c);
    } else if (b >= 0xE4 && b <= 0xE9 && continues(1) && continues(2)) {
      c = char32_t((b & 0x0F) << 12 | (uint8_t(run[i + 1]) & 0x3F) << 6 | (uint8_t(run[i + 2]) & 0x3F));
      length = 3;
      if (c < kFirstIdeograph || !lacks_ideograph(c)) return false;
      index = kMissing;
      if (!script) script = Script::Han;
    } else {
      return false;
    }
    if (index == kNotKnown) return false;
    if (!script && is_latin_letter(c)) script = Script::Latin;
    out.push_back({uint32_t(index), uint32_t(i), 0, 0, 0});
    i += length;
  }
  const Script plan_script = script.value_or(Script::None);
  Plan& plan = plans_[size_t(plan_script)];
  for (const ShapedGlyph& g : out)
    if (!plan.safe[g.glyph]) return false;
  size_t prev = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    ShapedGlyph& g = out[i];
    const size_t c = g.glyph;
    g.glyph = glyph_[c];
    g.x_advance = advance_[c];
    if (i > 0) {
      PairAdjust* row = plan.pairs[prev].get();
      if (!row) row = pair_row(plan, prev);
      PairAdjust& p = row[c];
      if (p.state == 0) p.state = measure(plan_script, prev, c, p) ? 1 : 2;
      if (p.state != 1) return false;
      out[i - 1].x_advance += p.first_advance;
      g.x_advance += p.second_advance;
      g.x_offset += p.second_x;
    }
    prev = c;
  }
  return true;
}

}  // namespace painter
