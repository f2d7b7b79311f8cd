/*
 * Reads colours and cell styles from a TextReader by walking record shapes. read_record hands each
 * callback the index of the field it has reached, and the callback picks the member to fill and
 * the function that reads it. That index is the field's position in the matching name list, so the
 * cases must follow the order of that list. A false return passes straight up through the nested
 * readers to the public functions. color_deserialize and style_table_deserialize build their
 * result aside and assign it on success, while style_deserialize fills the caller's object as it
 * goes.
 */
#include "docjson/style_reader.h"

#include <array>

#include "docjson/names.h"
#include "docjson/record_reader.h"

namespace docjson {

namespace {

// Makes a rule list of N entries at compile time. N has to equal the record's field count: six
// serves styles, borders and alignment alike.
template <size_t N>
constexpr std::array<FieldRule, N> all_required() {
  std::array<FieldRule, N> rules{};
  rules.fill(FieldRule::Required);
  return rules;
}

constexpr auto kRequired2 = all_required<2>();
constexpr auto kRequired3 = all_required<3>();
constexpr auto kRequired6 = all_required<6>();
constexpr auto kRequired8 = all_required<8>();
constexpr auto kRequired1 = all_required<1>();

const RecordShape kStyleShape{kStyleFields, "struct Style", kRequired6};
const RecordShape kFontShape{kFontFields, "struct Font", kRequired8};
const RecordShape kFillShape{kFillFields, "struct Fill", kRequired3};
const RecordShape kBordersShape{kBordersFields, "struct Borders", kRequired6};
const RecordShape kBorderLineShape{kBorderLineFields, "struct BorderLine", kRequired2};
const RecordShape kAlignmentShape{kAlignmentFields, "struct Alignment", kRequired6};
const RecordShape kProtectionShape{kProtectionFields, "struct Protection", kRequired2};
const RecordShape kStyleTableShape{kStyleTableFields, "struct StyleTable", kRequired1};

// Indexed by variant: 0 is a bare name, 1 carries one value, 2 carries a tuple. color_deserialize
// uses the same numbers.
constexpr std::array<VariantKind, 3> kColorKinds = {VariantKind::Unit, VariantKind::Newtype,
                                                    VariantKind::Tuple};

// [theme index, tint in thousandths].
bool color_theme_deserialize(TextReader& r, model::Color& out) {
  constexpr std::string_view kDescription = "tuple variant Color::Theme";
  const int c = r.peek();
  if (c != '[') return fail_invalid_type(r, kDescription);
  if (!r.open_bracket()) return false;
  bool more;
  for (size_t k = 0; k < 2; ++k) {
    if (!next_element(r, k == 0, more)) return false;
    // A short array ends here with k as the count of elements read: [4] stops at k = 1 and reports
    // "invalid length 1, expected tuple variant Color::Theme with 2 elements".
    if (!more) {
      r.close_bracket();
      return r.fail_consumed("invalid length " + std::to_string(k) + ", expected " +
                             std::string(kDescription) + " with 2 elements");
    }
    // Position decides the type. The index is an unsigned 8-bit number, while the tint is signed
    // 16-bit and may be negative: -250 means -0.25.
    if (!(k == 0 ? read_u8(r, out.theme) : read_i16(r, out.tint))) return false;
  }
  return read_fixed_end(r);
}

bool read_border_line(TextReader& r, model::BorderLine& out) {
  return read_record(r, kBorderLineShape, [&](TextReader& r, size_t field) {
    return field == 0 ? read_enum(r, kBorderStyleNames, out.style) : color_deserialize(r, out.color);
  });
}

bool read_font(TextReader& r, model::Font& out) {
  return read_record(r, kFontShape, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        return read_text(r, out.name);
      case 1:
        // A null size becomes 11 here, so it does not make the whole style fail.
        return read_f32_or(r, out.size, 11.0f);  // null: a size that was not finite
      case 2:
        return read_bool(r, out.bold);
      case 3:
        return read_bool(r, out.italic);
      case 4:
        return read_enum(r, kUnderlineNames, out.underline);
      case 5:
        return read_bool(r, out.strike);
      case 6:
        return color_deserialize(r, out.color);
      default:
        return read_enum(r, kVertAlignNames, out.vert);
    }
  });
}

bool read_fill(TextReader& r, model::Fill& out) {
  return read_record(r, kFillShape, [&](TextReader& r, size_t field) {
    if (field == 0) return read_enum(r, kPatternTypeNames, out.pattern);
    return color_deserialize(r, field == 1 ? out.fg : out.bg);
  });
}

bool read_borders(TextReader& r, model::Borders& out) {
  // Pointers in field order, so the index picks the side directly: field 4 is diag_down. All six
  // share one type, so an order differing from kBordersFields would compile and put lines on the
  // wrong sides.
  model::BorderLine* sides[] = {&out.left, &out.right, &out.top, &out.bottom, &out.diag_down, &out.diag_up};
  return read_record(r, kBordersShape,
                     [&](TextReader& r, size_t field) { return read_border_line(r, *sides[field]); });
}

bool read_alignment(TextReader& r, model::Alignment& out) {
  return read_record(r, kAlignmentShape, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        return read_enum(r, kHAlignNames, out.h);
      case 1:
        return read_enum(r, kVAlignNames, out.v);
      case 2:
        return read_bool(r, out.wrap);
      case 3:
        return read_bool(r, out.shrink);
      case 4:
        return read_u8(r, out.indent);
      default:
        return read_i16(r, out.rotation);
    }
  });
}

bool read_protection(TextReader& r, model::Protection& out) {
  return read_record(r, kProtectionShape, [&](TextReader& r, size_t field) {
    return read_bool(r, field == 0 ? out.locked : out.hidden);
  });
}

}  // namespace

bool color_deserialize(TextReader& r, model::Color& out) {
  size_t index;
  // Filled aside and copied to out at the end, so a failed read leaves the caller's colour as it
  // was.
  model::Color color;
  if (!read_variant(r, kColorNames, kColorKinds, index, [&](TextReader& r, size_t variant) {
        if (variant == 1) {
          uint32_t rgb;
          if (!read_u32(r, rgb)) return false;
          color = model::Color::from_rgb(rgb);
          // Set again after from_rgb, so the field holds the number as it was read, whatever
          // from_rgb makes of it.
          color.rgb = rgb;
          return true;
        }
        // Anything but variant 1 is taken as Theme, which relies on the callback not being run for
        // the payload-free variant 0. The kind is set here because color_theme_deserialize fills
        // in only theme and tint.
        color.kind = model::Color::Kind::Theme;
        return color_theme_deserialize(r, color);
      }))
    return false;
  if (index == 0) color = model::Color::automatic();
  out = color;
  return true;
}

bool style_deserialize(TextReader& r, model::Style& out) {
  return read_record(r, kStyleShape, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        return read_font(r, out.font);
      case 1:
        return read_fill(r, out.fill);
      case 2:
        return read_borders(r, out.borders);
      case 3:
        return read_alignment(r, out.align);
      case 4: {
        std::string code;
        if (!read_text(r, code)) return false;
        // "General" takes the text from general_format_code instead of building a new one. The
        // match is exact, so "general" gets a text of its own.
        out.num_fmt = code == "General" ? model::general_format_code() : core::SharedText(code);
        return true;
      }
      default:
        return read_protection(r, out.protection);
    }
  });
}

bool style_table_deserialize(TextReader& r, model::StyleTable& out) {
  std::vector<model::Style> styles;
  if (!read_record(r, kStyleTableShape, [&](TextReader& r, size_t) {
        styles.clear();
        return read_list(r, [&](TextReader& r) {
          // The reader is charged for one Style before the vector grows, so a refusal stops the
          // read before that memory is taken.
          if (!r.charge(sizeof(model::Style))) return false;
          styles.emplace_back();
          return style_deserialize(r, styles.back());
        });
      }))
    return false;
  // Even an empty list gives one entry, so index 0 exists in a table read here.
  if (styles.empty()) styles.emplace_back();
  // Resets the rest of the table too, so nothing it held before stays beside the new styles.
  out = model::StyleTable{};
  out.styles = std::move(styles);
  return true;
}

}  // namespace docjson
