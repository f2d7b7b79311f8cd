#pragma once

// The shown texts of many cells, each distinct value and style formatted
// once: filters and duplicate removal compare cells by what they show.

#include <bit>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/value.h"
#include "datatools/styled_value_table.h"
#include "model/workbook.h"

namespace datatools {

class CellTexts {
 public:
  // `formulas_shown`: on a sheet showing formulas, formula cells read as
  // "=" and their formula, as the sheet shows them.
  CellTexts(const model::Workbook& wb, const model::Sheet& sheet, bool formulas_shown = true)
      : wb_(wb), sheet_(sheet), formulas_shown_(formulas_shown && sheet.show_formulas) {}

  // The text the cell shows for `value` (its shown value): the value
  // formatted with the cell's effective number format. Valid until the next
  // call.
  std::string_view text(uint32_t row, uint32_t col, const core::Value& value);
  // A number naming the value and style the cell's text is made for: equal
  // numbers give equal texts, and they count up from 1 as values and styles
  // first appear. 0 for a text made afresh for this call (a formula shown as
  // such, an array). `style` is the stored cell's when the caller holds it,
  // else kStyleUnknown.
  static constexpr uint32_t kStyleUnknown = UINT32_MAX;
  uint32_t text_key(uint32_t row, uint32_t col, const core::Value& value, uint32_t style = kStyleUnknown);
  // Readies the memory a later text_key of a stored cell with this value
  // and style reads: a walk over many cells calls it some cells ahead.
  void prefetch(const core::Value& value, uint32_t style) const {
    if (value.is_text() && !formulas_shown_) keys_.prefetch(style, value.as_text());
  }
  // The text a number names; for 0, the text of the last call that gave 0,
  // valid until the next call.
  std::string_view text_of_key(uint32_t key) const { return key ? by_key_[key - 1]->text : scratch_.text; }

  // A number naming the shown text lower-cased: cells showing the same text
  // in any case get the same number. The empty text is 0.
  uint32_t folded_text_id(uint32_t row, uint32_t col, const core::Value& value);
  // The same for a stored cell whose style the caller already holds (a walk
  // over the cells), saving a lookup per cell. Inline up to the first
  // sight of a value: a walk calls it for every cell.
  uint32_t folded_text_id(uint32_t row, uint32_t col, const core::Value& value, uint32_t style) {
    if (value.is_empty()) return 0;
    if (formulas_shown_) return folded_text_id(row, col, value);
    const uint32_t key = styled_key(row, col, value, style);
    return key && folded_by_key_[key - 1] != kNotAsked ? folded_by_key_[key - 1] : folded_id_of(key);
  }

  // The same with only ASCII letters folded, and the number a given text
  // gets under that folding (0 for the empty text).
  uint32_t ascii_folded_id(uint32_t row, uint32_t col, const core::Value& value);
  uint32_t ascii_folded_id_of(std::string_view text);

  // The ASCII-folded number and the shown text from one lookup (the text is
  // valid until the next call); `style` is the stored cell's when the caller
  // holds it, else kStyleUnknown.
  struct FoldedText {
    uint32_t id = 0;
    std::string_view text;
  };
  FoldedText ascii_folded(uint32_t row, uint32_t col, const core::Value& value,
                          uint32_t style = kStyleUnknown);

 private:
  struct Entry {
    std::string text;
    uint32_t ascii_id = UINT32_MAX;
    uint32_t key = 0;  // see text_key
  };

  Entry* entry(uint32_t row, uint32_t col, const core::Value& value);
  Entry* entry_at(uint32_t key) { return key ? by_key_[key - 1] : &scratch_; }
  uint32_t key_of(uint32_t row, uint32_t col, const core::Value& value);
  uint32_t styled_key(uint32_t row, uint32_t col, const core::Value& value, uint32_t style) {
    const uint32_t fresh = uint32_t(by_key_.size() + 1);
    bool added = false;
    uint32_t key;
    if (value.is_text()) {
      key = keys_.find_or_add(style, value.as_text(), fresh, added);
    } else {
      uint64_t bits;
      switch (value.kind()) {
        case core::ValueKind::Number:
          bits = std::bit_cast<uint64_t>(value.as_number());
          break;
        case core::ValueKind::Bool:
          bits = value.as_bool();
          break;
        case core::ValueKind::Error:
          bits = uint64_t(value.as_error());
          break;
        default:
          return array_key(row, col);
      }
      key = keys_.find_or_add(style, uint8_t(value.kind()), bits, fresh, added);
    }
    if (added) add_entry(row, col);
    return key;
  }
  // Arrays are not worth keeping: their text is made afresh.
  uint32_t array_key(uint32_t row, uint32_t col);
  // The entry of a value and style seen for the first time.
  void add_entry(uint32_t row, uint32_t col);
  // Keeps a text made for one call alone; its key is 0.
  uint32_t made_afresh(std::string text);
  // The folded number of the entry of a key, worked out on first asking.
  uint32_t folded_id_of(uint32_t key);

  const model::Workbook& wb_;
  const model::Sheet& sheet_;
  bool formulas_shown_;
  // Values under a style, by the number of their entry.
  StyledValueTable keys_;
  std::deque<Entry> entries_;
  std::vector<Entry*> by_key_;
  // By key, beside the entries, so that a walk over many cells reads the
  // numbers from one small array.
  static constexpr uint32_t kNotAsked = UINT32_MAX;
  std::vector<uint32_t> folded_by_key_;
  std::unordered_map<std::string, uint32_t> folded_ids_;
  std::unordered_map<std::string, uint32_t> ascii_ids_;
  Entry scratch_;
};

}  // namespace datatools
