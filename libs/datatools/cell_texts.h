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

 private:
  const model::Workbook& wb_;
  const model::Sheet& sheet_;
  bool formulas_shown_;
  std::unordered_map<std::string, std::string> cache_;
  std::string key_;
  std::string scratch_;
};

}  // namespace datatools
