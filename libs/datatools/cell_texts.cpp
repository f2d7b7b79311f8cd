#include "datatools/cell_texts.h"

#include <bit>

#include "core/ascii.h"
#include "core/unicode_text.h"
#include "model/sheet_cells.h"
#include "numfmt/cell_display.h"

namespace datatools {

CellTexts::Entry* CellTexts::entry(uint32_t row, uint32_t col, const core::Value& value) {
  if (formulas_shown_) {
    model::CellView c = model::cell(sheet_, row, col);
    if (c && c.has_formula()) {
      scratch_.text = numfmt::cell_view_text(wb_, sheet_, row, col);
      scratch_.folded_id = scratch_.ascii_id = UINT32_MAX;
      return &scratch_;
    }
  }
  return styled_entry(row, col, value, model::cell_style_index(sheet_, row, col));
}

CellTexts::Entry* CellTexts::styled_entry(uint32_t row, uint32_t col, const core::Value& value,
                                          uint32_t style) {
  if (value.is_text()) {
    auto [it, fresh] = text_cache_.try_emplace(TextKey{style, value.as_text()});
    if (fresh) it->second.text = numfmt::cell_text(wb_, sheet_, row, col);
    return &it->second;
  }
  Key key{style, uint8_t(value.kind()), 0};
  switch (value.kind()) {
    case core::ValueKind::Number:
      key.bits = std::bit_cast<uint64_t>(value.as_number());
      break;
    case core::ValueKind::Bool:
      key.bits = value.as_bool();
      break;
    case core::ValueKind::Error:
      key.bits = uint64_t(value.as_error());
      break;
    default: {
      // Arrays are not worth keeping.
      scratch_.text = numfmt::cell_text(wb_, sheet_, row, col);
      scratch_.folded_id = scratch_.ascii_id = UINT32_MAX;
      return &scratch_;
    }
  }
  auto [it, fresh] = cache_.try_emplace(key);
  if (fresh) it->second.text = numfmt::cell_text(wb_, sheet_, row, col);
  return &it->second;
}

std::string_view CellTexts::text(uint32_t row, uint32_t col, const core::Value& value) {
  if (value.is_empty()) return {};
  return entry(row, col, value)->text;
}

CellTexts::KeyedText CellTexts::keyed_text(uint32_t row, uint32_t col, const core::Value& value) {
  if (value.is_empty()) return {};
  const Entry* e = entry(row, col, value);
  return {e == &scratch_ ? nullptr : e, e->text};
}

uint32_t CellTexts::folded_id_of(Entry& e) {
  if (e.folded_id != UINT32_MAX) return e.folded_id;
  if (e.text.empty()) return e.folded_id = 0;
  const core::LowercaseText folded(e.text);
  auto [it, fresh] = folded_ids_.try_emplace(std::string(folded.view()), uint32_t(folded_ids_.size() + 1));
  return e.folded_id = it->second;
}

uint32_t CellTexts::folded_text_id(uint32_t row, uint32_t col, const core::Value& value) {
  if (value.is_empty()) return 0;
  return folded_id_of(*entry(row, col, value));
}

uint32_t CellTexts::folded_text_id(uint32_t row, uint32_t col, const core::Value& value, uint32_t style) {
  if (value.is_empty()) return 0;
  if (formulas_shown_) return folded_text_id(row, col, value);
  return folded_id_of(*styled_entry(row, col, value, style));
}

uint32_t CellTexts::ascii_folded_id_of(std::string_view text) {
  if (text.empty()) return 0;
  auto [it, fresh] = ascii_ids_.try_emplace(core::ascii_to_lower(text), uint32_t(ascii_ids_.size() + 1));
  return it->second;
}

uint32_t CellTexts::ascii_folded_id(uint32_t row, uint32_t col, const core::Value& value) {
  if (value.is_empty()) return 0;
  Entry* e = entry(row, col, value);
  if (e->ascii_id != UINT32_MAX) return e->ascii_id;
  return e->ascii_id = ascii_folded_id_of(e->text);
}

CellTexts::FoldedText CellTexts::ascii_folded(uint32_t row, uint32_t col, const core::Value& value,
                                              uint32_t style) {
  if (value.is_empty()) return {};
  Entry* e = style == kStyleUnknown || formulas_shown_ ? entry(row, col, value)
                                                       : styled_entry(row, col, value, style);
  if (e->ascii_id == UINT32_MAX) e->ascii_id = ascii_folded_id_of(e->text);
  return {e->ascii_id, e->text};
}

}  // namespace datatools
