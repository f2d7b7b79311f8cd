#pragma once

// Shared fixtures of the chart tests: a predictable text measure, workbook
// builders and views into a display list.

#include <cmath>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "chart/layout.h"
#include "chart/primitive.h"
#include "core/value.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"

namespace chart::testing {

// Every character (UTF-8 scalar) is half the font size wide.
struct HalfEm {
  float operator()(std::string_view text, float size, bool) const {
    size_t chars = 0;
    for (char c : text)
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
    return float(chars) * size * 0.5f;
  }
};

inline void put(model::Workbook& wb, size_t sheet, uint32_t row, uint32_t col, core::Value v) {
  model::set_cell_value(model::make_sheet_mut(wb.sheets[sheet]), row, col, std::move(v));
}
inline void put(model::Workbook& wb, uint32_t row, uint32_t col, double v) {
  put(wb, 0, row, col, core::Value::number(v));
}

template <typename T>
std::vector<const T*> all_of(const PrimitiveList& list) {
  std::vector<const T*> out;
  for (const ChartPrimitive& p : list)
    if (const T* t = std::get_if<T>(&p)) out.push_back(t);
  return out;
}

inline std::vector<std::string> texts_of(const PrimitiveList& list) {
  std::vector<std::string> out;
  for (const TextPrim* t : all_of<TextPrim>(list)) out.push_back(t->text);
  return out;
}

inline SeriesData make_series(std::string name, std::vector<double> values,
                              Rgba color = Rgba::hex(0x156082)) {
  SeriesData s;
  s.name = std::move(name);
  s.values = std::move(values);
  s.color = color;
  return s;
}

inline constexpr double kMissing = NAN;

}  // namespace chart::testing
