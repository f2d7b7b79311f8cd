#include "docjson/sheet_text.h"

#include <span>

#include "core/value_json.h"
#include "docjson/drawing_text.h"
#include "docjson/names.h"
#include "docjson/pivot_text.h"
#include "docjson/rule_text.h"
#include "docjson/style_text.h"
#include "docjson/table_text.h"
#include "docjson/writer.h"

namespace docjson {
namespace {

void write_range_list_field(core::JsonWriter& w, std::string_view key,
                            const std::vector<core::RangeRef>& ranges) {
  w.key(key);
  w.begin_array();
  for (const core::RangeRef& range : ranges) {
    w.element();
    core::range_ref_serialize(w, range);
  }
  w.end_array();
}

}  // namespace

core::Result<void> sheet_serialize(const model::Sheet& sheet, core::JsonWriter& w, size_t max_bytes) {
  w.begin_object();
  write_json_string_field(w, "name", sheet.name);
  core::Result<void> cells = cell_store_serialize(w, "cells", sheet.cells, max_bytes);
  if (!cells) return cells;
  if (sheet.cell_pictures && !sheet.cell_pictures->empty()) {
    w.key("cell_pictures");
    serialize_cell_picture_list(*sheet.cell_pictures, w);
  }
  const model::LineMap no_lines;
  w.key("cols");
  line_map_serialize(sheet.cols ? *sheet.cols : no_lines, w);
  w.key("rows");
  line_map_serialize(sheet.rows ? *sheet.rows : no_lines, w);
  write_json_f32_field(w, "default_col_width", sheet.default_col_width);
  write_json_f32_field(w, "default_row_height", sheet.default_row_height);
  write_range_list_field(w, "merges", sheet.merges);
  write_optional_u32_pair_field(w, "freeze", sheet.freeze);
  write_optional_color_field(w, "tab_color", sheet.tab_color);
  write_json_variant_field(w, "visibility", kVisibilityNames, sheet.visibility);
  write_json_bool_field(w, "show_gridlines", sheet.show_gridlines);
  write_json_bool_field(w, "show_headings", sheet.show_headings);
  write_json_bool_field(w, "show_formulas", sheet.show_formulas);
  write_json_bool_field(w, "show_zeros", sheet.show_zeros);
  write_json_bool_field(w, "right_to_left", sheet.right_to_left);
  write_json_u16_field(w, "zoom", sheet.zoom);
  write_json_list_field(w, "cond_formats", sheet.cond_formats.get(), cond_format_serialize);
  write_json_list_field(w, "validations", sheet.validations.get(), validation_serialize);
  write_json_list_field(w, "tables", sheet.tables.get(), table_serialize);
  w.key("autofilter");
  if (sheet.autofilter) {
    auto_filter_serialize(*sheet.autofilter, w);
  } else {
    w.null();
  }
  w.key("comments");
  write_comment_map(w, sheet.comments);
  w.key("hyperlinks");
  write_hyperlink_map(w, sheet.hyperlinks);
  write_json_list_field(w, "charts", sheet.charts.get(), chart_serialize);
  write_json_list_field(w, "images", sheet.images.get(), image_serialize);
  write_json_list_field(w, "shapes", sheet.shapes.get(), shape_serialize);
  write_json_list_field(w, "sparklines", sheet.sparklines.get(), sparkline_serialize);
  write_json_list_field(w, "slicers", sheet.slicers.get(), slicer_serialize);
  write_json_list_field(w, "pivots", sheet.pivots.get(), pivot_table_serialize);
  w.key("protection");
  if (sheet.protection) {
    sheet_protection_serialize(*sheet.protection, w);
  } else {
    w.null();
  }
  if (!sheet.edit_ranges.empty())
    write_json_list_field(w, "edit_ranges", sheet.edit_ranges.get(), edit_range_serialize);
  w.key("print");
  print_settings_serialize(sheet.print, w);
  w.key("view_active");
  core::cell_ref_serialize(w, sheet.view_active);
  w.key("view_top_left");
  core::cell_ref_serialize(w, sheet.view_top_left);
  write_json_variant_field(w, "view", kSheetViewNames, sheet.view);
  w.end_object();
  return {};
}

void line_info_serialize(const model::LineInfo& info, core::JsonWriter& w) {
  w.begin_object();
  write_optional_f32_field(w, "size", info.size);
  write_json_bool_field(w, "hidden", info.hidden);
  write_json_u8_field(w, "outline", info.outline);
  write_json_bool_field(w, "collapsed", info.collapsed);
  write_optional_u32_field(w, "style", info.style);
  write_json_bool_field(w, "custom", info.custom);
  w.end_object();
}

void line_map_serialize(const model::LineMap& lines, core::JsonWriter& w) {
  w.begin_object();
  for (const auto& [index, info] : lines) {
    write_json_u32_map_key(w, index);
    w.output() += ": ";
    line_info_serialize(info, w);
  }
  w.end_object();
}

void print_settings_serialize(const model::PrintSettings& print, core::JsonWriter& w) {
  w.begin_object();
  write_json_variant_field(w, "orientation", kOrientationNames, print.orientation);
  write_json_string_field(w, "paper", print.paper);
  w.key("margins");
  w.begin_array();
  for (float margin : {print.margins.left, print.margins.right, print.margins.top, print.margins.bottom,
                       print.margins.header, print.margins.footer}) {
    w.element();
    w.f32(margin);
  }
  w.end_array();
  w.key("print_area");
  if (print.print_area) {
    core::range_ref_serialize(w, *print.print_area);
  } else {
    w.null();
  }
  write_optional_u32_pair_field(w, "title_rows", print.title_rows);
  write_optional_u32_pair_field(w, "title_cols", print.title_cols);
  write_json_u16_field(w, "scale", print.scale);
  std::optional<std::pair<uint32_t, uint32_t>> fit_to;
  if (print.fit_to) fit_to.emplace(print.fit_to->first, print.fit_to->second);
  write_optional_u32_pair_field(w, "fit_to", fit_to);
  write_json_bool_field(w, "gridlines", print.gridlines);
  write_json_bool_field(w, "headings", print.headings);
  write_json_bool_field(w, "center_h", print.center_h);
  write_json_bool_field(w, "center_v", print.center_v);
  write_json_string_field(w, "header", print.header);
  write_json_string_field(w, "footer", print.footer);
  w.key("row_breaks");
  write_json_u32_list(w, print.row_breaks);
  w.key("col_breaks");
  write_json_u32_list(w, print.col_breaks);
  write_json_bool_field(w, "different_first", print.different_first);
  write_json_bool_field(w, "different_odd_even", print.different_odd_even);
  write_json_string_field(w, "first_header", print.first_header);
  write_json_string_field(w, "first_footer", print.first_footer);
  write_json_string_field(w, "even_header", print.even_header);
  write_json_string_field(w, "even_footer", print.even_footer);
  write_json_bool_field(w, "hf_scale_with_doc", print.hf_scale_with_doc);
  write_json_bool_field(w, "hf_align_with_margins", print.hf_align_with_margins);
  w.end_object();
}

void sheet_protection_serialize(const model::SheetProtection& protection, core::JsonWriter& w) {
  w.begin_object();
  if (protection.password) {
    w.key("password");
    password_hash_serialize(*protection.password, w);
  }
  if (protection.password_hash) write_json_u64_field(w, "password_hash", *protection.password_hash);
  write_json_bool_field(w, "select_locked", protection.select_locked);
  write_json_bool_field(w, "select_unlocked", protection.select_unlocked);
  write_json_bool_field(w, "format_cells", protection.format_cells);
  write_json_bool_field(w, "format_columns", protection.format_columns);
  write_json_bool_field(w, "format_rows", protection.format_rows);
  write_json_bool_field(w, "insert_columns", protection.insert_columns);
  write_json_bool_field(w, "insert_rows", protection.insert_rows);
  write_json_bool_field(w, "delete_columns", protection.delete_columns);
  write_json_bool_field(w, "delete_rows", protection.delete_rows);
  write_json_bool_field(w, "sort", protection.sort);
  write_json_bool_field(w, "autofilter", protection.autofilter);
  write_json_bool_field(w, "insert_hyperlinks", protection.insert_hyperlinks);
  write_json_bool_field(w, "pivot_tables", protection.pivot_tables);
  write_json_bool_field(w, "edit_objects", protection.edit_objects);
  write_json_bool_field(w, "edit_scenarios", protection.edit_scenarios);
  w.end_object();
}

void edit_range_serialize(const model::EditRange& range, core::JsonWriter& w) {
  w.begin_object();
  write_json_string_field(w, "title", range.title);
  write_range_list_field(w, "ranges", range.ranges);
  w.key("password");
  if (range.password) {
    password_hash_serialize(*range.password, w);
  } else {
    w.null();
  }
  if (range.security_descriptor)
    write_json_string_field(w, "security_descriptor", *range.security_descriptor);
  w.end_object();
}

void password_hash_serialize(const model::PasswordHash& hash, core::JsonWriter& w) {
  if (const auto* legacy = hash.legacy()) {
    open_variant(w, kPasswordHashNames[0]);
    w.u64(legacy->hash);
    w.end_object();
    return;
  }
  const auto* iterated = hash.iterated();
  open_variant(w, kPasswordHashNames[1]);
  w.begin_object();
  write_json_string_field(w, "algorithm", iterated->algorithm);
  write_json_string_field(w, "hash", iterated->hash);
  write_json_string_field(w, "salt", iterated->salt);
  write_json_u32_field(w, "spin_count", iterated->spin_count);
  w.end_object();
  w.end_object();
}

}  // namespace docjson
