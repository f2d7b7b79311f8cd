#include "docjson/sheet_reader.h"

#include <array>

#include "docjson/cell_reader.h"
#include "docjson/drawing_reader.h"
#include "docjson/names.h"
#include "docjson/pivot_reader.h"
#include "docjson/record_reader.h"
#include "docjson/rule_reader.h"
#include "docjson/style_reader.h"
#include "docjson/table_reader.h"

namespace docjson {

namespace {

using enum FieldRule;

constexpr std::array<FieldRule, 6> kLineRules = {Optional, Required, Required, Required, Optional, Defaulted};
constexpr std::array<FieldRule, 24> kPrintRules = {
    Required,  Required,  Required,  Optional,  Optional,  Optional,  Required,  Optional,
    Required,  Required,  Required,  Required,  Required,  Required,  Required,  Required,
    Defaulted, Defaulted, Defaulted, Defaulted, Defaulted, Defaulted, Defaulted, Defaulted};
constexpr std::array<FieldRule, 17> kSheetProtectionRules = {
    Defaulted, Defaulted, Required, Required, Required,  Required,  Required,  Required, Required,
    Required,  Required,  Required, Required, Defaulted, Defaulted, Defaulted, Defaulted};
constexpr std::array<FieldRule, 4> kEditRangeRules = {Required, Required, Optional, Defaulted};
constexpr std::array<FieldRule, 4> kIteratedRules = {Required, Required, Required, Required};

const RecordShape kLineShape{kLineInfoFields, "struct LineInfo", kLineRules};
const RecordShape kPrintShape{kPrintSettingsFields, "struct PrintSettings", kPrintRules};
const RecordShape kSheetProtectionShape{kSheetProtectionFields, "struct SheetProtection",
                                        kSheetProtectionRules};
const RecordShape kEditRangeShape{kEditRangeFields, "struct EditRange", kEditRangeRules};
constexpr std::array<FieldRule, 35> kSheetRules = {
    Required,  Required,  Defaulted, Required,  Required, Required, Required, Required, Optional,
    Optional,  Required,  Required,  Required,  Required, Required, Required, Required, Required,
    Required,  Required,  Optional,  Required,  Required, Required, Required, Required, Required,
    Defaulted, Defaulted, Optional,  Defaulted, Required, Required, Required, Defaulted};
const RecordShape kSheetShape{kSheetFields, "struct Sheet", kSheetRules};
const RecordShape kIteratedShape{kIteratedHashFields, "struct variant PasswordHash::Iterated",
                                 kIteratedRules};

constexpr std::array<VariantKind, 2> kPasswordKinds = {VariantKind::Newtype, VariantKind::Struct};

template <typename T>
bool read_optional_pair(TextReader& r, std::optional<std::pair<T, T>>& out, bool (*read)(TextReader&, T&)) {
  return read_optional(r, out, [&](TextReader& r, std::pair<T, T>& pair) {
    return read_fixed(r, 2, "a tuple of size 2",
                      [&](TextReader& r, size_t k) { return read(r, k == 0 ? pair.first : pair.second); });
  });
}

bool read_u32_list(TextReader& r, std::vector<uint32_t>& out) {
  out.clear();
  return read_list(r, [&](TextReader& r) {
    uint32_t v;
    if (!r.charge(sizeof v) || !read_u32(r, v)) return false;
    out.push_back(v);
    return true;
  });
}

bool read_range_list(TextReader& r, std::vector<core::RangeRef>& out) {
  out.clear();
  return read_list(r, [&](TextReader& r) {
    if (!r.charge(sizeof(core::RangeRef))) return false;
    out.emplace_back();
    return range_ref_deserialize(r, out.back());
  });
}

template <typename T, typename Read>
bool read_record_list(TextReader& r, std::vector<T>& out, Read&& read, const T& blank = T{}) {
  out.clear();
  return read_list(r, [&](TextReader& r) {
    if (!r.charge(sizeof(T))) return false;
    out.push_back(blank);
    return read(r, out.back());
  });
}

// [[cell, picture], ...]; where a cell comes twice the later entry wins.
bool read_cell_pictures(TextReader& r, model::CellPictureMap& out) {
  out.clear();
  return read_list(r, [&](TextReader& r) {
    core::CellRef cell;
    auto picture = std::make_shared<model::CellPicture>();
    if (!r.charge(sizeof(model::CellPicture)) ||
        !read_fixed(r, 2, "a tuple of size 2", [&](TextReader& r, size_t k) {
          return k == 0 ? cell_ref_deserialize(r, cell) : cell_picture_deserialize(r, *picture);
        }))
      return false;
    out.insert_or_assign(cell, std::move(picture));
    return true;
  });
}

bool read_margins(TextReader& r, model::Margins& out) {
  const model::Margins defaults;
  float* fields[] = {&out.left, &out.right, &out.top, &out.bottom, &out.header, &out.footer};
  const float fallback[] = {defaults.left,   defaults.right,  defaults.top,
                            defaults.bottom, defaults.header, defaults.footer};
  // A margin written null was not finite; it reads as the usual one.
  return read_fixed(r, 6, "an array of length 6",
                    [&](TextReader& r, size_t k) { return read_f32_or(r, *fields[k], fallback[k]); });
}

bool read_optional_password(TextReader& r, std::optional<model::PasswordHash>& out) {
  bool was_null;
  if (!read_null(r, was_null)) return false;
  if (was_null) {
    out.reset();
    return true;
  }
  model::PasswordHash hash{model::PasswordHash::Legacy{}};
  if (!password_hash_deserialize(r, hash)) return false;
  out = std::move(hash);
  return true;
}

}  // namespace

bool line_info_deserialize(TextReader& r, model::LineInfo& out) {
  return read_record(r, kLineShape, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        return read_optional(r, out.size, read_f32);
      case 1:
        return read_bool(r, out.hidden);
      case 2:
        return read_u8(r, out.outline);
      case 3:
        return read_bool(r, out.collapsed);
      case 4:
        return read_optional(r, out.style, read_u32);
      default:
        return read_bool(r, out.custom);
    }
  });
}

bool line_map_deserialize(TextReader& r, model::LineMap& out) {
  out = model::LineMap();
  return read_u32_map(r, [&](TextReader& r, uint32_t index) {
    model::LineInfo info;
    if (!r.charge(sizeof(model::LineInfo)) || !line_info_deserialize(r, info)) return false;
    out.set(index, info);
    return true;
  });
}

bool print_settings_deserialize(TextReader& r, model::PrintSettings& out) {
  out = model::print_settings_default();
  out.different_first = out.different_odd_even = false;
  out.first_header.clear();
  out.first_footer.clear();
  out.even_header.clear();
  out.even_footer.clear();
  out.hf_scale_with_doc = out.hf_align_with_margins = true;
  return read_record(r, kPrintShape, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        return read_enum(r, kOrientationNames, out.orientation);
      case 1:
        return read_text(r, out.paper);
      case 2:
        return read_margins(r, out.margins);
      case 3:
        return read_optional(r, out.print_area, range_ref_deserialize);
      case 4:
        return read_optional_pair<uint32_t>(r, out.title_rows, read_u32);
      case 5:
        return read_optional_pair<uint32_t>(r, out.title_cols, read_u32);
      case 6:
        return read_u16(r, out.scale);
      case 7:
        return read_optional_pair<uint16_t>(r, out.fit_to, read_u16);
      case 8:
        return read_bool(r, out.gridlines);
      case 9:
        return read_bool(r, out.headings);
      case 10:
        return read_bool(r, out.center_h);
      case 11:
        return read_bool(r, out.center_v);
      case 12:
        return read_text(r, out.header);
      case 13:
        return read_text(r, out.footer);
      case 14:
        return read_u32_list(r, out.row_breaks);
      case 15:
        return read_u32_list(r, out.col_breaks);
      case 16:
        return read_bool(r, out.different_first);
      case 17:
        return read_bool(r, out.different_odd_even);
      case 18:
        return read_text(r, out.first_header);
      case 19:
        return read_text(r, out.first_footer);
      case 20:
        return read_text(r, out.even_header);
      case 21:
        return read_text(r, out.even_footer);
      case 22:
        return read_bool(r, out.hf_scale_with_doc);
      default:
        return read_bool(r, out.hf_align_with_margins);
    }
  });
}

bool password_hash_deserialize(TextReader& r, model::PasswordHash& out) {
  size_t index;
  return read_variant(r, kPasswordHashNames, kPasswordKinds, index, [&](TextReader& r, size_t variant) {
    if (variant == 0) {
      model::PasswordHash::Legacy legacy;
      if (!read_u16(r, legacy.hash)) return false;
      out.form = legacy;
      return true;
    }
    model::PasswordHash::Iterated iterated;
    if (!read_record(r, kIteratedShape, [&](TextReader& r, size_t field) {
          switch (field) {
            case 0:
              return read_text(r, iterated.algorithm);
            case 1:
              return read_text(r, iterated.hash);
            case 2:
              return read_text(r, iterated.salt);
            default:
              return read_u32(r, iterated.spin_count);
          }
        }))
      return false;
    out.form = std::move(iterated);
    return true;
  });
}

bool sheet_protection_deserialize(TextReader& r, model::SheetProtection& out) {
  out = model::SheetProtection{};
  bool* flags[] = {&out.select_locked,  &out.select_unlocked, &out.format_cells,
                   &out.format_columns, &out.format_rows,     &out.insert_columns,
                   &out.insert_rows,    &out.delete_columns,  &out.delete_rows,
                   &out.sort,           &out.autofilter,      &out.insert_hyperlinks,
                   &out.pivot_tables,   &out.edit_objects,    &out.edit_scenarios};
  return read_record(r, kSheetProtectionShape, [&](TextReader& r, size_t field) {
    if (field == 0) return read_optional_password(r, out.password);
    if (field == 1) return read_optional(r, out.password_hash, read_u64);
    return read_bool(r, *flags[field - 2]);
  });
}

bool edit_range_deserialize(TextReader& r, model::EditRange& out) {
  out = model::EditRange{};
  return read_record(r, kEditRangeShape, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        return read_text(r, out.title);
      case 1:
        return read_range_list(r, out.ranges);
      case 2:
        return read_optional_password(r, out.password);
      default:
        return read_optional(r, out.security_descriptor, read_text);
    }
  });
}

bool sheet_deserialize(TextReader& r, model::Sheet& out, CellReadNotes* notes) {
  out = model::sheet_new("");
  out.view = model::SheetView::Normal;
  return read_record(r, kSheetShape, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        return read_text(r, out.name);
      case 1:
        return cell_store_deserialize(r, out.cells, notes);
      case 2:
        return read_cell_pictures(r, out.cell_pictures.mut());
      case 3:
        return line_map_deserialize(r, out.cols.mut());
      case 4:
        return line_map_deserialize(r, out.rows.mut());
      // Sizes written null were not finite; a new sheet's sizes stand in.
      case 5:
        return read_f32_or(r, out.default_col_width, model::kDefaultColWidth);
      case 6:
        return read_f32_or(r, out.default_row_height, model::kDefaultRowHeight);
      case 7:
        return range_list_deserialize(r, out.merges);
      case 8:
        return read_optional_pair<uint32_t>(r, out.freeze, read_u32);
      case 9:
        return read_optional(r, out.tab_color, color_deserialize);
      case 10:
        return read_enum(r, kVisibilityNames, out.visibility);
      case 11:
        return read_bool(r, out.show_gridlines);
      case 12:
        return read_bool(r, out.show_headings);
      case 13:
        return read_bool(r, out.show_formulas);
      case 14:
        return read_bool(r, out.show_zeros);
      case 15:
        return read_bool(r, out.right_to_left);
      case 16:
        return read_u16(r, out.zoom);
      case 17:
        return read_record_list(r, out.cond_formats.mut(), cond_format_deserialize,
                                model::CondFormat{{}, model::CfRule{model::CfRule::Blanks{}}, 0, false});
      case 18:
        return read_record_list(r, out.validations.mut(), validation_deserialize);
      case 19:
        return read_record_list(r, out.tables.mut(), table_deserialize);
      case 20:
        return read_optional(r, out.autofilter, auto_filter_deserialize);
      case 21:
        return comment_map_deserialize(r, out.comments);
      case 22:
        return hyperlink_map_deserialize(r, out.hyperlinks);
      case 23:
        return read_record_list(r, out.charts.mut(), chart_deserialize);
      case 24:
        return read_record_list(r, out.images.mut(), image_deserialize);
      case 25:
        return read_record_list(r, out.shapes.mut(), shape_deserialize);
      case 26:
        return read_record_list(r, out.sparklines.mut(), sparkline_deserialize);
      case 27:
        return read_record_list(r, out.slicers.mut(), slicer_deserialize);
      case 28:
        return read_record_list(r, out.pivots.mut(), pivot_table_deserialize);
      case 29:
        return read_optional(r, out.protection, sheet_protection_deserialize);
      case 30:
        return read_record_list(r, out.edit_ranges.mut(), edit_range_deserialize);
      case 31:
        return print_settings_deserialize(r, out.print);
      case 32:
        return cell_ref_deserialize(r, out.view_active);
      case 33:
        return cell_ref_deserialize(r, out.view_top_left);
      default:
        return read_enum(r, kSheetViewNames, out.view);
    }
  });
}

}  // namespace docjson
