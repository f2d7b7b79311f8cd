#include "datatools/cell_texts.h"

#include "model/sheet_cells.h"
#include "numfmt/cell_display.h"

namespace datatools {

std::string_view CellTexts::text(uint32_t row, uint32_t col, const core::Value& value) {
  if (value.is_empty()) return {};
  if (formulas_shown_) {
    model::CellView c = model::cell(sheet_, row, col);
    if (c && c.has_formula()) {
      scratch_ = numfmt::cell_view_text(wb_, sheet_, row, col);
      return scratch_;
    }
  }
  key_.clear();
  const uint32_t style = model::cell_style_index(sheet_, row, col);
  key_.append(reinterpret_cast<const char*>(&style), sizeof style);
  key_.push_back(char(value.kind()));
  if (value.is_text()) {
    key_.append(value.as_text());
  } else {
    const double n = value.is_number()  ? value.as_number()
                     : value.is_bool()  ? double(value.as_bool())
                     : value.is_error() ? double(int(value.as_error()))
                                        : 0.0;
    key_.append(reinterpret_cast<const char*>(&n), sizeof n);
  }
  auto it = cache_.find(key_);
  if (it == cache_.end()) it = cache_.emplace(key_, numfmt::cell_text(wb_, sheet_, row, col)).first;
  return it->second;
}

}  // namespace datatools
