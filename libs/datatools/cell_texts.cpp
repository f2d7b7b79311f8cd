/*
 * Turns a cell into a key naming its value and style, and the key into an entry that holds the
 * formatted text once. Key 0 stands for scratch_, which the next text made afresh overwrites.
 * Case-folded numbers are worked out on first asking and kept by key or in the entry, so later
 * cells with the same value and style skip both formatting and folding.
 */
#include "datatools/cell_texts.h"

#include "core/ascii.h"
#include "core/unicode_text.h"
#include "model/sheet_cells.h"
#include "numfmt/cell_display.h"

namespace datatools {

uint32_t CellTexts::made_afresh(std::string text) {
  scratch_.text = std::move(text);
  // scratch_ is reused, so a number left from its former text would otherwise be returned for the
  // new one.
  scratch_.ascii_id = UINT32_MAX;
  return 0;
}

uint32_t CellTexts::key_of(uint32_t row, uint32_t col, const core::Value& value) {
  if (formulas_shown_) {
    model::CellView c = model::cell(sheet_, row, col);
    // This text comes from the formula, so it can't share an entry found by value and style.
    if (c && c.has_formula()) return made_afresh(numfmt::cell_view_text(wb_, sheet_, row, col));
  }
  return styled_key(row, col, value, model::cell_style_index(sheet_, row, col));
}

uint32_t CellTexts::array_key(uint32_t row, uint32_t col) {
  return made_afresh(numfmt::cell_text(wb_, sheet_, row, col));
}

// styled_key has already stored by_key_.size() + 1 as the new key, so both vectors must grow by
// exactly one here: after four entries, key 5 lands at index 4. The deque keeps earlier Entry
// pointers valid as it grows.
void CellTexts::add_entry(uint32_t row, uint32_t col) {
  Entry& e = entries_.emplace_back();
  e.text = numfmt::cell_text(wb_, sheet_, row, col);
  by_key_.push_back(&e);
  folded_by_key_.push_back(kNotAsked);
  e.key = uint32_t(by_key_.size());
}

CellTexts::Entry* CellTexts::entry(uint32_t row, uint32_t col, const core::Value& value) {
  return entry_at(key_of(row, col, value));
}

uint32_t CellTexts::text_key(uint32_t row, uint32_t col, const core::Value& value, uint32_t style) {
  // Clears scratch_ too, so that text_of_key(0) gives the empty text and not an older one.
  if (value.is_empty()) return made_afresh({});
  return style == kStyleUnknown || formulas_shown_ ? key_of(row, col, value)
                                                   : styled_key(row, col, value, style);
}

std::string_view CellTexts::text(uint32_t row, uint32_t col, const core::Value& value) {
  if (value.is_empty()) return {};
  return entry(row, col, value)->text;
}

uint32_t CellTexts::folded_id_of(uint32_t key) {
  if (key && folded_by_key_[key - 1] != kNotAsked) return folded_by_key_[key - 1];
  const std::string& text = entry_at(key)->text;
  uint32_t id = 0;
  if (!text.empty()) {
    const core::LowercaseText folded(text);
    // Numbers start at 1, leaving 0 to the empty text: if "Abc" comes first it gets 1, and "ABC"
    // then finds the same 1.
    id = folded_ids_.try_emplace(std::string(folded.view()), uint32_t(folded_ids_.size() + 1)).first->second;
  }
  if (key) folded_by_key_[key - 1] = id;
  return id;
}

uint32_t CellTexts::folded_text_id(uint32_t row, uint32_t col, const core::Value& value) {
  if (value.is_empty()) return 0;
  return folded_id_of(key_of(row, col, value));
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
  Entry* e = entry_at(text_key(row, col, value, style));
  if (e->ascii_id == UINT32_MAX) e->ascii_id = ascii_folded_id_of(e->text);
  return {e->ascii_id, e->text};
}

}  // namespace datatools
