/*
 * Reads tables, their columns, autofilters, filter criteria, slicers and anchors from a
 * TextReader. As with styles, read_record passes a field index to a callback that chooses the
 * member and its reader, and a false return ends the whole read. The rule lists say which fields
 * may be missing, and a member whose field is missing keeps the value it had before the read, so
 * defaults must be in place first. Tables and autofilters share one filter list reader, which in
 * turn calls the criterion reader for each entry. Most results are filled in place, so after a
 * failure the output can be partly written.
 */
#include "docjson/table_reader.h"

#include <array>

#include "docjson/cell_reader.h"
#include "docjson/names.h"
#include "docjson/record_reader.h"
#include "docjson/style_reader.h"

namespace docjson {

namespace {

using enum FieldRule;

// Only the last field, mode, may be missing; anchor_deserialize sets its default beforehand.
constexpr std::array<FieldRule, 6> kAnchorRules = {Required, Required, Required,
                                                   Required, Required, Defaulted};
// The twelve required entries run from id to filter_button. The five defaulted ones are filter,
// table_type, connection_id, header_style and data_style.
constexpr std::array<FieldRule, 17> kTableRules = {
    Required, Required, Required, Required,  Required,  Required,  Required,  Required, Required,
    Required, Required, Required, Defaulted, Defaulted, Defaulted, Defaulted, Defaulted};
// Only name and totals are required. The rule deals with a missing key, while read_optional in
// read_table_column deals with the value that is given.
constexpr std::array<FieldRule, 9> kColumnRules = {Required,  Required,  Optional,  Optional, Defaulted,
                                                   Defaulted, Defaulted, Defaulted, Defaulted};
constexpr std::array<FieldRule, 4> kXmlRules = {Required, Required, Required, Required};
constexpr std::array<FieldRule, 2> kAutoFilterRules = {Required, Required};
constexpr std::array<FieldRule, 7> kSlicerRules = {Required, Required, Required, Required,
                                                   Required, Optional, Required};
constexpr std::array<FieldRule, 2> kValuesRules = {Required, Required};
constexpr std::array<FieldRule, 3> kCustomRules = {Required, Optional, Required};
constexpr std::array<FieldRule, 3> kTop10Rules = {Required, Required, Required};
constexpr std::array<FieldRule, 2> kIconRules = {Required, Optional};

const RecordShape kAnchorShape{kAnchorFields, "struct Anchor", kAnchorRules};
const RecordShape kTableShape{kTableFields, "struct Table", kTableRules};
const RecordShape kColumnShape{kTableColumnFields, "struct TableColumn", kColumnRules};
const RecordShape kXmlShape{kXmlColumnPrFields, "struct XmlColumnPr", kXmlRules};
const RecordShape kAutoFilterShape{kAutoFilterFields, "struct AutoFilter", kAutoFilterRules};
const RecordShape kSlicerShape{kSlicerFields, "struct Slicer", kSlicerRules};
const RecordShape kValuesShape{kValuesCriterionFields, "struct variant FilterCriterion::Values",
                               kValuesRules};
const RecordShape kCustomShape{kCustomCriterionFields, "struct variant FilterCriterion::Custom",
                               kCustomRules};
const RecordShape kTop10Shape{kTop10CriterionFields, "struct variant FilterCriterion::Top10", kTop10Rules};
const RecordShape kIconShape{kIconCriterionFields, "struct variant FilterCriterion::Icon", kIconRules};

// Indexed like kFilterCriterionNames: Values, Custom, Top10, AboveAverage, FillColor, FontColor,
// Icon. The cases in filter_criterion_deserialize use the same order, so a new variant has to be
// added at the same place in each.
constexpr std::array<VariantKind, 7> kCriterionKinds = {
    VariantKind::Struct,  VariantKind::Struct,  VariantKind::Struct, VariantKind::Newtype,
    VariantKind::Newtype, VariantKind::Newtype, VariantKind::Struct};

bool read_xml_column(TextReader& r, model::XmlColumnPr& out) {
  return read_record(r, kXmlShape, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        return read_u32(r, out.map_id);
      case 1:
        return read_text(r, out.xpath);
      case 2:
        return read_text(r, out.data_type);
      default:
        return read_bool(r, out.denormalized);
    }
  });
}

// Expects a freshly made column, since it sets no defaults itself: a missing unique_name or
// filter_button_hidden leaves the member as it was passed in.
bool read_table_column(TextReader& r, model::TableColumn& out) {
  return read_record(r, kColumnShape, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        return read_text(r, out.name);
      case 1:
        return read_enum(r, kTotalsFunctionNames, out.totals);
      case 2:
        return read_optional(r, out.totals_label, read_text);
      case 3:
        return read_optional(r, out.formula, read_text);
      case 4:
        return read_optional(r, out.unique_name, read_text);
      case 5:
        return read_optional(r, out.xml, read_xml_column);
      case 6:
        return read_optional(r, out.query_field_id, read_u32);
      case 7:
        return read_optional(r, out.data_style, style_deserialize);
      // A style given here must be complete, because style_deserialize requires all six of its
      // parts.
      default:
        return read_bool(r, out.filter_button_hidden);
    }
  });
}

}  // namespace

bool anchor_deserialize(TextReader& r, model::Anchor& out) {
  // Set before reading, so text without a mode gives MoveAndSize whatever out held before. The
  // other five fields are required and need no such start.
  out.mode = model::AnchorMode::MoveAndSize;
  return read_record(r, kAnchorShape, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        return cell_ref_deserialize(r, out.cell);
      // Sizes written null were not finite.
      case 1:
        // A null offset or size becomes 0, so an anchor with a null width is still read, with
        // width 0.
        return read_f32_or(r, out.dx, 0);
      case 2:
        return read_f32_or(r, out.dy, 0);
      case 3:
        return read_f32_or(r, out.width, 0);
      case 4:
        return read_f32_or(r, out.height, 0);
      default:
        return read_enum(r, kAnchorModeNames, out.mode);
    }
  });
}

// Each case reads its payload into a local and assigns out.form once that payload is complete, so
// a failure inside the payload leaves the earlier form in place. The index that read_variant
// returns is not needed afterwards, because each variant has a payload and its case sets the form.
bool filter_criterion_deserialize(TextReader& r, model::FilterCriterion& out) {
  using C = model::FilterCriterion;
  size_t index;
  return read_variant(r, kFilterCriterionNames, kCriterionKinds, index, [&](TextReader& r, size_t variant) {
    switch (variant) {
      case 0: {
        C::Values values;
        if (!read_record(r, kValuesShape, [&](TextReader& r, size_t field) {
              return field == 0 ? read_text_list(r, values.values) : read_bool(r, values.blanks);
            }))
          return false;
        out.form = std::move(values);
        return true;
      }
      case 1: {
        C::Custom custom;
        if (!read_record(r, kCustomShape, [&](TextReader& r, size_t field) {
              // The first condition is required and the second may be null. The joining flag is
              // required even then: a single condition still needs its "and" key. The member is
              // called and_ because "and" is a reserved word in C++.
              if (field == 0) return read_text_pair(r, custom.a);
              if (field == 1) return read_optional(r, custom.b, read_text_pair);
              return read_bool(r, custom.and_);
            }))
          return false;
        out.form = std::move(custom);
        return true;
      }
      case 2: {
        C::Top10 top;
        if (!read_record(r, kTop10Shape, [&](TextReader& r, size_t field) {
              // Field 2 is the count; fields 0 and 1 are the two flags, bottom and percent.
              if (field == 2) return read_u32(r, top.count);
              return read_bool(r, field == 0 ? top.bottom : top.percent);
            }))
          return false;
        out.form = top;
        return true;
      }
      case 3: {
        C::AboveAverage above;
        // The payload is a bare boolean with no record around it.
        if (!read_bool(r, above.above)) return false;
        out.form = above;
        return true;
      }
      case 4: {
        // Cases 4 and 5 read the same colour payload. Only the type stored in out.form tells a
        // fill colour from a font colour.
        C::FillColor fill;
        if (!color_deserialize(r, fill.color)) return false;
        out.form = fill;
        return true;
      }
      case 5: {
        C::FontColor font;
        if (!color_deserialize(r, font.color)) return false;
        out.form = font;
        return true;
      }
      default: {
        C::Icon icon;
        if (!read_record(r, kIconShape, [&](TextReader& r, size_t field) {
              return field == 0 ? read_text(r, icon.set) : read_optional(r, icon.id, read_u32);
            }))
          return false;
        out.form = std::move(icon);
        return true;
      }
    }
  });
}

bool column_filter_list_deserialize(TextReader& r, std::vector<model::ColumnFilter>& out) {
  // Emptied first, so entries are not added to old ones. On failure the list holds the entries
  // completed before it.
  out.clear();
  return read_list(r, [&](TextReader& r) {
    if (!r.charge(sizeof(model::ColumnFilter))) return false;
    // The criterion needs some form to start with, so it gets an empty Values, which
    // filter_criterion_deserialize replaces.
    model::ColumnFilter entry{0, model::FilterCriterion{model::FilterCriterion::Values{}}};
    // An entry is a two-element array, not an object: [2, criterion] gives column number 2 and its
    // criterion.
    if (!read_fixed(r, 2, "a tuple of size 2", [&](TextReader& r, size_t k) {
          return k == 0 ? read_u32(r, entry.first) : filter_criterion_deserialize(r, entry.second);
        }))
      return false;
    out.push_back(std::move(entry));
    return true;
  });
}

bool table_deserialize(TextReader& r, model::Table& out) {
  // Starts from a fresh table, because a missing defaulted field would otherwise keep what out
  // held. The old contents are therefore gone even when the read fails.
  out = model::Table{};
  return read_record(r, kTableShape, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        return read_u32(r, out.id);
      case 1:
        return read_text(r, out.name);
      case 2:
        return range_ref_deserialize(r, out.range);
      case 3:
        return read_bool(r, out.header_row);
      case 4:
        return read_bool(r, out.totals_row);
      case 5:
        out.columns.clear();
        return read_list(r, [&](TextReader& r) {
          if (!r.charge(sizeof(model::TableColumn))) return false;
          // The column is added first and read in place, so a failure leaves a partly filled
          // column at the end, unlike the filter list, which adds completed entries only. The
          // reference to the last column stays valid because the nested read does not touch the
          // vector.
          out.columns.emplace_back();
          return read_table_column(r, out.columns.back());
        });
      case 6:
        return read_text(r, out.style);
      case 7:
        return read_bool(r, out.banded_rows);
      case 8:
        return read_bool(r, out.banded_cols);
      case 9:
        return read_bool(r, out.first_col);
      case 10:
        return read_bool(r, out.last_col);
      case 11:
        return read_bool(r, out.filter_button);
      case 12:
        return column_filter_list_deserialize(r, out.filter);
      case 13:
        return read_optional(r, out.table_type, read_text);
      case 14:
        return read_optional(r, out.connection_id, read_u32);
      case 15:
        return read_optional(r, out.header_style, style_deserialize);
      default:
        // Index 16, the last of the seventeen fields.
        return read_optional(r, out.data_style, style_deserialize);
    }
  });
}

bool auto_filter_deserialize(TextReader& r, model::AutoFilter& out) {
  return read_record(r, kAutoFilterShape, [&](TextReader& r, size_t field) {
    // No reset is needed as in table_deserialize: both fields are required, and the list reader
    // empties its output itself.
    return field == 0 ? range_ref_deserialize(r, out.range) : column_filter_list_deserialize(r, out.criteria);
  });
}

bool slicer_deserialize(TextReader& r, model::Slicer& out) {
  return read_record(r, kSlicerShape, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        return read_u32(r, out.id);
      case 1:
        return read_text(r, out.table);
      case 2:
        return read_text(r, out.column);
      case 3:
        return read_text(r, out.caption);
      case 4:
        return anchor_deserialize(r, out.anchor);
      case 5:
        // null and an empty list stay apart: null leaves selected without a value, while [] gives
        // a list with no items.
        return read_optional(r, out.selected, read_text_list);
      default:
        return read_u32(r, out.columns);
    }
  });
}

}  // namespace docjson
