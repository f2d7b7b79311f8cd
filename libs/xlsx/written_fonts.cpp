/*
 * Numbers a workbook's distinct fonts from 0 by passing each through id(), cell formats first.
 * Positions follow first-call order, so reordering the constructor's loops would renumber fonts.
 */
#include "xlsx/written_fonts.h"

#include <cstring>
#include <string>

#include "model/color.h"
#include "model/style_table.h"
#include "model/workbook.h"

namespace xlsx {

namespace {

uint64_t mix(uint64_t h, uint64_t v) { return h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2)); }

}  // namespace

size_t FontHash::operator()(const model::Font& f) const {
  uint64_t h = std::hash<std::string>{}(f.name);
  uint32_t size_bits;
  std::memcpy(&size_bits, &f.size, sizeof size_bits);
  h = mix(h, size_bits);
  // Each flag has its own bit, so bold with strike gives 1 | 4 = 5.
  h = mix(h, uint64_t(f.bold) | uint64_t(f.italic) << 1 | uint64_t(f.strike) << 2 |
                 uint64_t(f.underline) << 8 | uint64_t(f.vert) << 16);
  return size_t(mix(h, model::color_hash(f.color)));
}

WrittenFonts::WrittenFonts(const model::Workbook& workbook) {
  const model::StyleTable& table = *workbook.styles;
  // An empty table still writes the built-in default style as format 0.
  id(model::style_at(table, 0).font);
  // Format 0 comes round again here when the table has entries; id() then just finds it.
  for (const model::Style& s : table.styles) id(s.font);
  for (const auto& [name, style] : *workbook.cell_styles) {
    if (name.empty() || name == "Normal") continue;
    id(style.font);
  }
}

uint32_t WrittenFonts::id(const model::Font& font) {
  // The size before insertion is the new font's index: with two listed, a third gets 2.
  const auto [it, inserted] = index_.try_emplace(font, uint32_t(values_.size()));
  if (inserted) values_.push_back(font);
  return it->second;
}

}  // namespace xlsx
