#include "xlsx/style_table_build.h"

#include "core/ascii.h"
#include "xlsx/number_formats.h"

namespace xlsx {

BuiltStyleTable build_style_table(std::span<const model::Style> cell_xfs) {
  BuiltStyleTable out;
  if (cell_xfs.empty()) {
    out.table = model::style_table_default();
    return out;
  }
  // The whole first format, not only its font: a file whose default format
  // carries a fill, number format, alignment or protection shows it on every
  // unstyled cell, and writes it back as format 0.
  out.table = model::style_table_new(cell_xfs[0]);
  out.xf_map.reserve(cell_xfs.size());
  out.xf_map.push_back(0);
  for (size_t i = 1; i < cell_xfs.size(); ++i)
    out.xf_map.push_back(model::intern_style(out.table, cell_xfs[i]));
  return out;
}

uint32_t xf_style_id(std::span<const uint32_t> xf_map, uint32_t s) {
  return s < xf_map.size() ? xf_map[s] : 0;
}

std::vector<uint32_t> styles_for_format_ids(std::span<const uint16_t> format_ids,
                                            const std::map<uint16_t, std::string>& custom_formats,
                                            model::StyleTable& table) {
  std::vector<uint32_t> out;
  out.reserve(format_ids.size());
  for (uint16_t id : format_ids) {
    core::SharedText code;
    if (const auto it = custom_formats.find(id); it != custom_formats.end()) {
      code = core::SharedText(it->second);
    } else {
      code = number_format_for_id(id, {});
    }
    if (core::ascii_iequals(code.view(), "general")) {
      out.push_back(0);
      continue;
    }
    model::Style style = model::style_default();
    style.num_fmt = std::move(code);
    out.push_back(model::intern_style(table, std::move(style)));
  }
  return out;
}

}  // namespace xlsx
