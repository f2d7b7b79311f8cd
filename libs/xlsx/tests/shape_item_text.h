#pragma once

// One shape of a drawing part as the drawing writer appends it, as a whole
// text for tests that compare or parse it.

#include <cstdint>
#include <string>

#include "xlsx/shape_writer.h"

namespace xlsx_test {

inline std::string shape_item_text(const model::Shape& shape, uint32_t id, uint32_t number,
                                   const xlsx::ThemeColors& theme) {
  std::string out;
  xlsx::append_shape_item(out, shape, id, number, theme);
  return out;
}

}  // namespace xlsx_test
