#pragma once

// The shown texts of many cells, each distinct value and style formatted
// once: filters and duplicate removal compare cells by what they show.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/value.h"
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
  // The same text and a key naming the value and style it was made for:
  // equal keys give equal texts. The key is null for a text made afresh for
  // this call (a formula shown as such, an array).
  struct KeyedText {
    const void* key = nullptr;
    std::string_view text;
  };
  KeyedText keyed_text(uint32_t row, uint32_t col, const core::Value& value);

  // A number naming the shown text lower-cased: cells showing the same text
  // in any case get the same number. The empty text is 0.
  uint32_t folded_text_id(uint32_t row, uint32_t col, const core::Value& value);
  // The same for a stored cell whose style the caller already holds (a walk
  // over the cells), saving a lookup per cell.
  uint32_t folded_text_id(uint32_t row, uint32_t col, const core::Value& value, uint32_t style);

  // The same with only ASCII letters folded, and the number a given text
  // gets under that folding (0 for the empty text).
  uint32_t ascii_folded_id(uint32_t row, uint32_t col, const core::Value& value);
  uint32_t ascii_folded_id_of(std::string_view text);

  // The ASCII-folded number and the shown text from one lookup (the text is
  // valid until the next call); `style` is the stored cell's when the caller
  // holds it, else kStyleUnknown.
  static constexpr uint32_t kStyleUnknown = UINT32_MAX;
  struct FoldedText {
    uint32_t id = 0;
    std::string_view text;
  };
  FoldedText ascii_folded(uint32_t row, uint32_t col, const core::Value& value,
                          uint32_t style = kStyleUnknown);

 private:
  // A number, logical or error under a style.
  struct Key {
    uint32_t style;
    uint8_t kind;
    uint64_t bits;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<uint64_t>()(k.bits * 0x9E3779B97F4A7C15ull ^ (uint64_t(k.style) << 8 | k.kind));
    }
  };
  // A text under a style; the characters stay in the sheet's cells.
  struct TextKey {
    uint32_t style;
    std::string_view text;
    friend bool operator==(const TextKey&, const TextKey&) = default;
  };
  struct TextKeyHash {
    size_t operator()(const TextKey& k) const { return std::hash<std::string_view>()(k.text) ^ k.style; }
  };
  struct Entry {
    std::string text;
    uint32_t folded_id = UINT32_MAX;  // not yet asked for
    uint32_t ascii_id = UINT32_MAX;
  };

  Entry* entry(uint32_t row, uint32_t col, const core::Value& value);
  Entry* styled_entry(uint32_t row, uint32_t col, const core::Value& value, uint32_t style);
  uint32_t folded_id_of(Entry& e);

  const model::Workbook& wb_;
  const model::Sheet& sheet_;
  bool formulas_shown_;
  std::unordered_map<Key, Entry, KeyHash> cache_;
  std::unordered_map<TextKey, Entry, TextKeyHash> text_cache_;
  std::unordered_map<std::string, uint32_t> folded_ids_;
  std::unordered_map<std::string, uint32_t> ascii_ids_;
  Entry scratch_;
};

}  // namespace datatools
