/*
 * Reads charts, images, shapes, sparklines, comments and hyperlinks back from document text. A
 * record reader gives read_record a shape, made of field names, a description and field rules,
 * plus a callback that receives a field's index and reads its value into the matching member.
 * Nested records such as series, trendlines and shape formats work the same way, and a false
 * return is passed up through the callers. Comments and hyperlinks are also read as whole maps
 * keyed by A1 text.
 */
#include "docjson/drawing_reader.h"

#include <array>

#include "docjson/cell_reader.h"
#include "docjson/names.h"
#include "docjson/record_reader.h"
#include "docjson/style_reader.h"
#include "docjson/table_reader.h"
#include "model/base64.h"

namespace docjson {

namespace {

using enum FieldRule;

// The rule tables run parallel to the field name lists, and the position is also the case number
// in the reader's switch. Here entry 3 is Optional and case 3 of chart_deserialize reads the
// title; the last entry, 15, is y2_title in the default branch. Adding or moving a field means
// changing the names, the rules and the switch together.
constexpr std::array<FieldRule, 16> kChartRules = {
    Required, Required, Required, Optional, Required, Required,  Required,  Required,
    Required, Optional, Optional, Optional, Required, Defaulted, Defaulted, Defaulted};
constexpr std::array<FieldRule, 3> kLabelRules = {Required, Required, Required};
constexpr std::array<FieldRule, 9> kSeriesRules = {Optional, Optional, Required,  Optional, Optional,
                                                   Required, Optional, Defaulted, Defaulted};
constexpr std::array<FieldRule, 10> kTrendRules = {Required, Optional, Required, Required, Optional,
                                                   Required, Required, Optional, Optional, Optional};
constexpr std::array<FieldRule, 6> kImageRules = {Required, Required, Required,
                                                  Required, Required, Defaulted};
constexpr std::array<FieldRule, 8> kShapeRules = {Required, Required, Required,  Required,
                                                  Required, Required, Defaulted, Defaulted};
constexpr std::array<FieldRule, 2> kObjectLinkRules = {Required, Required};
// All twelve fields are Defaulted, unlike in the other tables.
constexpr std::array<FieldRule, 12> kFormatRules = {Defaulted, Defaulted, Defaulted, Defaulted,
                                                    Defaulted, Defaulted, Defaulted, Defaulted,
                                                    Defaulted, Defaulted, Defaulted, Defaulted};
constexpr std::array<FieldRule, 5> kSparklineRules = {Required, Required, Required, Required, Required};
constexpr std::array<FieldRule, 7> kCommentRules = {Required, Required, Required, Required,
                                                    Required, Required, Defaulted};
constexpr std::array<FieldRule, 3> kHyperlinkRules = {Required, Optional, Defaulted};

const RecordShape kChartShape{kChartFields, "struct Chart", kChartRules};
const RecordShape kLabelShape{kLabelPartsFields, "struct LabelParts", kLabelRules};
const RecordShape kSeriesShape{kSeriesFields, "struct Series", kSeriesRules};
const RecordShape kTrendShape{kTrendlineFields, "struct Trendline", kTrendRules};
const RecordShape kImageShape{kImageFields, "struct Image", kImageRules};
const RecordShape kShapeShape{kShapeFields, "struct Shape", kShapeRules};
const RecordShape kObjectLinkShape{kObjectLinkFields, "struct ObjectLink", kObjectLinkRules};
const RecordShape kFormatShape{kShapeFormatFields, "struct ShapeFormat", kFormatRules};
const RecordShape kSparklineShape{kSparklineFields, "struct Sparkline", kSparklineRules};
const RecordShape kCommentShape{kCommentFields, "struct Comment", kCommentRules};
const RecordShape kHyperlinkShape{kHyperlinkFields, "struct Hyperlink", kHyperlinkRules};

// Positions 3 and 5, the polynomial and the moving average, carry a value; the other four are a
// bare name. The callback and the switch in read_trend_kind rely on these same positions.
constexpr std::array<VariantKind, 6> kTrendKinds = {VariantKind::Unit, VariantKind::Unit,
                                                    VariantKind::Unit, VariantKind::Newtype,
                                                    VariantKind::Unit, VariantKind::Newtype};

// Binds the name table to read_enum so that it fits the reader callback of read_optional; E is
// deduced from the optional passed in.
template <typename E, size_t N>
bool read_optional_enum(TextReader& r, const std::array<std::string_view, N>& names, std::optional<E>& out) {
  return read_optional(r, out, [&](TextReader& r, E& value) { return read_enum(r, names, value); });
}

bool read_optional_color(TextReader& r, std::optional<model::Color>& out) {
  return read_optional(r, out, color_deserialize);
}

// Fills the kind in two steps: the callback stores the variants that carry a value, the switch
// afterwards those that are a name alone. For a polynomial of order 2 the callback sets Polynomial
// with order 2 and the switch then leaves it alone. The result goes to `out` at the end, so a
// failed read leaves `out` unchanged.
bool read_trend_kind(TextReader& r, model::TrendKind& out) {
  using K = model::TrendKind;
  size_t index;
  K kind;
  if (!read_variant(r, kTrendKindNames, kTrendKinds, index, [&](TextReader& r, size_t variant) {
        if (variant == 3) {
          K::Polynomial poly;
          if (!read_u8(r, poly.order)) return false;
          kind.form = poly;
          return true;
        }
        // Of the Newtype positions in kTrendKinds just 5 is left here. Another variant with a
        // value would need its own test above, or it would be read as a moving average.
        K::MovingAverage average;
        if (!read_u32(r, average.period)) return false;
        kind.form = average;
        return true;
      }))
    return false;
  // Indexes 3 and 5 reach the default branch and keep the form the callback stored.
  switch (index) {
    case 0:
      kind.form = K::Linear{};
      break;
    case 1:
      kind.form = K::Exponential{};
      break;
    case 2:
      kind.form = K::Logarithmic{};
      break;
    case 4:
      kind.form = K::Power{};
      break;
    default:
      break;
  }
  out = kind;
  return true;
}

bool read_trendline(TextReader& r, model::Trendline& out) {
  return read_record(r, kTrendShape, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        return read_trend_kind(r, out.kind);
      case 1:
        return read_optional(r, out.name, read_text);
      case 2:
        return read_optional(r, out.forward, read_f64);
      case 3:
        return read_optional(r, out.backward, read_f64);
      case 4:
        return read_optional(r, out.intercept, read_f64);
      case 5:
        return read_bool(r, out.display_equation);
      case 6:
        return read_bool(r, out.display_r_squared);
      case 7:
        return read_optional_color(r, out.color);
      case 8:
        return read_f32_or(r, out.width, 0);
      default:
        return read_optional_enum(r, kDashStyleNames, out.dash);
    }
  });
}

bool read_series(TextReader& r, model::Series& out) {
  return read_record(r, kSeriesShape, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        return read_optional(r, out.name, read_text);
      case 1:
        return read_optional(r, out.categories, read_text);
      case 2:
        return read_text(r, out.values);
      case 3:
        return read_optional(r, out.bubble_sizes, read_text);
      case 4:
        return read_optional_color(r, out.color);
      case 5:
        return read_bool(r, out.secondary);
      case 6:
        return read_optional_enum(r, kChartKindNames, out.kind);
      case 7:
        return read_bool(r, out.smooth);
      default:
        // The list replaces what the series held before; without the clear a second read would
        // append to it.
        out.trendlines.clear();
        return read_list(r, [&](TextReader& r) {
          // Charged before the vector grows, so a refused charge ends the read without adding an
          // element. The trendline is then read in place; the reference from back() stays valid
          // because read_trendline does not touch this vector.
          if (!r.charge(sizeof(model::Trendline))) return false;
          out.trendlines.emplace_back();
          return read_trendline(r, out.trendlines.back());
        });
    }
  });
}

bool read_label_parts(TextReader& r, model::LabelParts& out) {
  // The pointers stand in the order of the label field names, so the field index picks the flag
  // directly: index 1 sets `category`. The array must have as many entries as kLabelRules, since
  // the index is not checked here.
  bool* parts[] = {&out.percent, &out.category, &out.series};
  return read_record(r, kLabelShape,
                     [&](TextReader& r, size_t field) { return read_bool(r, *parts[field]); });
}

bool read_object_link(TextReader& r, model::ObjectLink& out) {
  return read_record(r, kObjectLinkShape, [&](TextReader& r, size_t field) {
    return field == 0 ? read_text(r, out.target) : read_text(r, out.tooltip);
  });
}

bool read_shape_format(TextReader& r, model::ShapeFormat& out) {
  // A default-built format supplies the fallback font size, so the number is not repeated here and
  // follows any change to the model. `out` itself is not reset; shape_deserialize does that for
  // the whole shape before this runs.
  const model::ShapeFormat defaults;
  return read_record(r, kFormatShape, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        return read_bool(r, out.no_line);
      case 1:
        return read_f32_or(r, out.font_size, defaults.font_size);
      case 2:
        return read_bool(r, out.bold);
      case 3:
        return read_bool(r, out.italic);
      case 4:
        return read_optional(r, out.font, read_text);
      case 5:
        return read_optional_color(r, out.text_color);
      case 6:
        // The outline is a two-item array, not an object: item 0 is the color and item 1 the
        // width, with 0 as the width's fallback.
        return read_optional(r, out.text_outline, [](TextReader& r, model::TextOutline& outline) {
          return read_fixed(r, 2, "a tuple of size 2", [&](TextReader& r, size_t k) {
            return k == 0 ? color_deserialize(r, outline.color) : read_f32_or(r, outline.width, 0);
          });
        });
      case 7:
        return read_optional_enum(r, kTextAlignNames, out.align);
      case 8:
        return read_optional_enum(r, kTextAnchorNames, out.anchor);
      case 9:
        return read_f32_or(r, out.rotation, 0);
      case 10:
        return read_bool(r, out.flip_h);
      default:
        return read_bool(r, out.flip_v);
    }
  });
}

// Reads a base64 string into bytes. `out` is assigned after decoding succeeds, so bad text leaves
// the earlier bytes in place.
bool read_bytes(TextReader& r, std::vector<uint8_t>& out) {
  std::string text;
  if (!read_text(r, text)) return false;
  auto bytes = model::base64_decode_bytes(text);
  if (!bytes) {
    // Whitespace after the string is passed first, because fail_consumed works from where the
    // reader then stands.
    r.skip_whitespace();
    return r.fail_consumed("invalid base64");
  }
  out = std::move(*bytes);
  return true;
}

// Members keyed by A1 text, in key order, the key sorting last winning a cell.
template <typename T, typename Read>
bool read_a1_map(TextReader& r, std::map<core::CellRef, T>& out, Read&& read) {
  // Entries are collected by key text before any key is parsed, each with the reader's offset just
  // after its value. The std::map sorts them as strings, so "A10" comes before "A2", and the
  // result does not depend on the order in the document. A key repeated letter for letter keeps
  // its last value.
  std::map<std::string, std::pair<T, size_t>> by_key;
  if (!read_map(r, [&](TextReader& r, const std::string& key) {
        T value{};
        if (!read(r, value)) return false;
        by_key.insert_or_assign(key, std::pair<T, size_t>{std::move(value), r.offset()});
        return true;
      }))
    return false;
  // Cleared once the whole map has been read, so a failure while reading leaves `out` as it was. A
  // bad key found below leaves it partly filled, so callers should not use it after a false
  // return.
  out.clear();
  for (auto& [key, entry] : by_key) {
    const std::optional<core::CellRef> cell = core::parse_cell_ref(key);
    // Text can parse as a reference and still lie outside the sheet. The last row and column
    // themselves are accepted.
    if (!cell || cell->row > core::kLastRow || cell->col > core::kLastCol) {
      // The reader is already past the whole map, so the saved offset is used to point the error
      // at the entry concerned. With several bad keys the one sorting first is reported, even if
      // another stands earlier in the document.
      return r.fail_at("invalid cell reference `" + key + "`", entry.second);
    }
    // Different key texts can name one cell; assigning over the earlier value is what lets the
    // later key win.
    out.insert_or_assign(*cell, std::move(entry.first));
  }
  return true;
}

}  // namespace

bool chart_deserialize(TextReader& r, model::Chart& out) {
  // Starts from a default chart, so nothing from an earlier use of `out` survives in a field whose
  // case does not run.
  out = model::Chart{};
  return read_record(r, kChartShape, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        return read_u32(r, out.id);
      case 1:
        return read_enum(r, kChartKindNames, out.kind);
      case 2:
        return anchor_deserialize(r, out.anchor);
      case 3:
        return read_optional(r, out.title, read_text);
      case 4:
        out.series.clear();
        return read_list(r, [&](TextReader& r) {
          // Same order as for trendlines: charge first, then grow, then read in place. The charge
          // covers the Series object itself; its trendlines are charged one by one in read_series.
          if (!r.charge(sizeof(model::Series))) return false;
          out.series.emplace_back();
          return read_series(r, out.series.back());
        });
      case 5:
        return read_enum(r, kLegendPosNames, out.legend);
      case 6:
        return read_bool(r, out.data_labels);
      case 7:
        return read_bool(r, out.gridlines);
      case 8:
        return read_u32(r, out.style);
      case 9:
        return read_optional(r, out.x_title, read_text);
      case 10:
        return read_optional(r, out.y_title, read_text);
      case 11:
        return read_optional(r, out.source, read_text);
      case 12:
        return read_bool(r, out.by_rows);
      case 13:
        return read_optional(r, out.pivot, read_text);
      case 14:
        return read_label_parts(r, out.label_parts);
      default:
        return read_optional(r, out.y2_title, read_text);
    }
  });
}

// `out` is not reset first, unlike in chart_deserialize, so a field whose case does not run keeps
// what the caller passed in. The picture data arrives as base64 text and goes through read_bytes.
bool image_deserialize(TextReader& r, model::Image& out) {
  return read_record(r, kImageShape, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        return read_u32(r, out.id);
      case 1:
        return anchor_deserialize(r, out.anchor);
      case 2:
        return read_bytes(r, out.data);
      case 3:
        return read_text(r, out.mime);
      case 4:
        return read_text(r, out.alt);
      default:
        return read_optional(r, out.link, read_object_link);
    }
  });
}

bool shape_deserialize(TextReader& r, model::Shape& out) {
  // Also resets the nested format and link, which read_shape_format and read_optional then fill in
  // place.
  out = model::Shape{};
  return read_record(r, kShapeShape, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        return read_u32(r, out.id);
      case 1:
        return read_enum(r, kShapeKindNames, out.kind);
      case 2:
        return anchor_deserialize(r, out.anchor);
      case 3:
        return color_deserialize(r, out.fill);
      case 4:
        return color_deserialize(r, out.line);
      case 5:
        return read_text(r, out.text);
      case 6:
        return read_shape_format(r, out.format);
      default:
        return read_optional(r, out.link, read_object_link);
    }
  });
}

// The cell is a field of the record itself, read by cell_ref_deserialize, whereas comments and
// hyperlinks take theirs from the map key.
bool sparkline_deserialize(TextReader& r, model::Sparkline& out) {
  return read_record(r, kSparklineShape, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        return cell_ref_deserialize(r, out.cell);
      case 1:
        return read_text(r, out.source);
      case 2:
        return read_enum(r, kSparklineKindNames, out.kind);
      case 3:
        return color_deserialize(r, out.color);
      default:
        return read_bool(r, out.markers);
    }
  });
}

// Does not reset `out` as a whole, just the replies. In a map read this is no concern, since
// read_a1_map passes in a fresh value for each entry.
bool comment_deserialize(TextReader& r, model::Comment& out) {
  return read_record(r, kCommentShape, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        return read_text(r, out.author);
      case 1:
        return read_text(r, out.text);
      case 2:
        out.replies.clear();
        return read_list(r, [&](TextReader& r) {
          // sizeof does not evaluate its operand, so naming replies[0] is fine on the vector just
          // cleared. It gives the size of one reply pair, not of the text the pair will hold.
          if (!r.charge(sizeof(out.replies[0]))) return false;
          out.replies.emplace_back();
          return read_text_pair(r, out.replies.back());
        });
      case 3:
        return read_bool(r, out.threaded);
      case 4:
        return read_bool(r, out.resolved);
      case 5:
        return read_bool(r, out.visible);
      default:
        return read_text_list(r, out.dates);
    }
  });
}

// Field 0 is the target, 1 the optional tooltip, and whatever remains is read as the `external`
// flag, so a fourth field would need a test of its own.
bool hyperlink_deserialize(TextReader& r, model::Hyperlink& out) {
  return read_record(r, kHyperlinkShape, [&](TextReader& r, size_t field) {
    if (field == 0) return read_text(r, out.target);
    if (field == 1) return read_optional(r, out.tooltip, read_text);
    return read_bool(r, out.external);
  });
}

// The comment's cell comes from the key alone; comment_deserialize does not see it.
bool comment_map_deserialize(TextReader& r, std::map<core::CellRef, model::Comment>& out) {
  return read_a1_map(r, out, comment_deserialize);
}

bool hyperlink_map_deserialize(TextReader& r, std::map<core::CellRef, model::Hyperlink>& out) {
  return read_a1_map(r, out, hyperlink_deserialize);
}

}  // namespace docjson
