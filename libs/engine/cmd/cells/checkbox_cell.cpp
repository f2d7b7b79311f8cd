#include "engine/cmd/cells/checkbox_cell.h"

#include <string_view>

namespace engine {

bool is_checkbox_style(const model::StyleTable& styles, uint32_t style) {
  constexpr std::string_view kCheckboxFormat = "checkbox";
  return model::style_at(styles, style).num_fmt.view() == kCheckboxFormat;
}

}  // namespace engine
