/*
 * A cell counts as a checkbox through its number format alone, compared exactly and with case; its
 * value plays no part in the test.
 */
#include "engine/cmd/cells/checkbox_cell.h"

#include <string_view>

#include "model/sheet_cells.h"

namespace engine {

bool is_checkbox_style(const model::StyleTable& styles, uint32_t style) {
  constexpr std::string_view kCheckboxFormat = "checkbox";
  return model::style_at(styles, style).num_fmt.view() == kCheckboxFormat;
}

bool is_checkbox_at(const model::StyleTable& styles, const model::Sheet& sheet, uint32_t row, uint32_t col) {
  return is_checkbox_style(styles, model::cell_style_index(sheet, row, col));
}

}  // namespace engine
